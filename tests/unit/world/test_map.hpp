// TestMap: a few lines that lay out a small map for World tests, written straight into the cells
// (past the runtime guards), then opened as a World with its start-up chunk list drained.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "world/block_array.hpp"
#include "config/block_id.hpp"
#include "world/cell_coord.hpp"
#include "world/cell_grid.hpp"
#include "world/world.hpp"

namespace cf::test {

class TestMap {
 public:
  TestMap(int sx, int sy, int sz) : grid_{sx, sy, sz}, cells_(static_cast<std::size_t>(grid_.cellCount())) {}

  TestMap& put(int x, int y, int z, BlockId id) {
    cells_.data()[grid_.cellIndex(x, y, z)] = id;
    return *this;
  }
  // Every cell of the box from `lo` to `hi`, both inclusive.
  TestMap& fill(CellPos lo, CellPos hi, BlockId id) {
    for (int y = lo.y; y <= hi.y; ++y)
      for (int z = lo.z; z <= hi.z; ++z)
        for (int x = lo.x; x <= hi.x; ++x) put(x, y, z, id);
    return *this;
  }
  // Solid ground: every column filled with `id` from y = 0 up to `top`.
  TestMap& ground(int top, BlockId id = STONE) { return fill({0, 0, 0}, {grid_.sx - 1, top, grid_.sz - 1}, id); }

  World open() const {
    auto world = World::create(grid_.sx, grid_.sy, grid_.sz, cells_);
    EXPECT_TRUE(world.has_value());
    world->takeDirtyChunks();
    return std::move(*world);
  }

 private:
  CellGrid grid_;
  BlockArray cells_;
};

// The dirty chunks as a sorted list, for comparing sets.
inline std::vector<std::pair<int, int>> sortedChunks(std::vector<ChunkKey> keys) {
  std::vector<std::pair<int, int>> out;
  for (const ChunkKey& k : keys) out.emplace_back(k.cx, k.cz);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace cf::test
