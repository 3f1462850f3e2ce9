/*
 * Keeps each room's members, lock and lobby details keyed by room code, plus a socket-to-room map
 * used to find a sender's room and member entry. canJoin and rooms() purge empty unlocked rooms,
 * and locked() expires lock keys lazily whenever it is asked. join hands out member ids. onFrame
 * rate-limits and validates each frame, answers the types the relay handles itself, updates member
 * and room state, then stamps and forwards the frame. Nothing is sent from here: every call
 * returns the list of deliveries for the server to make.
 */
#include "net/relay_hub.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "config/network_limits.hpp"
#include "config/relay.hpp"
#include "core/utf16.hpp"
#include "core/json_fields.hpp"
#include "core/json_read.hpp"
#include "net/wire_codec.hpp"

namespace cf {
namespace {

using Json = nlohmann::json;

// Maximum room code length in bytes, checked by validRoomCode.
constexpr std::size_t kRoomCodeMax = 32;
// Maximum length, in UTF-16 units, of the "rules" text stored as a room's mode.
constexpr std::size_t kRoomModeMax = 16;
// Converts the lock lifetime, given in hours, to milliseconds.
constexpr double kMsPerHour = 3600.0 * 1000.0;

// A type counts as known when wireKind finds it, that is, when it returns non-null.
bool knownType(std::string_view t) {
  return wireKind(t) != nullptr;
}

// Types marked as sent by the relay; a client that sends one is refused.
bool relayOwnType(std::string_view t) {
  const WireKind* kind = wireKind(t);
  return kind && kind->sender == WireSender::relay;
}

// Only ASCII control bytes and DEL count; UTF-8 multibyte sequences use bytes from 0x80 up, so
// they pass.
bool hasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// A string field within the limit (absent is fine).
bool fieldWithin(const Json& frame, const char* key, std::size_t maxUnits, bool noControl) {
  // A present but non-string value fails. Length is measured in UTF-16 units, and control
  // characters are checked only when noControl is set.
  const auto it = frame.find(key);
  if (it == frame.end()) return true;
  if (!it->is_string()) return false;
  const std::string& s = it->get_ref<const std::string&>();
  return utf16Length(s) <= maxUnits && !(noControl && hasControl(s));
}



}  // namespace

RelayHub::RelayHub(std::string name) : name_(std::move(name)) {}

// ASCII only: "abc-1" passes, while an empty code, a 33-character code or one containing a dot
// fails.
bool RelayHub::validRoomCode(std::string_view room) {
  if (room.empty() || room.size() > kRoomCodeMax) return false;
  return std::all_of(room.begin(), room.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

bool RelayHub::locked(Room& room, double nowMs) const {
  // An expired key is cleared as a side effect, which is why this takes a non-const Room even
  // though the method is const.
  if (!room.lockKey.empty() && nowMs >= room.lockUntilMs) room.lockKey.clear();
  return !room.lockKey.empty();
}

void RelayHub::purge(double nowMs) {
  // Empty rooms go once no lock keeps them.
  for (auto it = rooms_.begin(); it != rooms_.end();) {
    // erase returns the next iterator, so the loop advances without invalidating it.
    if (it->second.members.empty() && !locked(it->second, nowMs)) {
      it = rooms_.erase(it);
    } else {
      ++it;
    }
  }
}

RelayJoinCheck RelayHub::canJoin(std::string_view room, std::string_view rk, double nowMs) {
  // Purging first means an empty room whose lock has expired counts as absent, and the join is
  // allowed.
  purge(nowMs);
  if (!validRoomCode(room)) return {false, 400, "bad room code"};
  const auto it = rooms_.find(room);
  // An unknown room is allowed; join() creates it.
  if (it == rooms_.end()) return {true, 200, ""};
  Room& r = it->second;
  // join() repeats this capacity test, since rooms can change between the two calls.
  if (static_cast<int>(r.members.size()) >= kSecurity.roomSockets) return {false, 503, "room full"};
  // The key must match exactly, byte for byte; a lock that has expired by now no longer blocks.
  if (locked(r, nowMs) && rk != r.lockKey) return {false, 403, "room locked"};
  return {true, 200, ""};
}

std::string RelayHub::welcome(int id, bool host) { return dumpJson(Json{{"t", "welcome"}, {"id", id}, {"host", host}}); }

// With the default except of 0, nobody is skipped unless a member's socket is 0.
std::vector<RelayDelivery> RelayHub::toAll(const Room& room, const std::string& text, RelaySocket except) const {
  std::vector<RelayDelivery> out;
  for (const Member& m : room.members) {
    if (m.socket != except) out.push_back({m.socket, text});
  }
  return out;
}

std::vector<RelayDelivery> RelayHub::join(RelaySocket socket, std::string_view room, double nowMs) {
  // A socket already in a room, or a bad code, gets no delivery and no welcome.
  if (socketRoom_.contains(socket) || !validRoomCode(room)) return {};
  auto it = rooms_.find(room);
  if (it == rooms_.end()) it = rooms_.emplace(std::string(room), Room{.code = std::string(room)}).first;
  Room& r = it->second;
  if (static_cast<int>(r.members.size()) >= kSecurity.roomSockets) return {};
  // Id 1 goes only to the first socket of an empty room; otherwise the lowest free id from 2 is
  // used, so members 1, 2 and 4 give 3.
  int id = r.members.empty() ? 1 : 0;
  for (int candidate = 2; id == 0 && candidate <= kRelayMaxMemberId; ++candidate) {
    if (std::none_of(r.members.begin(), r.members.end(), [&](const Member& m) { return m.id == candidate; }))
      id = candidate;
  }
  // With every id up to kRelayMaxMemberId taken, the join is dropped without a welcome.
  if (id == 0) return {};
  // A new member starts with a full token bucket, stamped with the join time.
  r.members.push_back({.socket = socket, .id = id, .tokens = kSecurity.inboundBurst, .lastMs = nowMs});
  socketRoom_[socket] = r.code;
  return {{socket, welcome(id, id == 1)}};
}

RelayHub::Room* RelayHub::roomOf(RelaySocket socket, Member** member) {
  const auto s = socketRoom_.find(socket);
  if (s == socketRoom_.end()) return nullptr;
  const auto r = rooms_.find(s->second);
  if (r == rooms_.end()) return nullptr;
  // Cleared first so a socket mapped to a room but missing from its members comes back as a null
  // member.
  if (member) {
    *member = nullptr;
    for (Member& m : r->second.members) {
      if (m.socket == socket) *member = &m;
    }
  }
  return &r->second;
}

std::vector<RelayDelivery> RelayHub::leave(RelaySocket socket) {
  Member* me = nullptr;
  Room* room = roomOf(socket, &me);
  // The mapping is removed even when the room or member is already gone.
  socketRoom_.erase(socket);
  if (!room || !me) return {};
  const bool wasHost = me->id == 1;
  std::erase_if(room->members, [&](const Member& m) { return m.socket == socket; });
  std::vector<RelayDelivery> out;
  if (wasHost && !room->members.empty()) {
    // The longest-present member takes the host's id.
    Member& next = room->members.front();
    next.id = 1;
    out.push_back({next.socket, welcome(1, true)});
  }
  return out;
}

RelayFrameResult RelayHub::onFrame(RelaySocket socket, std::string_view text, double nowMs) {
  RelayFrameResult result;
  Member* me = nullptr;
  Room* room = roomOf(socket, &me);
  if (!room || !me) return result;
  // A refusal discards any deliveries built so far and adds a strike; the result asks for a
  // disconnect once strikes reach kSecurity.strikes.
  const auto refuse = [&] {
    result.out.clear();
    result.refused = true;
    me->strikes += 1;
    result.disconnect = me->strikes >= kSecurity.strikes;
    return result;
  };

  // The sender's token bucket: refilled by the time since its last frame, one token a frame.
  me->tokens = std::min(kSecurity.inboundBurst, me->tokens + std::max(0.0, nowMs - me->lastMs) / 1000 * kSecurity.inboundPerSec);
  me->lastMs = nowMs;
  if (me->tokens < 1) return refuse();
  me->tokens -= 1;

  if (utf16Length(text) > static_cast<std::size_t>(kSecurity.frameMaxBytes)) return refuse();
  // Nothing the room sends nests deep; a frame that does is refused before the parser and the
  // writer recurse through it.
  if (jsonNesting(text) > static_cast<std::size_t>(kJsonReadCaps.maxDepth)) return refuse();
  // Parsing runs with exceptions off, so bad JSON comes back as a discarded value and is refused
  // just below.
  Json frame = Json::parse(text, nullptr, false);
  if (frame.is_discarded() || !frame.is_object()) return refuse();
  const auto t = frame.find("t");
  if (t == frame.end() || !t->is_string()) return refuse();
  const std::string type = t->get<std::string>();
  // Unknown types and types only the relay sends are both refused.
  if (!knownType(type) || relayOwnType(type)) return refuse();
  const bool host = me->id == 1;

  // The roster goes only to the asker and always names member 1 as host; the request itself is not
  // forwarded.
  if (type == "rosterReq") {
    Json members = Json::array();
    for (const Member& m : room->members) {
      Json entry = {{"id", m.id}, {"name", m.name}};
      if (m.spec) entry["spec"] = true;
      members.push_back(entry);
    }
    result.out.push_back({socket, dumpJson(Json{{"t", "roster"}, {"members", members}, {"hostId", 1}})});
    return result;
  }
  if (type == "lock") {
    // A lock from a non-host, or a key that is too long or contains control characters, counts as
    // a strike.
    if (!host || !fieldWithin(frame, "key", static_cast<std::size_t>(kSecurity.roomKeyChars), true)) return refuse();
    const std::string key = stringField(frame, "key");
    room->lockKey = key;
    // An empty key unlocks the room and zeroes the expiry; any other key expires lockTtlH hours
    // from now.
    room->lockUntilMs = key.empty() ? 0 : nowMs + kSecurity.lockTtlH * kMsPerHour;
    // Everyone in the room hears the lock change, the sender included.
    result.out = toAll(*room, dumpJson(Json{{"t", "locked"}, {"on", !key.empty()}}));
    return result;
  }
  // Names and chat within the room's limits.
  const auto nameOk = fieldWithin(frame, "name", static_cast<std::size_t>(kSecurity.nameChars), true);
  if (type == "hello") {
    if (!nameOk) return refuse();
    me->name = stringField(frame, "name");
    me->spec = boolField(frame, "spec");
    // The first host hello with a non-empty hk sets the room's host key, and it is never replaced
    // afterwards. A non-host with the matching key is promoted only while no member holds id 1.
    // host was computed earlier, so for this frame it stays false even after the promotion.
    if (const auto hk = frame.find("hk"); hk != frame.end()) {
      if (hk->is_string() && !hk->get_ref<const std::string&>().empty()) {
        const std::string& key = hk->get_ref<const std::string&>();
        if (host && room->hostKey.empty()) {
          room->hostKey = key;
        } else if (!host && key == room->hostKey &&
                   std::none_of(room->members.begin(), room->members.end(), [](const Member& m) { return m.id == 1; })) {
          // A returning host gets its id back.
          me->id = 1;
          result.out.push_back({socket, welcome(1, true)});
        }
      }
    }
  } else if (type == "chat" || type == "dm") {
    if (!nameOk || !fieldWithin(frame, "text", static_cast<std::size_t>(kSecurity.chatChars), false)) return refuse();
  } else if (type == "rename") {
    if (!nameOk) return refuse();
    me->name = stringField(frame, "name", me->name);
  } else if (type == "spec") {
    // A missing or non-boolean "on" field is read by boolField; no strike is possible here.
    me->spec = boolField(frame, "on");
  } else if ((type == "matchInfo" || type == "lobby") && host) {
    // What "/rooms" says of the room: its mode and whether a match is on.
    room->playing = type == "matchInfo" && boolField(frame, "live");
    // The default is "ffa" for matchInfo and the current mode for lobby. A matchInfo whose live is
    // false clears playing and leaves the mode unchanged.
    const std::string rules = stringField(frame, "rules", type == "matchInfo" ? "ffa" : room->mode);
    if (fieldWithin(frame, "rules", kRoomModeMax, true) && (room->playing || type == "lobby")) room->mode = rules;
  }

  // A host key is never forwarded, whatever frame carries it.
  frame.erase("hk");
  // Overwrites whatever rf the sender put in the frame.
  frame["rf"] = me->id;
  const std::string out = dumpJson(frame);
  const auto to = frame.find("to");
  // A directed frame goes only to the member with that id and never back to the sender. If no
  // member has that id, nobody gets it and the frame is not broadcast.
  if (to != frame.end() && to->is_number_integer()) {
    const auto target = to->get<std::int64_t>();
    for (const Member& m : room->members) {
      if (m.id == target && m.socket != socket) result.out.push_back({m.socket, out});
    }
    return result;
  }
  // With no integer "to" field, the frame goes to every other member of the room.
  for (RelayDelivery& d : toAll(*room, out, socket)) result.out.push_back(std::move(d));
  return result;
}

std::string RelayHub::healthz() const { return dumpJson(Json{{"ok", true}, {"relay", name_}}); }

std::string RelayHub::roomInfo(std::string_view room, double nowMs) {
  const auto it = rooms_.find(room);
  // No purge happens here. An unknown room reports as unlocked with 0 members, and an expired lock
  // is cleared by locked().
  const bool isLocked = it != rooms_.end() && locked(it->second, nowMs);
  const int members = it == rooms_.end() ? 0 : static_cast<int>(it->second.members.size());
  return dumpJson(Json{{"ok", true}, {"locked", isLocked}, {"members", members}, {"max", kSecurity.roomSockets}});
}

std::string RelayHub::rooms(double nowMs) {
  purge(nowMs);
  Json list = Json::array();
  for (const auto& [code, r] : rooms_) {
    // Locked empty rooms survive the purge but are left out of the listing.
    if (r.members.empty()) continue;
    list.push_back({{"code", code},
                    {"mode", r.mode},
                    {"members", r.members.size()},
                    {"max", kSecurity.roomSockets},
                    {"playing", r.playing}});
  }
  return dumpJson(Json{{"ok", true}, {"rooms", list}});
}

}  // namespace cf
