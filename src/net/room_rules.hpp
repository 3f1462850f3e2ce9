// The rules a relay client lives by that need no socket: relay addresses and their labels, room
// codes and keys, invite links, unique names in a roster, choosing a room to join, and what a
// relay's health answer says.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// Room codes and keys are drawn from these 31 characters (no I, L, O, 0 or 1).
inline constexpr std::string_view kRoomCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

// A relay address in its one written form (scheme + "//" + host[:port] + path, no trailing "/"
// and no final "/join", "/healthz" or "/roominfo"); nothing for an address that is not a relay's.
std::optional<std::string> normalizeRelayAddress(std::string_view text);

// The relay's socket address for a room: ws:// or wss:// + "/join?room=CODE" (+ "&rk=KEY").
std::string relayJoinUrl(std::string_view relay, std::string_view code, std::optional<std::string_view> key);
// The relay's HTTP address for `path` ("/healthz", "/roominfo?room=…", "/rooms").
std::string relayHttpUrl(std::string_view relay, std::string_view path);
// The room code part of a query, percent-encoded.
std::string queryEncode(std::string_view text);

// A fresh room code (6 characters) or key (16), from random numbers in [0, 1).
std::string drawRoomCode(std::size_t length, const std::function<double()>& random);

// Whether the text is `least` to `most` of A–Z and 0–9 (how codes and keys are written).
bool upperAlnum(std::string_view text, std::size_t least, std::size_t most);
// The text with a–z upper-cased.
std::string upperAscii(std::string_view text);

// A stored key is 4 to 32 of A–Z and 0–9.
bool validRoomKey(std::string_view key);

struct InviteLink {
  std::optional<std::string> room;
  std::optional<std::string> relay;
  std::optional<std::string> key;
};

// origin + "/?room=…" with "&relay=…" when it is not the default and "&rk=…" when the key is valid.
std::string inviteLink(std::string_view origin, std::string_view room, std::optional<std::string_view> relay,
                       std::optional<std::string_view> key);
// What a link's query says: the room (or code) upper-cased, cut to A–Z and 0–9, 8 at most, valid
// at 4 or more; the relay normalised; the key (rk or key) when valid.
InviteLink readInviteLink(const std::map<std::string, std::string>& query);

// A callsign unique in the roster: when another member uses it (any case), "-" + id takes the
// end (counting up from the id while that is taken too), within 14 characters.
std::string uniqueName(std::string_view name, int id, const std::vector<std::string>& others);

struct ListedRoom {
  std::string code;
  std::string mode = "lobby";
  int members = 0;
  int max = 8;
  bool playing = false;
};

// The best room to join for `rules`: not full; members × 2, + 3 when not playing, + 4 for the
// wanted mode; the first of equals. Nothing when every room is full.
std::optional<ListedRoom> pickRoom(const std::vector<ListedRoom>& rooms, std::string_view rules);

enum class ProbeKind { online, outOfQuota, notRelay, opaque, unreachable };

struct ProbeResult {
  ProbeKind kind = ProbeKind::unreachable;
  bool selfHosted = false;
  double ms = 0;
};

// What a relay's "/healthz" answer means: the status (0 when nothing was answered), its text,
// whether a retry without CORS got an opaque answer, and the response time.
ProbeResult classifyProbe(int status, std::string_view text, bool opaqueRetry, double ms);

}  // namespace cf
