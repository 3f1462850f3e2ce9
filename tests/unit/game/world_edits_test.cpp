/*
 * Unit tests for block damage tracking and for WorldEdits, which validates block writes and
 * applies them to a World. BlockDamageMap keeps hit points for each tracked cell and reports
 * damage stages. StageCache holds one stage per cell under a size cap. WorldEdits ties these
 * together: local and received edits change the world, go into a capped terrain log, register
 * placed blocks for damage and update the torch, glow and piston tables. Local edits and damage
 * notes wait in queues until they are taken.
 */
#include "game/world_edits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/blocks.hpp"
#include "unit/world/test_map.hpp"

namespace cf {
namespace {

// A 16 × 8 × 16 box: bedrock floor, stone to y = 3, air above.
World smallWorld() {
  // The single barrier at (8, 4, 8) is the cell the edit tests use to try overwriting a barrier.
  return test::TestMap(16, 8, 16).ground(3).fill({0, 0, 0}, {15, 0, 15}, BEDROCK).put(8, 4, 8, BARRIER).open();
}

// At or above full health, or with a zero maxHp, there is no stage. Below full health the stage is
// 0 and climbs as the fraction falls: 45/60 = 0.75 and 44.9/60 give 1, 30/60 gives 2, and 15/60 =
// 0.25 or anything at or below zero gives 3.
TEST(BlockDamage, StagesFollowTheFraction) {
  const struct {
    double hp, maxHp;
    int stage;
  } cases[] = {{60, 60, kNoStage}, {59, 60, 0}, {45, 60, 1}, {44.9, 60, 1}, {30, 60, 2}, {15, 60, 3},
               {0, 60, 3},         {-5, 60, 3}, {70, 60, kNoStage}, {1, 0, kNoStage}};
  for (const auto& c : cases) EXPECT_EQ(damageStage(c.hp, c.maxHp), c.stage) << c.hp << "/" << c.maxHp;
}

// hit only damages cells registered with track. It returns the new hp and stage and raises
// version, and it refuses NaN or negative amounts.
TEST(BlockDamage, TrackerHitsMergesAndForgets) {
  BlockDamageMap map;
  const CellPos a{1, 2, 3};
  EXPECT_FALSE(map.hit(a, 10));  // untracked: no damage
  map.track(a, 60);
  const auto v = map.version();
  const auto first = map.hit(a, 20);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->hp, 40);
  EXPECT_EQ(first->stage, 1);
  EXPECT_GT(map.version(), v);
  EXPECT_FALSE(map.hit(a, std::nan("")));
  EXPECT_FALSE(map.hit(a, -5));
  // merge can lower hp, here from 40 to 10, which is 10/60 and stage 3. The next hit of 10
  // destroys the block and drops it from the map.
  EXPECT_FALSE(map.merge(a, 50));  // never raises
  EXPECT_EQ(map.merge(a, 10)->stage, 3);
  const auto last = map.hit(a, 10);
  EXPECT_TRUE(last->destroyed);
  EXPECT_FALSE(map.has(a));
  // Tracking with 0 hp registers nothing.
  map.track(a, 0);
  EXPECT_FALSE(map.has(a));
}

TEST(BlockDamage, RecentIsNewestFirstAndKeepsUndamagedOut) {
  BlockDamageMap map;
  // Thirty cells are tracked but only cells 0 to 24 are hit, so the five undamaged cells never
  // appear.
  for (int i = 0; i < 30; ++i) map.track({i, 2, 0}, 60);
  for (int i = 0; i < 25; ++i) map.hit({i, 2, 0}, 10);
  const auto recent = map.recent(24);
  ASSERT_EQ(recent.size(), 24u);
  EXPECT_EQ(recent.front().cell, (CellPos{24, 2, 0}));
  // The 25th damaged block pushed the least recently hit one out.
  EXPECT_EQ(recent.back().cell, (CellPos{1, 2, 0}));
  // A fresh hit on cell 0, which had dropped out of the list, puts it back at the front.
  map.hit({0, 2, 0}, 1);
  EXPECT_EQ(map.recent(1).front().cell, (CellPos{0, 2, 0}));
}

TEST(BlockDamage, StageCacheEvictsTheOldest) {
  StageCache cache;
  // 513 distinct cells go in, 512 stay, and cell 0, the first one set, is the one evicted.
  for (int i = 0; i < 513; ++i) cache.set({i, 0, 0}, 1);
  EXPECT_EQ(cache.size(), 512u);
  EXPECT_FALSE(cache.get({0, 0, 0}));
  EXPECT_EQ(cache.get({512, 0, 0}), 1);
  cache.forget({512, 0, 0});
  EXPECT_FALSE(cache.get({512, 0, 0}));
}

// Out-of-bounds cells (x = -1 or 16, y = 8) are refused, as are bedrock, barrier and id 200 as the
// written block. Only the first two rows succeed, so two entries reach both the terrain log and
// the outgoing queue.
TEST(WorldEdits, CommitRefusesWhatNoPlayerMayWrite) {
  World world = smallWorld();
  WorldEdits edits(world);
  const struct {
    int x, y, z;
    BlockId b;
    bool ok;
  } cases[] = {
      {5, 4, 5, PLANK, true},     {5, 3, 5, AIR, true},          {5, 0, 5, AIR, false},  // bedrock floor
      {5, 1, 5, PLANK, false},    {8, 4, 8, AIR, false},         // barrier
      {6, 4, 6, BEDROCK, false},  {6, 4, 6, BARRIER, false},     {6, 4, 6, static_cast<BlockId>(200), false},
      {-1, 4, 6, PLANK, false},   {16, 4, 6, PLANK, false},      {6, 8, 6, PLANK, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edits.commitEdit(c.x, c.y, c.z, c.b), c.ok) << c.x << "," << c.y << "," << c.z << " " << int(c.b);
  }
  EXPECT_EQ(edits.terrainLog().size(), 2u);
  EXPECT_EQ(edits.outgoingEdits().size(), 2u);
}

TEST(WorldEdits, PlacedBlocksTakeDamageAndGeneratedTerrainNone) {
  World world = smallWorld();
  WorldEdits edits(world);
  EXPECT_FALSE(edits.damageBuild(3, 3, 3, 500, true));  // generated stone
  EXPECT_EQ(world.getBlock(3, 3, 3), STONE);
  ASSERT_TRUE(edits.commitEdit(3, 4, 3, PLANK));
  ASSERT_EQ(blockHitPoints(PLANK), 60);
  // Empties the queue so that the final check sees only the edit caused by the block's
  // destruction.
  edits.takeOutgoingEdits();
  EXPECT_EQ(edits.damageBuild(3, 4, 3, 20, true)->stage, 1);
  EXPECT_EQ(edits.damageBuild(3, 4, 3, 1, true)->stage, 1);  // same stage: not sent again
  EXPECT_EQ(edits.takeOutgoingDamage(), (std::vector<BlockDamageNote>{{{3, 4, 3}, 40}}));
  EXPECT_FALSE(edits.damageBuild(3, 4, 3, 38.5, true)->destroyed);
  const auto last = edits.damageBuild(3, 4, 3, 0.5, true);  // the hit that brings the total to 60
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->destroyed);
  EXPECT_EQ(world.getBlock(3, 4, 3), AIR);
  EXPECT_EQ(edits.takeOutgoingEdits(), (std::vector<BlockEdit>{{3, 4, 3, AIR}}));
  EXPECT_FALSE(edits.blockDamage().has({3, 4, 3}));
}

