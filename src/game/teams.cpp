/*
 * Derives the match's two squad names from the match seed, and the side of each body in a match.
 * squadNames seeds an Rng from a string built from the seed, so the same seed gives the same pair.
 * assignTeams walks the bodies in the order given: hostiles and residents get fixed sides, and in
 * team modes other than tower defence the rest alternate sides by index.
 */
#include "game/teams.hpp"

#include <string>

#include "config/squads.hpp"
#include "core/rng.hpp"

namespace cf {
namespace {

// Only the ASCII letters a to z change; every other byte, including each byte of a multi-byte
// UTF-8 sequence, passes through unchanged.
std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

SquadNames squadNames(std::string_view matchSeed) {
  Rng rng("squads:" + std::string(matchSeed));
  const int last = static_cast<int>(kSquadNames.size()) - 1;
  const int first = rng.integer(0, last);
  // Drawn from one fewer and shifted past the first, so the two always differ.
  int second = rng.integer(0, last - 1);
  // Example with 10 names: first is 4 and second is drawn from 0 to 8. Draws 0 to 3 stay as they
  // are, and draws 4 to 8 become 5 to 9, so 4 is never picked twice.
  if (second >= first) ++second;
  return SquadNames{.names = {upperCase(kSquadNames[static_cast<std::size_t>(first)]),
                              upperCase(kSquadNames[static_cast<std::size_t>(second)])}};
}

std::string_view teamName(int team, const SquadNames& squads) {
  // Any other side, residents included, gets kHostilesName.
  if (team == kTeamFirst || team == kTeamSecond) return squads.names[static_cast<std::size_t>(team)];
  return kHostilesName;
}

std::vector<int> assignTeams(const ModeRow& mode, std::span<const int> memberIds, std::span<const TeamBody> bodies) {
  // Tower defence counts as having no sides, even when its mode row sets teams.
  const bool sides = mode.teams && mode.id != "td";
  std::vector<int> teams;
  teams.reserve(bodies.size());
  // Bots and unlisted humans take indices after the members. With 3 members, the first such body
  // gets index 3 (team 1) and the next gets 4 (team 0).
  int nextFree = static_cast<int>(memberIds.size());
  for (const TeamBody& b : bodies) {
    if (b.kind == BodyKind::hostile) {
      teams.push_back(kTeamHostiles);
      continue;
    }
    if (b.kind == BodyKind::resident) {
      teams.push_back(kTeamResidents);
      continue;
    }
    if (!sides) {
      teams.push_back(kTeamFirst);
      continue;
    }
    int index = -1;
    if (b.kind == BodyKind::human) {
      // A linear search through the members; a human not found keeps -1 and falls through to the
      // next free index.
      for (std::size_t i = 0; i < memberIds.size(); ++i) {
        if (memberIds[i] == b.id) {
          index = static_cast<int>(i);
          break;
        }
      }
    }
    if (index < 0) index = nextFree++;
    teams.push_back(teamForIndex(index));
  }
  return teams;
}

}  // namespace cf
