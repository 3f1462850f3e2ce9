/*
 * Turns free-form weapon text into a feed cause and a display label, and keeps a bounded log of
 * kill records. Both lookups run the text through trimmedLower first, so " Pistol " and "pistol"
 * resolve the same way. KillLog::add appends, drops the oldest records beyond
 * kMatch.killLogEntries, and counts every addition separately, so a view can tell a new record
 * arrived even when the log's size stays at its cap.
 */
#include "game/kill_feed.hpp"

#include <array>
#include <cctype>
#include <utility>

namespace cf {
namespace {

// Trims whitespace at both ends and lower-cases; text of only spaces gives an empty key.
std::string trimmedLower(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  std::string out(text.substr(b, e - b));
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct CauseWords {
  std::string_view cause;
  // Rows with fewer than nine words leave empty slots, which causeOfWeapon skips.
  std::array<std::string_view, 9> words;
};

constexpr CauseWords kCauses[] = {
    {"suicide", {"suicide", "the void", "void"}},
    {"fell", {"fell", "fall"}},
    {"hazard", {"lava", "molten", "burned", "burning", "fire", "drown", "drowned", "drowning", "hazard"}},
    {"blast", {"missile", "grenade", "frag", "helicopter", "rocket", "explosion", "blast"}},
};

struct Label {
  std::string_view key;
  std::string_view label;
};

constexpr Label kLabels[] = {
    {"pistol", "M1911"},          {"shotgun", "SPAS-12"},
    {"sniper", ".50 CAL"},        {"knife", "COMBAT KNIFE"},
    {"melee", "COMBAT KNIFE"},    {"grenade", "FRAG GRENADE"},
    {"frag", "FRAG GRENADE"},     {"rocket", "WAR MACHINE"},
    {"war machine", "WAR MACHINE"}, {"blocks", "BLOCKS"},
    {"missile", "GUIDED MISSILE"}, {"helicopter", "ATTACK HELICOPTER"},
    {"companion", "COMPANION"},   {"pet", "COMPANION"},
    {"drown", "DROWNING"},        {"siegemob", "CLAWS"},
    {"siege", "CLAWS"},           {"zombie", "CLAWS"},
    {"fighter", "SIEGE RIFLE"},   {"boomer", "DETONATION"},
    {"warlord", "WARLORD"},       {"behemoth", "BEHEMOTH"},
    {"ravager", "RAVAGER"},       {"blast", "EXPLOSION"},
    {"fall", "FALL"},             {"void", "THE VOID"},
    {"lava", "LAVA"},
};

}  // namespace

// The first row containing the key wins: "Grenade" gives "blast". Any text not listed gives
// "weapon".
std::string_view causeOfWeapon(std::string_view weapon) {
  const std::string key = trimmedLower(weapon);
  for (const CauseWords& c : kCauses) {
    for (const std::string_view w : c.words) {
      if (!w.empty() && key == w) return c.cause;
    }
  }
  return "weapon";
}

// "Pistol" gives "M1911", while an unlisted "ak" is only upper-cased, to "AK".
std::string weaponLabel(std::string_view weapon) {
  const std::string key = trimmedLower(weapon);
  if (key.empty()) return "UNKNOWN";
  for (const Label& l : kLabels) {
    if (l.key == key) return std::string(l.label);
  }
  std::string upper = key;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

void KillLog::add(KillRecord record) {
  records_.push_back(std::move(record));
  // added_ is never reduced by trimming, so it keeps rising after the log is full; with a cap of
  // 5, a sixth record pops the oldest.
  ++added_;
  while (records_.size() > static_cast<std::size_t>(kMatch.killLogEntries)) records_.pop_front();
}

}  // namespace cf
