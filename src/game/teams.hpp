// Teams: the side numbers, hostility between sides, the match's squad names and how bodies are
// split into sides.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/modes.hpp"

namespace cf {

inline constexpr int kTeamFirst = 0;
inline constexpr int kTeamSecond = 1;
inline constexpr int kTeamHostiles = 2;   // siege and lights-off monsters
inline constexpr int kTeamResidents = 3;  // villagers

// Side of the i-th member of a team mode: even indices team 0, odd ones team 1.
constexpr int teamForIndex(int i) { return (i % 2 == 0) ? kTeamFirst : kTeamSecond; }

// Whether sides a and b fight: never the same side; hostiles and residents fight every other
// side; without teams every other side is hostile; in team modes 0 and 1 are. In free-for-all
// every player shares team 0, so telling players apart there is the caller's (every other body
// is an enemy), not this test's.
constexpr bool hostile(int a, int b, bool modeHasTeams) {
  if (a == b) return false;
  if (a == kTeamHostiles || b == kTeamHostiles || a == kTeamResidents || b == kTeamResidents) return true;
  return !modeHasTeams || a != b;
}

// The two team names of a match, upper-case, indexed by team (0, 1).
struct SquadNames {
  std::array<std::string, 2> names;
};

// Drawn from Rng("squads:" + matchSeed): every peer derives the same distinct pair.
SquadNames squadNames(std::string_view matchSeed);

// Display name of a side: the squad name for 0 and 1, "HOSTILES" for anything else. The view
// points into `squads`.
std::string_view teamName(int team, const SquadNames& squads);

// ---- assignment ----
enum class BodyKind { human, bot, hostile, resident };

struct TeamBody {
  int id = 0;
  BodyKind kind = BodyKind::human;
};

// The team of each body, in the order given. Hostiles and residents keep their own sides. In
// modes without teams (tower defence among them) everyone else is team 0. Otherwise each body
// gets an index: a human its place in `memberIds` (the room's members in room order; offline just
// the local player), a bot or a human missing from the list the next index after the members;
// the index's parity is its team.
std::vector<int> assignTeams(const ModeRow& mode, std::span<const int> memberIds, std::span<const TeamBody> bodies);

}  // namespace cf
