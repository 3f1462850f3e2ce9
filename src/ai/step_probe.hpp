// The forward step probe: when no route step is found, a look at the cells just ahead decides
// whether to walk, jump a step, swim, bridge, go round or mine through.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ai/nav_memory.hpp"
#include "ai/pathfinding.hpp"
#include "config/block_id.hpp"
#include "world/cell_coord.hpp"

namespace cf {

class World;

enum class StepAction : unsigned char { Mine, Detour, Place, Walk, Jump };

std::string_view stepActionName(StepAction action);

struct StepVerdict {
  StepAction action = StepAction::Walk;
  CellPos cell{};  // the cell it concerns (for "mine", the one to dig)
  BlockId block = AIR;
  glm::dvec2 side{0, 0};  // unit direction (x, z) to go round by, for "detour"
  int height = 0;         // cells above the feet of the cell to dig
  std::string_view reason;
};

struct ProbeOptions {
  bool hasBlocks = false;  // the walker carries blocks and may bridge fluid
  bool mine = true;        // the walker may dig
  bool forceMine = false;  // tunnel straight on whatever lies ahead
  NavAvoid avoidMine{};      // cells the walker must not dig (in or just under another body)
  std::span<const double> probe = kNavProbe.probe;
};

StepVerdict probeStep(const World& world, NavMemory& memory, const glm::dvec3& from, const glm::dvec3& goal,
                      const ProbeOptions& options = {});

// A side to step round an obstacle ahead along (dirX, dirZ): the open cell beside the way ahead
// that memory likes best; nothing when every one is blocked.
std::optional<glm::dvec2> detourSide(const World& world, NavMemory& memory, double x, double y, double z,
                                     double dirX, double dirZ);

}  // namespace cf
