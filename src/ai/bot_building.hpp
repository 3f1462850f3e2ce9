// Defensive building by bots: which act suits the moment, how many blocks it may take, and the
// cells it fills.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace cf {

class World;

enum class BuildAct : std::uint8_t { none, wall, crossfire, pillar, barricade, ramp };

// "none", "wall", "crossfire", "pillar", "barricade", "ramp".
std::string_view buildActName(BuildAct act);

struct BuildSituation {
  double healthFrac = 1;
  int attackers = 0;     // visible enemies facing the bot
  double nearest = 999;  // m to the nearest visible enemy
  int blocks = 0;        // building blocks carried
  bool underFire = false;  // hurt moments ago
  bool carryingFlag = false;
  std::string_view role{};
  std::string_view mode{};
  double goalAbove = 0;  // m the goal lies above the feet
  double goalDist = 999;  // m to the goal, level
};

struct BuildChoice {
  BuildAct act = BuildAct::none;
  std::string_view reason;
};

// The first act whose conditions hold; an engaged bot only walls, boxes itself in or pillars up.
BuildChoice chooseBuildAct(const BuildSituation& s, bool engaged);

// Blocks an act may place in one life (0 for none); the life's total is kBotBuildLifeBudget.
int actBudget(BuildAct act);

// The act's candidate cells in order, around the feet with the unit level direction `dir`
// (x, z) pointing at the threat. Empty for none or a position outside every map.
std::vector<glm::ivec3> actCells(BuildAct act, const glm::dvec3& feet, const glm::dvec2& dir);

// The first cell a block can go in: inside the map, neither solid nor fluid, on a solid block,
// and not `occupied` by a body.
std::optional<glm::ivec3> firstBuildCell(const World& world, std::span<const glm::ivec3> cells,
                                         const std::function<bool(int, int, int)>& occupied);

}  // namespace cf