// RawEdit coordinates are doubles, so non-integer, NaN and huge values must be rejected before any
// cell is touched.
TEST(WorldEdits, RemoteEditsApplyOnlyValidChangingEntries) {
  World world = smallWorld();
  WorldEdits edits(world);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<RawEdit> list = {
      {2, 4, 2, PLANK},        // applied
      {2, 5, 2, BEDROCK},      // a bedrock write
      {nan, 4, 2, PLANK},      // a NaN coordinate
      {3, 4, 3, 200},          // an id without a row
      {3, 3, 3, STONE},        // the cell already holds it: not logged
      {4.5, 4, 4, PLANK},      // not a cell
      {8, 4, 8, AIR},          // barrier
      {1e300, 4, 4, PLANK},    // far outside
      {4, 4, 4, BRICK},        // applied
  };
  // Only the two entries marked applied count, and only they reach the terrain log.
  EXPECT_EQ(edits.applyRemoteEdits(list, 2048), 2u);
  EXPECT_EQ(world.getBlock(2, 4, 2), PLANK);
  EXPECT_EQ(world.getBlock(4, 4, 4), BRICK);
  EXPECT_EQ(world.getBlock(2, 5, 2), AIR);
  EXPECT_EQ(edits.terrainLog().size(), 2u);
  EXPECT_TRUE(edits.outgoingEdits().empty());  // received edits are not sent back
  // A remotely placed plank is registered for damage just like a local one.
  EXPECT_TRUE(edits.blockDamage().has({2, 4, 2}));

  // Entries past the cap are dropped, the ones before it applied in order.
  const std::vector<RawEdit> many = {{5, 4, 5, PLANK}, {5, 4, 5, BRICK}, {6, 4, 6, PLANK}};
  EXPECT_EQ(edits.applyRemoteEdits(many, 2), 2u);
  // (5, 4, 5) ends as brick, showing the entries run in list order.
  EXPECT_EQ(world.getBlock(5, 4, 5), BRICK);
  EXPECT_EQ(world.getBlock(6, 4, 6), AIR);
}

