// The block tool: which cell a body mines or places into, from its eye along its aim.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "config/block_id.hpp"
#include "world/world.hpp"

namespace cf {

struct BlockToolTarget {
  int x = 0;
  int y = 0;
  int z = 0;
  BlockId id = AIR;

  friend bool operator==(const BlockToolTarget&, const BlockToolTarget&) = default;
};

// Whether a body box (feet at `feet`, halfWidth wide on x and z, `height` tall) covers any part
// of the cell; touching faces do not count.
bool boxCoversCell(const glm::dvec3& feet, double halfWidth, double height, int x, int y, int z);

// The cell a ray from the eye would mine within `reach`: nothing without a hit or on an
// unbreakable block.
std::optional<BlockToolTarget> mineTarget(const World& world, const glm::dvec3& eye, const glm::dvec3& dir,
                                          double reach);

// The cell in front of the face the ray hits within `reach`, to be filled with `id`: nothing
// without a hit, when the cell is outside the map, overlaps the placer's own box, or already
// holds a solid block.
std::optional<BlockToolTarget> placeTarget(const World& world, const glm::dvec3& eye, const glm::dvec3& dir,
                                           double reach, BlockId id, const glm::dvec3& feet, double halfWidth,
                                           double height);

}  // namespace cf
