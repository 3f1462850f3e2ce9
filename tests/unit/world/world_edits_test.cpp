/*
 * Checks World's construction, reads and edits against small maps built with TestMap. The cases
 * cover create's shape checks, reads outside the box coming back as air, the guards on setBlock
 * and applyEdits, and the chunk keys each write marks for rebuild. They also cover damageSphere's
 * ball and floor limits, annihilate, and the calls that refresh cached surface heights. Most cases
 * open a fresh world, so the list drained by takeDirtyChunks holds only that case's marks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "unit/world/test_map.hpp"
#include "world/world.hpp"

namespace cf {
namespace {

using test::sortedChunks;
using test::TestMap;
using Chunks = std::vector<std::pair<int, int>>;

// Non-finite values probe that coordinates, radii and metres outside any cell read as outside or
// change nothing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WorldCreate, RefusesBadShapes) {
  // create must succeed only when the cell count equals sx·sy·sz and every side is in range: 4·3·5
  // = 60 passes, while 59 and 61 fail. The negative case also multiplies to 60 (−4·3·−5), so a
  // matching product alone is not enough.
  const struct {
    const char* name;
    int sx, sy, sz;
    std::size_t cells;
    bool ok;
  } cases[] = {
      {"matching array", 4, 3, 5, 60, true},
      {"array too short", 4, 3, 5, 59, false},
      {"array too long", 4, 3, 5, 61, false},
      {"zero side", 0, 3, 5, 0, false},
      {"negative side", -4, 3, -5, 60, false},
      {"side past the limit", World::kMaxSide + 1, 1, 1, World::kMaxSide + 1, false},
  };
  // create returns something with has_value, empty when the shape is refused.
  for (const auto& c : cases) EXPECT_EQ(World::create(c.sx, c.sy, c.sz, BlockArray(c.cells)).has_value(), c.ok) << c.name;
}

TEST(WorldCreate, SharesTheCellsAndListsEveryChunk) {
  BlockArray cells(40 * 8 * 40);
  auto world = World::create(40, 8, 40, cells);
  ASSERT_TRUE(world);
  // The world must use the very array passed in, so a write through setBlock shows up in the
  // caller's cells.
  EXPECT_TRUE(world->blocks().sharesCellsWith(cells));
  world->setBlock(3, 4, 5, BRICK);
  // For (3, 4, 5) in a 40 × 8 × 40 box the index is (4·40 + 5)·40 + 3 = 6603.
  EXPECT_EQ(cells.data()[(4 * 40 + 5) * 40 + 3], BRICK);  // layer-major: (y·sz + z)·sx + x
  // A new world's meshes are all to be built, row by row of cz; the last row and column are narrow.
  const std::vector<ChunkKey> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  // Keys are (cx, cz) with chunks 16 cells wide, so a 40-cell side needs chunks 0, 1 and 2.
  EXPECT_EQ(world->takeDirtyChunks(), expected);
  // x1 and z1 are one past the last cell and are clipped to the map side, so the last chunk spans
  // 32 to 40, only 8 cells.
  const ChunkBounds last = world->chunkBounds({2, 2});
  EXPECT_EQ(std::vector<int>({last.x0, last.x1, last.z0, last.z1}), std::vector<int>({32, 40, 32, 40}));
}

TEST(WorldReads, OutsideTheBoxIsAir) {
  World w = TestMap(8, 48, 8).fill({0, 0, 0}, {7, 47, 7}, STONE).open();
  const struct {
    int x, y, z;
    BlockId expected;
  } cases[] = {
      {5, 5, 5, STONE}, {-1, 5, 5, AIR}, {5, 48, 5, AIR}, {5, -1, 5, AIR},
      {8, 5, 5, AIR},   {5, 5, 8, AIR},  {INT_MIN, 0, 0, AIR}, {0, INT_MAX, 0, AIR},
  };
  // The INT_MIN and INT_MAX cases check that coordinates far outside read as air rather than
  // wrapping into the box.
  for (const auto& c : cases) EXPECT_EQ(w.getBlock(c.x, c.y, c.z), c.expected) << c.x << "," << c.y << "," << c.z;
}

// blockAt, isSolid and isFluidAt take metres and floor them to a cell: (0.99, 2.99, 0.5) lands in
// cell (0, 2, 0).
TEST(WorldReads, MetresFloorToCells) {
  World w = TestMap(8, 8, 8).put(0, 2, 0, STONE).put(1, 2, 0, WATER).open();
  const struct {
    double x, y, z;
    BlockId block;
  } cases[] = {
      {0.0, 2.0, 0.0, STONE}, {0.99, 2.99, 0.5, STONE}, {1.0, 2.5, 0.5, WATER},
      {-0.5, 2.5, 0.5, AIR},  // floors to cell -1, outside
      {kNaN, 2.5, 0.5, AIR},  {0.5, kInf, 0.5, AIR},   {0.5, 2.5, -kInf, AIR},
      {1e300, 2.5, 0.5, AIR}, {-3e9, 2.5, 0.5, AIR},
  };
  // NaN, infinities and values beyond int range such as 1e300 and −3e9 must all read as air.
  for (const auto& c : cases) {
    EXPECT_EQ(w.blockAt(c.x, c.y, c.z), c.block) << c.x << "," << c.y << "," << c.z;
    // Here only stone counts as solid and only water as fluid, so water is not solid.
    EXPECT_EQ(w.isSolid(c.x, c.y, c.z), c.block == STONE) << c.x << "," << c.y << "," << c.z;
    EXPECT_EQ(w.isFluidAt(c.x, c.y, c.z), c.block == WATER) << c.x << "," << c.y << "," << c.z;
  }
}

// Map used by the write tests: 48 × 8 × 48 (three chunks a side), stone up to y = 3, bedrock at
// (20, 4, 20) and a barrier at (21, 4, 20).
TestMap writeMap() {
  // A fresh map is returned each call, so every case can open its own unedited world.
  TestMap map(48, 8, 48);
  map.ground(3).put(20, 4, 20, BEDROCK).put(21, 4, 20, BARRIER);
  return map;
}

TEST(WorldSetBlock, Guards) {
  // setBlock refuses layers 0 and 1, cells holding bedrock or a barrier, any cell outside the box
  // and ids past the block table. Writing the id a cell already holds is still a stored write.
  const struct {
    const char* name;
    int x, y, z;
    BlockId id;
    bool stored;
  } cases[] = {
      {"an ordinary cell", 20, 5, 20, BRICK, true},
      {"lowest editable layer", 20, 2, 20, AIR, true},
      {"the same id again still counts", 20, 3, 20, STONE, true},
      {"protected layer y = 1", 20, 1, 20, AIR, false},
      {"protected layer y = 0", 20, 0, 20, AIR, false},
      {"onto bedrock", 20, 4, 20, AIR, false},
      {"onto a barrier", 21, 4, 20, STONE, false},
      {"west of the box", -1, 5, 5, STONE, false},
      {"above the box", 5, 8, 5, STONE, false},
      {"south of the box", 5, 5, 48, STONE, false},
      {"far outside", INT_MIN, INT_MAX, INT_MIN, STONE, false},
      {"id past the table", 20, 5, 20, static_cast<BlockId>(80), false},
      {"id 255", 20, 5, 20, static_cast<BlockId>(255), false},
  };
  for (const auto& c : cases) {
    // A fresh world per case keeps one case's writes and dirty chunks out of the next.
    World w = writeMap().open();
    const BlockId before = w.getBlock(c.x, c.y, c.z);
    EXPECT_EQ(w.setBlock(c.x, c.y, c.z, c.id), c.stored) << c.name;
    EXPECT_EQ(w.getBlock(c.x, c.y, c.z), c.stored ? c.id : before) << c.name;
    EXPECT_EQ(w.takeDirtyChunks().empty(), !c.stored) << c.name;  // a refused write rebuilds nothing
  }
}

// Chunks are 16 cells wide. A write on the first or last column of a chunk also marks the chunk
// across that edge: x = 15 is the last column of chunk 0, so chunk 1 is marked too.
TEST(WorldSetBlock, ChunksRebuiltAtEdges) {
  const struct {
    int x, z;
    Chunks expected;
  } cases[] = {
      {16, 20, {{0, 1}, {1, 1}}},  // first column of chunk 1: chunk 0 across the edge too
      {15, 20, {{0, 1}, {1, 1}}},  // last column of chunk 0: chunk 1 too
      {17, 20, {{1, 1}}},          // inside chunk 1
      {20, 16, {{1, 0}, {1, 1}}},
      {20, 15, {{1, 0}, {1, 1}}},
      {20, 17, {{1, 1}}},
      {15, 16, {{0, 0}, {0, 1}, {1, 1}}},  // a corner lists both edges, not the diagonal
      {0, 0, {{0, 0}}},                    // no chunk west or north of the map
      {47, 47, {{2, 2}}},                  // nor east or south of it
  };
  for (const auto& c : cases) {
    World w = writeMap().open();
    ASSERT_TRUE(w.setBlock(c.x, 5, c.z, BRICK));
    // Only which keys are marked is compared here, so the list is sorted before comparing.
    EXPECT_EQ(sortedChunks(w.takeDirtyChunks()), c.expected) << "x " << c.x << " z " << c.z;
  }
}

// applyEdits returns how many edits were stored. That is 3 here: both writes to (17, 5, 17) and
// the one to (18, 5, 18). All three lie in chunk (1, 1), which is listed once.
TEST(WorldApplyEdits, SkipsRefusedEditsAndListsEachChunkOnce) {
  World w = writeMap().open();
  const std::vector<BlockEdit> edits = {
      {17, 5, 17, BRICK},
      {17, 1, 17, AIR},                       // protected layer: skipped
      {20, 4, 20, AIR},                       // bedrock: skipped
      {-1, 5, 0, STONE},                      // outside: skipped
      {18, 5, 17, static_cast<BlockId>(99)},  // no such block: skipped
      {18, 5, 18, PLANK},
      {17, 5, 17, GLOWSTONE},                 // a later edit of the same cell wins
  };
  EXPECT_EQ(w.applyEdits(edits), 3u);
  EXPECT_EQ(w.getBlock(17, 5, 17), GLOWSTONE);
  EXPECT_EQ(w.getBlock(18, 5, 18), PLANK);
  EXPECT_EQ(w.getBlock(17, 1, 17), STONE);
  EXPECT_EQ(w.getBlock(20, 4, 20), BEDROCK);
  EXPECT_EQ(w.getBlock(18, 5, 17), AIR);
  EXPECT_EQ(w.takeDirtyChunks(), (std::vector<ChunkKey>{{1, 1}}));

  // An empty edit list stores nothing, and dirtyChunks reads the list without draining it, so it
  // must still be empty after the take above.
  EXPECT_EQ(w.applyEdits({}), 0u);
  EXPECT_TRUE(w.dirtyChunks().empty());
}

// Cached surface heights must follow edits: 3 becomes 6 after wood at y = 6. Removing that wood
// and the stone at y = 3 leaves 2.
TEST(WorldApplyEdits, WritesStaleTheSurface) {
  World w = writeMap().open();
  EXPECT_EQ(w.surfaceY(30, 30), 3);
  w.setBlock(30, 6, 30, WOOD);
  EXPECT_EQ(w.surfaceY(30, 30), 6);
  const BlockEdit dig[] = {{30, 6, 30, AIR}, {30, 3, 30, AIR}};
  w.applyEdits(dig);
  EXPECT_EQ(w.surfaceY(30, 30), 2);
}

// With radius 0.5 the six face neighbours lie 1 cell away, beyond the ball, so only the centre is
// cleared.
TEST(WorldDamageSphere, RadiusHalfClearsOnlyTheCentre) {
  World w = TestMap(16, 16, 16).fill({0, 2, 0}, {15, 15, 15}, STONE).open();
  const auto edits = w.damageSphere(8, 8, 8, 0.5);
  // The returned edits list each changed cell with its new id, which is AIR.
  EXPECT_EQ(edits, (std::vector<BlockEdit>{{8, 8, 8, AIR}}));
  for (const auto& [x, y, z] : {std::tuple{7, 8, 8}, {9, 8, 8}, {8, 7, 8}, {8, 9, 8}, {8, 8, 7}, {8, 8, 9}}) {
    EXPECT_EQ(w.getBlock(x, y, z), STONE);
  }
}

// The 33 cells counted with radius 2 are 1 centre + 6 at distance 1 + 12 at √2 + 8 at √3 + 6 at
// distance 2.
TEST(WorldDamageSphere, BallScanOrderAndCount) {
  World w = TestMap(16, 16, 16).fill({0, 2, 0}, {15, 15, 15}, STONE).open();
  const auto edits = w.damageSphere(8, 8, 8, 2);
  EXPECT_EQ(edits.size(), 33u);  // lattice points with x² + y² + z² ≤ 4: the test is ≤, not <
  // The edits come back ordered by y, then z, then x.
  EXPECT_TRUE(std::is_sorted(edits.begin(), edits.end(), [](const BlockEdit& a, const BlockEdit& b) {
    return std::tie(a.y, a.z, a.x) < std::tie(b.y, b.z, b.x);
  }));
  for (const BlockEdit& e : edits) {
    EXPECT_EQ(e.b, AIR);
    EXPECT_EQ(w.getBlock(e.x, e.y, e.z), AIR);
  }
  EXPECT_EQ(w.getBlock(10, 8, 8), AIR);
  EXPECT_EQ(w.getBlock(10, 9, 8), STONE);  // √5 > 2
  // The ball spans cells 6 to 10 on each axis and none of them reaches column 15, so only chunk
  // (0, 0) is marked.
  EXPECT_EQ(sortedChunks(w.takeDirtyChunks()), (Chunks{{0, 0}}));
}

TEST(WorldDamageSphere, WhatItClears) {
  World w = TestMap(16, 16, 16)
                .fill({4, 2, 4}, {12, 12, 12}, STONE)
                .put(8, 9, 8, WATER)
                .put(9, 8, 8, VINE)
                .put(8, 8, 9, BEDROCK)
                .put(7, 8, 8, AIR)
                .open();
  // A radius-1 ball covers 7 cells. Of these, (7, 8, 8) is already air and (8, 8, 9) is bedrock,
  // which leaves 5 listed edits.
  const auto edits = w.damageSphere(8, 8, 8, 1);
  // Water and vine go; bedrock stays and is not listed; air is not listed.
  EXPECT_EQ(edits.size(), 5u);
  EXPECT_EQ(w.getBlock(8, 9, 8), AIR);
  EXPECT_EQ(w.getBlock(9, 8, 8), AIR);
  EXPECT_EQ(w.getBlock(8, 8, 9), BEDROCK);
  for (const BlockEdit& e : edits) EXPECT_FALSE(e.x == 8 && e.y == 8 && e.z == 9);
}

TEST(WorldDamageSphere, MinYAndProtectedLayers) {
  // The fifth argument of damageSphere is a lowest y to clear; 0 or below sets no floor. With cy =
  // 2, the protected layers 0 and 1 cut the ball the same way minY 8 does at cy = 8, giving 23
  // cells again.
  const struct {
    const char* name;
    int cy;
    int minY;
    int lowestCleared;
    std::size_t count;
  } cases[] = {
      {"minY at the centre keeps every lower layer", 8, 8, 8, 23},  // layers of 13 + 9 + 1 cells
      {"minY below zero applies no floor", 8, -1, 6, 33},
      {"minY 0 is a floor at 0, so no floor here", 8, 0, 6, 33},
      {"layers 0 and 1 never change or get listed", 2, -1, 2, 23},
  };
  for (const auto& c : cases) {
    // ground(15) fills the whole 16-high map with stone, so every cell in the ball starts solid.
    World w = TestMap(16, 16, 16).ground(15).open();
    const auto edits = w.damageSphere(8, c.cy, 8, 2, c.minY);
    EXPECT_EQ(edits.size(), c.count) << c.name;
    int lowest = INT_MAX;
    for (const BlockEdit& e : edits) lowest = std::min(lowest, e.y);
    EXPECT_EQ(lowest, c.lowestCleared) << c.name;
    // Every layer below the lowest cleared one must still hold stone in the centre column.
    for (int y = 0; y < c.lowestCleared; ++y) EXPECT_EQ(w.getBlock(8, y, 8), STONE) << c.name << " y " << y;
  }
}

TEST(WorldDamageSphere, BadInputsChangeNothing) {
  const struct {
    const char* name;
    int cx, cy, cz;
    double radius;
  } cases[] = {
      {"NaN radius", 8, 8, 8, kNaN},
      {"negative radius", 8, 8, 8, -0.5},
      {"centre far outside", INT_MAX, INT_MIN, INT_MAX, 3},
      {"centre just outside, small ball", 8, 8, -3, 2},
  };
  for (const auto& c : cases) {
    World w = TestMap(16, 16, 16).ground(15).open();
    // A ball centred at z = −3 with radius 2 reaches only z = −1, so no cell in the box is
    // touched.
    EXPECT_TRUE(w.damageSphere(c.cx, c.cy, c.cz, c.radius).empty()) << c.name;
    EXPECT_TRUE(w.dirtyChunks().empty()) << c.name;
  }
  // An unbounded ball clears every editable cell but stops at the protected layers.
  World w = TestMap(16, 16, 16).ground(15).open();
  // An infinite radius clears layers 2 to 15 across the whole map: 16·16·14 = 3584 cells.
  EXPECT_EQ(w.damageSphere(8, 8, 8, kInf).size(), 16u * 16u * 14u);
  // Layers 0 and 1 are kept, so the surface drops to 1.
  EXPECT_EQ(w.surfaceY(3, 3), 1);
}

TEST(WorldAnnihilate, ClearsEverythingAndListsEveryChunk) {
  // ground(3, BEDROCK) lays bedrock up to y = 3, and stone at y = 5 makes that column's surface 5.
  World w = TestMap(20, 8, 20).ground(3, BEDROCK).put(5, 5, 5, STONE).open();
  EXPECT_EQ(w.surfaceY(5, 5), 5);
  w.annihilate();
  // annihilate, unlike the edit calls, clears bedrock and the protected layers as well.
  EXPECT_EQ(w.getBlock(5, 0, 5), AIR);  // bedrock too
  EXPECT_EQ(w.getBlock(5, 5, 5), AIR);
  // −1 is the surface of a column with nothing left in it.
  EXPECT_EQ(w.surfaceY(5, 5), -1);
  // A 20-cell side needs 2 chunks, so the map has 2 × 2 = 4 keys.
  EXPECT_EQ(w.takeDirtyChunks().size(), 4u);
}

// Holders that write the shared cells directly (the editor) call rebuildAll; it must also drop
// the cached surface heights, or bodies would stand on blocks that are gone.
TEST(WorldRebuildAll, RescansSurfacesAfterDirectWrites) {
  // The map is kept after open so the test can write the shared cells behind the world's back.
  TestMap map(16, 8, 16);
  map.ground(3);
  World w = map.open();
  EXPECT_EQ(w.surfaceY(4, 4), 3);
  map.put(4, 6, 4, STONE);
  EXPECT_EQ(w.surfaceY(4, 4), 3);  // cached until told
  w.rebuildAll();
  EXPECT_EQ(w.surfaceY(4, 4), 6);
  // A 16 × 16 map is a single chunk, so rebuildAll marks only (0, 0).
  EXPECT_EQ(w.takeDirtyChunks(), (std::vector<ChunkKey>{{0, 0}}));
  // One column can be refreshed alone.
  map.put(4, 7, 4, STONE);
  // invalidateSurface rescans one column's height without marking any chunk.
  w.invalidateSurface(4, 4);
  EXPECT_EQ(w.surfaceY(4, 4), 7);
  w.invalidateSurface(-1, 99);  // outside: ignored
  w.rebuildChunkAt(99, 0);      // outside: ignored
  // Neither the column refresh nor the out-of-range calls above may mark a chunk.
  EXPECT_TRUE(w.dirtyChunks().empty());
}

}  // namespace
}  // namespace cf
