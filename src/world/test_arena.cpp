#include "world/test_arena.hpp"

#include "world/cell_grid.hpp"

namespace cf {
namespace {

constexpr int kSize = 64;
constexpr int kHeight = 32;
constexpr int kFloor = 5;  // top layer of the ground

void fill(World& w, int x0, int y0, int z0, int x1, int y1, int z1, BlockId b) {
  for (int y = y0; y <= y1; ++y)
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) w.setBlock(x, y, z, b);
}

}  // namespace

TestArena makeTestArena() {
  constexpr CellGrid kGrid{kSize, kHeight, kSize};
  BlockArray cells(static_cast<std::size_t>(kGrid.cellCount()));
  // Ground is written straight into the cells: the two bottom layers refuse run-time writes.
  for (int z = 0; z < kSize; ++z) {
    for (int x = 0; x < kSize; ++x) {
      const auto at = [&](int y) { return kGrid.cellIndex(x, y, z); };
      cells.data()[at(0)] = BEDROCK;
      for (int y = 1; y < kFloor - 1; ++y) cells.data()[at(y)] = STONE;
      cells.data()[at(kFloor - 1)] = DIRT;
      cells.data()[at(kFloor)] = GRASS;
    }
  }
  World world = *World::create(kSize, kHeight, kSize, cells);

  // Two walls and a corner to see culling and light on every face direction.
  fill(world, 8, kFloor + 1, 8, 8, kFloor + 3, 30, BRICK);
  fill(world, 9, kFloor + 1, 8, 22, kFloor + 3, 8, CONCRETE);
  // A tower with a lamp on top.
  fill(world, 44, kFloor + 1, 14, 47, kFloor + 12, 17, COBBLESTONE);
  fill(world, 45, kFloor + 13, 15, 46, kFloor + 13, 16, GLOWSTONE);
  // A pond and a lava pool sunk into the ground.
  fill(world, 16, kFloor - 2, 40, 24, kFloor, 47, WATER);
  fill(world, 46, kFloor, 40, 51, kFloor, 45, LAVA);
  // A tree and a torch.
  fill(world, 12, kFloor + 1, 52, 12, kFloor + 4, 52, WOOD);
  fill(world, 10, kFloor + 5, 50, 14, kFloor + 6, 54, LEAVES);
  world.setBlock(20, kFloor + 1, 56, TORCH);
  world.takeDirtyChunks();

  TestArena arena{std::move(world), {}, 0};
  // The first spawn looks north (yaw 0, toward -z) over more than 40 m of open floor.
  arena.spawnCells = {{32, kFloor, 58, GRASS}, {56, kFloor, 56, GRASS}, {6, kFloor, 40, GRASS}, {30, kFloor, 4, GRASS}};
  return arena;
}

}  // namespace cf
