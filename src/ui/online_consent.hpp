// The online-consent gate: what the stored answer says, what an online action does before it
// goes ahead, and the texts of the consent screen and the multiplayer screen's note.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cf {

enum class Consent : std::uint8_t { unknown, online, offline };

inline constexpr std::string_view kConsentKey = "cairnfall.consent";

// "online" and "offline" as stored; anything else, or nothing, is unknown.
Consent readConsent(std::optional<std::string_view> stored);
std::string_view consentText(Consent consent);  // what to store: "online" or "offline"

enum class GateStep : std::uint8_t { noNetwork, askConsent, goAhead };

// An online action (play online, host, join, a listed room, the remembered room, building
// together): without a network it stops with a status line; without consent the consent screen
// opens; otherwise it goes ahead.
GateStep onlineGate(bool networkUp, Consent consent);

inline constexpr std::string_view kNoNetworkStatus = "NO CONNECTION — solo, the editor and same-device rooms still work.";

struct ConsentScreen {
  std::string title = "ONLINE PLAY";
  std::string text =
      "Online rooms are unmoderated play with strangers: callsigns and chat are visible to everyone in the room, and the "
      "room code is the only lock. Text is filtered, but nothing else here is. You should be 13 or older to play online.";
  std::string enable = "I'M 13 OR OLDER — ENABLE ONLINE PLAY";
  std::string offline = "OFFLINE ONLY — SOLO + SAME-BROWSER PLAY";
  std::string legal = "LEGAL, PRIVACY & CREDITS";
  std::string back = "BACK";
};

// The multiplayer screen's note, and whether HOST LOBBY and PLAY ONLINE are dimmed.
struct MultiplayerNote {
  std::string note;
  bool dimOnline = false;
};
MultiplayerNote multiplayerNote(bool networkUp, Consent consent);

}  // namespace cf