TEST(WorldEdits, BreakingARailOfABendReshapesItsNeighbour) {
  // An L of rails: (5,4,5) north-south run joined to (6,4,6) through the corner (5,4,6).
  World world = test::TestMap(16, 8, 16).ground(3).open();
  WorldEdits edits(world);
  ASSERT_TRUE(edits.commitEdit(5, 4, 5, RAIL));
  ASSERT_TRUE(edits.commitEdit(5, 4, 6, RAIL));
  ASSERT_TRUE(edits.commitEdit(6, 4, 6, RAIL));
  EXPECT_EQ(world.getBlock(5, 4, 6), RAIL_CURVE_NE);
  // Clears the queued placements so that only the removal and its effect on the neighbour remain.
  edits.takeOutgoingEdits();
  ASSERT_TRUE(edits.commitEdit(6, 4, 6, AIR));
  EXPECT_EQ(world.getBlock(5, 4, 6), RAIL_NS);
  // The fix travels with the edit.
  EXPECT_EQ(edits.takeOutgoingEdits(), (std::vector<BlockEdit>{{6, 4, 6, AIR}, {5, 4, 6, RAIL_NS}}));
}

// The index n % 4096 walks all 64 × 64 cells of layer y = 4, and the last 2004 writes go to y = 5,
// so every write lands on air and is logged. The newest entry, n = 6099, is at (19, 5, 31) and
// sits at the back.
TEST(WorldEdits, LogKeepsTheNewest6000) {
  World world = test::TestMap(64, 8, 64).ground(3).open();
  WorldEdits edits(world);
  for (int n = 0; n < 6100; ++n) {
    const int i = n % 4096;
    ASSERT_TRUE(edits.commitEdit(i % 64, 4 + n / 4096, i / 64, PLANK));
  }
  EXPECT_EQ(edits.terrainLog().size(), kTerrainLogCap);
  EXPECT_EQ(edits.terrainLog().back(), (BlockEdit{(6099 % 4096) % 64, 5, (6099 % 4096) / 64, PLANK}));
}

// The callback set with setCellChanged runs once for each of the six commits here. Writing air
// over the torch or the piston body removes its table entry.
TEST(WorldEdits, SideTablesFollowTheEdits) {
  World world = smallWorld();
  WorldEdits edits(world);
  int changed = 0;
  edits.setCellChanged([&changed](int, int, int) { ++changed; });
  edits.commitEdit(2, 4, 2, TORCH);
  edits.commitEdit(3, 4, 2, GLOWSTONE);
  edits.commitEdit(4, 4, 4, PISTON_POS_X);
  edits.commitEdit(7, 4, 7, PISTON_HEAD_NEG_Z);  // the body stands behind it, at z + 1
  EXPECT_TRUE(edits.torches().contains({2, 4, 2}));
  EXPECT_TRUE(edits.glow().contains({3, 4, 2}));
  EXPECT_EQ(edits.pistonAt(4, 4, 4), (HorizontalDir{1, 0}));
  // The head at (7, 4, 7) facing -z registers its body cell with direction (0, -1).
  EXPECT_EQ(edits.pistonAt(7, 4, 8), (HorizontalDir{0, -1}));
  edits.commitEdit(2, 4, 2, AIR);
  edits.commitEdit(4, 4, 4, AIR);
  EXPECT_FALSE(edits.torches().contains({2, 4, 2}));
  EXPECT_FALSE(edits.pistonAt(4, 4, 4));
  EXPECT_EQ(changed, 6);
}

}  // namespace
}  // namespace cf
