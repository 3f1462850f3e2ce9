// World's per-column surface cache and the standing test built on it.
#include <cmath>

#include "world/blocks.hpp"
#include "world/cell_coord.hpp"
#include "world/world.hpp"

namespace cf {
namespace {
// Glowstone lights ceilings and lamps; bedrock and barrier seal roofs and walls: none is ground.
bool countsAsSurface(BlockId id) { return id != AIR && id != GLOWSTONE && !isUnbreakable(id); }
}  // namespace

int World::columnSurface(int x, int z) const {
  if (!grid_.containsColumn(x, z)) return -1;
  const std::size_t col = grid_.columnIndex(x, z);
  if (surfaceStale_[col]) {
    int top = -1;
    for (int y = grid_.sy - 1; y >= 0; --y) {
      if (countsAsSurface(getBlock(x, y, z))) {
        top = y;
        break;
      }
    }
    surfaceH_[col] = static_cast<std::int16_t>(top);
    surfaceStale_[col] = 0;
  }
  return surfaceH_[col];
}

int World::surfaceY(double x, double z) const {
  const auto cx = floorToCell(x);
  const auto cz = floorToCell(z);
  if (!cx || !cz) return -1;
  return columnSurface(*cx, *cz);
}

void World::invalidateSurface(int x, int z) {
  if (!grid_.containsColumn(x, z)) return;
  surfaceStale_[grid_.columnIndex(x, z)] = 1;
}

bool World::safeStand(double x, double z, double maxStep) const {
  const auto cx = floorToCell(x);
  const auto cz = floorToCell(z);
  if (!cx || !cz) return false;
  const int s = columnSurface(*cx, *cz);
  if (s < 2 || s >= grid_.sy - 4) return false;
  if (isFluidBlock(getBlock(*cx, s, *cz))) return false;
  if (isSolidBlock(getBlock(*cx, s + 1, *cz)) || isSolidBlock(getBlock(*cx, s + 2, *cz))) return false;
  const HorizontalDir around[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const HorizontalDir& d : around) {
    const int n = columnSurface(*cx + d.dx, *cz + d.dz);
    // Written so that a NaN maxStep refuses rather than accepts.
    if (n < 2 || !(std::abs(n - s) <= maxStep)) return false;
  }
  return true;
}

}  // namespace cf
