/*
 * Maps the stored consent string to a Consent and back, and from network state plus consent picks
 * the next step of an online action and the multiplayer screen's note. The network check always
 * runs first, so a missing network outranks missing consent.
 */
#include "ui/online_consent.hpp"

namespace cf {

Consent readConsent(std::optional<std::string_view> stored) {
  if (stored == "online") return Consent::online;
  if (stored == "offline") return Consent::offline;
  return Consent::unknown;
}

std::string_view consentText(Consent consent) {
  return consent == Consent::online ? "online" : consent == Consent::offline ? "offline" : "";
}

GateStep onlineGate(bool networkUp, Consent consent) {
  if (!networkUp) return GateStep::noNetwork;
  if (consent != Consent::online) return GateStep::askConsent;
  return GateStep::goAhead;
}

MultiplayerNote multiplayerNote(bool networkUp, Consent consent) {
  MultiplayerNote n;
  // Unknown consent dims like offline; e.g. network up with unknown consent gives the OFFLINE ONLY
  // note.
  n.dimOnline = !networkUp || consent != Consent::online;
  if (!networkUp) {
    n.note = "NO CONNECTION — PLAY ONLINE, HOST LOBBY and JOIN need a network. Solo, the editor and same-device rooms still work.";
  } else if (consent != Consent::online) {
    n.note = "OFFLINE ONLY — solo and same-device rooms still work.";
  }
  return n;
}

}  // namespace cf
