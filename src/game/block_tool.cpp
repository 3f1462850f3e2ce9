/*
 * Picks mining and placing targets from one world raycast. Mining takes the hit cell unless it is
 * unbreakable; placing takes the neighbour across the hit face and rejects cells outside the
 * world, inside the placer's box, or holding a solid block.
 */
#include "game/block_tool.hpp"

#include "world/blocks.hpp"

namespace cf {

bool boxCoversCell(const glm::dvec3& feet, double halfWidth, double height, int x, int y, int z) {
  // Every axis uses strict comparisons, so a box flush against a face does not cover that cell.
  return feet.x - halfWidth < x + 1 && feet.x + halfWidth > x && feet.y < y + 1 && feet.y + height > y &&
         feet.z - halfWidth < z + 1 && feet.z + halfWidth > z;
}

std::optional<BlockToolTarget> mineTarget(const World& world, const glm::dvec3& eye, const glm::dvec3& dir,
                                          double reach) {
  const auto hit = world.raycast(eye, dir, reach);
  if (!hit || isUnbreakable(hit->block)) return std::nullopt;
  return BlockToolTarget{hit->x, hit->y, hit->z, hit->block};
}

std::optional<BlockToolTarget> placeTarget(const World& world, const glm::dvec3& eye, const glm::dvec3& dir,
                                           double reach, BlockId id, const glm::dvec3& feet, double halfWidth,
                                           double height) {
  const auto hit = world.raycast(eye, dir, reach);
  if (!hit) return std::nullopt;
  // The hit normal steps one cell out from the struck face.
  const int x = hit->x + hit->nx, y = hit->y + hit->ny, z = hit->z + hit->nz;
  if (!world.contains(x, y, z)) return std::nullopt;
  if (boxCoversCell(feet, halfWidth, height, x, y, z)) return std::nullopt;
  if (isSolidBlock(world.getBlock(x, y, z))) return std::nullopt;
  return BlockToolTarget{x, y, z, id};
}

}  // namespace cf
