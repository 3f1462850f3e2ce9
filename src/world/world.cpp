/*
 * Manages one map's cells: every checked write goes through canWrite, then store, then markDirty.
 * store marks the column's cached surface height for a rescan, and markDirty adds the affected
 * chunks to the rebuild list. damageSphere first collects the cells to clear and then feeds them
 * through applyEdits. annihilate and rebuildAll write or invalidate everything at once, so they
 * mark every column and every chunk instead.
 */
#include "world/world.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "world/blocks.hpp"
#include "world/cell_coord.hpp"
#include "world/dominant_block.hpp"

namespace cf {

// The sides are bounded before the cell count is compared, and the comparison is done in 64 bits.
std::optional<World> World::create(int sx, int sy, int sz, BlockArray blocks) {
  auto sideOk = [](int side) { return side >= 1 && side <= kMaxSide; };
  if (!sideOk(sx) || !sideOk(sy) || !sideOk(sz)) return std::nullopt;
  const CellGrid grid{sx, sy, sz};
  if (static_cast<std::uint64_t>(blocks.size()) != grid.cellCount()) return std::nullopt;
  return World(grid, std::move(blocks));
}

World::World(CellGrid grid, BlockArray blocks) : grid_(grid), blocks_(std::move(blocks)) {
  // Every column starts at -1 and marked stale, so the first surfaceY call for a column scans it.
  surfaceH_.assign(grid_.columnCount(), -1);
  surfaceStale_.assign(grid_.columnCount(), 1);
  dirty_.reset(chunksX(), chunksZ());
  dirty_.markAll();
}

BlockId World::blockAt(double x, double y, double z) const {
  const auto cx = floorToCell(x);
  const auto cy = floorToCell(y);
  const auto cz = floorToCell(z);
  if (!cx || !cy || !cz) return AIR;
  return getBlock(*cx, *cy, *cz);
}

bool World::isSolid(double x, double y, double z) const { return isSolidBlock(blockAt(x, y, z)); }

bool World::isFluidAt(double x, double y, double z) const { return isFluidBlock(blockAt(x, y, z)); }

bool World::canWrite(int x, int y, int z, BlockId id) const {
  // This reads the cell's current block, so an unbreakable block stays put whatever id is written
  // over it.
  return hasBlockRow(id) && contains(x, y, z) && y >= kProtectedLayers && !isUnbreakable(getBlock(x, y, z));
}

void World::store(int x, int y, int z, BlockId id) {
  blocks_.data()[grid_.cellIndex(x, y, z)] = id;
  // Marking the column stale makes the next surfaceY call for it rescan instead of returning the
  // old height.
  surfaceStale_[grid_.columnIndex(x, z)] = 1;
}

bool World::setBlock(int x, int y, int z, BlockId id) {
  if (!canWrite(x, y, z, id)) return false;
  store(x, y, z, id);
  markDirty(x, z);
  return true;
}

std::size_t World::applyEdits(std::span<const BlockEdit> edits) {
  std::size_t stored = 0;
  for (const BlockEdit& e : edits) {
    if (!canWrite(e.x, e.y, e.z, e.b)) continue;
    store(e.x, e.y, e.z, e.b);
    markDirty(e.x, e.z);
    ++stored;
  }
  return stored;
}

std::vector<BlockEdit> World::damageSphere(int cx, int cy, int cz, double radius, int minY) {
  std::vector<BlockEdit> edits;
  if (!(radius >= 0)) return edits;  // NaN or negative: no ball
  // The box uses the rounded-up radius, while the distance test uses the exact one. With radius
  // 1.5 the box spans ±2, but a cell at dx = 2 gives 4 > 2.25 and is skipped.
  const double r = std::ceil(radius);
  const double r2 = radius * radius;
  // The scan is clipped to the cells that can change: inside the box and above the protected
  // layers (reads elsewhere are AIR or refused anyway). Bounds are worked out in doubles so a huge
  // radius or an extreme centre cannot overflow.
  double yLo = std::max({cy - r, static_cast<double>(kProtectedLayers), minY >= 0 ? minY : 0.0});
  const double yHi = std::min(cy + r, static_cast<double>(grid_.sy - 1));
  const double xLo = std::max(cx - r, 0.0);
  const double xHi = std::min(cx + r, static_cast<double>(grid_.sx - 1));
  const double zLo = std::max(cz - r, 0.0);
  const double zHi = std::min(cz + r, static_cast<double>(grid_.sz - 1));
  if (yLo > yHi || xLo > xHi || zLo > zHi) return edits;

  // The bounds are whole numbers already clipped to the box, so these int casts are in range.
  for (int y = static_cast<int>(yLo); y <= static_cast<int>(yHi); ++y) {
    const double dy = static_cast<double>(y) - cy;
    for (int z = static_cast<int>(zLo); z <= static_cast<int>(zHi); ++z) {
      const double dz = static_cast<double>(z) - cz;
      for (int x = static_cast<int>(xLo); x <= static_cast<int>(xHi); ++x) {
        const double dx = static_cast<double>(x) - cx;
        if (dx * dx + dy * dy + dz * dz > r2) continue;
        const BlockId b = getBlock(x, y, z);
        // Air and unbreakable cells are left out, so the returned list only names cells that
        // change.
        if (b == AIR || isUnbreakable(b)) continue;
        edits.push_back({x, y, z, AIR});
      }
    }
  }
  // The edits pass through the same guards as setBlock, which also marks their chunks dirty.
  applyEdits(edits);
  return edits;
}

void World::annihilate() {
  // This writes the cells directly and skips canWrite, so bedrock and the protected layers are
  // cleared too; that is why rebuildAll is needed afterwards.
  std::fill_n(blocks_.data(), blocks_.size(), static_cast<std::uint8_t>(AIR));
  rebuildAll();
}

std::optional<BlockId> World::dominantBlock(int cx, int cy, int cz, double radius) const {
  return cf::dominantBlock([this](int x, int y, int z) { return getBlock(x, y, z); }, cx, cy, cz, radius);
}

ChunkBounds World::chunkBounds(ChunkKey key) const {
  // A key beyond the last chunk is clamped so that x0 reaches sx, and the min below then gives an
  // empty range.
  const int x0 = std::clamp(key.cx, 0, chunksX()) * kChunkSize;
  const int z0 = std::clamp(key.cz, 0, chunksZ()) * kChunkSize;
  const int sx = grid_.sx, sz = grid_.sz;
  return {std::min(x0, sx), std::min(x0 + kChunkSize, sx), std::min(z0, sz), std::min(z0 + kChunkSize, sz)};
}

void World::rebuildChunkAt(int x, int z) {
  if (!grid_.containsColumn(x, z)) return;
  dirty_.mark({chunkIndexOf(x), chunkIndexOf(z)});
}

void World::markDirty(int x, int z) {
  if (!grid_.containsColumn(x, z)) return;
  const int cx = chunkIndexOf(x);
  const int cz = chunkIndexOf(z);
  dirty_.mark({cx, cz});
  // Neighbours outside the map are dropped by the chunk list.
  if (x % kChunkSize == 0) dirty_.mark({cx - 1, cz});
  if (x % kChunkSize == kChunkSize - 1) dirty_.mark({cx + 1, cz});
  if (z % kChunkSize == 0) dirty_.mark({cx, cz - 1});
  if (z % kChunkSize == kChunkSize - 1) dirty_.mark({cx, cz + 1});
}

void World::rebuildAll() {
  // Every column is marked for a rescan, because direct writes never went through store.
  std::fill(surfaceStale_.begin(), surfaceStale_.end(), std::uint8_t{1});
  dirty_.markAll();
}

}  // namespace cf
