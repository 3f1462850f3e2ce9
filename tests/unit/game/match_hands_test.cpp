/*
 * Drives a Match through a VirtualInput to check what the hands do: slot keys and the slot cycle,
 * item use started and cancelled by buttons, buckets and flint and steel acting on the looked-at
 * block, and the block tool mining into and placing from the stock. A press is made by setting
 * actions on the input the match reads, stepping, and clearing. World changes are checked with
 * getBlock and the match's terrain log.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "game/input/virtual_input.hpp"
#include "game/match.hpp"
#include "unit/world/test_map.hpp"

namespace cf {
namespace {

constexpr double kStep = 1.0 / 60;

// A match on a flat 24 × 12 × 24 stone field; the local body stands on it at (12.5, 4, 12.5).
struct HandsFixture {
  VirtualInput input;
  std::unique_ptr<Match> match;

  HandsFixture() {
    match = std::make_unique<Match>(MatchOptions{.world = "test"}, test::TestMap(24, 12, 24).ground(3).open(),
                                    std::vector<BlockEdit>{{12, 3, 12, STONE}});
    // The match reads its actions from this input on each fixed step.
    match->setInput(&input);
    me().spawnGrace = 0;
  }
  Player& me() { return match->local(); }
  // Holds the actions for `steps` steps, then lets go for one.
  void hold(std::initializer_list<ActionName> actions, int steps = 2) {
    for (ActionName a : actions) input.set(a, true);
    for (int i = 0; i < steps; ++i) match->fixedUpdate(kStep);
    // The release gets a step of its own, so the next hold starts from a fresh press rather than a
    // held button.
    input.clear();
    match->fixedUpdate(kStep);
  }
  void run(int steps) {
    for (int i = 0; i < steps; ++i) match->fixedUpdate(kStep);
  }
};

TEST(MatchHands, KeyEightHealsAndFireCancels) {
  HandsFixture f;
  // Health 30 lets the issued medkit start.
  f.me().health = 30;
  f.hold({ActionName::slot8});
  EXPECT_TRUE(f.me().inv.usingItem.has_value());
  f.hold({ActionName::fire});  // cancels, keeps the medkit
  EXPECT_FALSE(f.me().inv.usingItem.has_value());
  EXPECT_EQ(f.me().inv.itemCount("medkit"), 1);
  f.hold({ActionName::slot8});
  // 80 steps are enough for the medkit to finish.
  f.run(80);
  EXPECT_EQ(f.me().health, 100);
  EXPECT_EQ(f.me().inv.itemCount("medkit"), 0);
}

TEST(MatchHands, CycleSkipsTheLauncherAndTakesUsableItems) {
  HandsFixture f;
  f.me().weapons.switchSlot(kCellThrowable);
  // From the throwable cell, the cycle passes over the launcher cell to the block cell.
  f.hold({ActionName::slotCycle});
  EXPECT_EQ(f.me().weapons.slotIndex, kCellBlocks);  // the launcher cell waits for a launcher
  f.hold({ActionName::slotCycle});
  // A medkit at full health cannot start, the plate can: the cycle starts it.
  EXPECT_EQ(f.me().inv.usingItem, useItemIndex("armor"));
  EXPECT_EQ(f.me().weapons.slotIndex, kCellBlocks);
}

TEST(MatchHands, WaterBucketStraightDownFillsTheCellAboveTheFloor) {
  HandsFixture f;
  // Almost straight down: the ray strikes the top of (12, 3, 12), and water goes into the cell
  // above it.
  f.me().pitch = -std::numbers::pi / 2 + 0.001;
  f.me().inv.collectItem("bucketWater");
  ASSERT_TRUE(f.match->edits().terrainLog().empty());
  f.me().inv.beginUse("bucketWater");
  f.run(30);
  EXPECT_EQ(f.match->world().getBlock(12, 4, 12), WATER);
  EXPECT_EQ(f.me().inv.itemCount("bucketWater"), 0);
  EXPECT_EQ(f.match->edits().terrainLog().size(), 1u);
}

TEST(MatchHands, LavaBucketStrikesTheBodyAheadAndFillsTheCrater) {
  auto match = std::make_unique<Match>(MatchOptions{.rules = "ffa", .world = "test", .botCount = 1},
                                       test::TestMap(24, 12, 24).ground(3).open(),
                                       std::vector<BlockEdit>{{12, 3, 12, STONE}, {12, 3, 9, STONE}});
  Player& me = match->local();
  Player& target = *match->players()[1];
  for (const auto& p : match->players()) p->spawnGrace = 0;
  me.pitch = -0.3;
  me.inv.collectItem("bucketLava");
  me.inv.beginUse("bucketLava");
  for (int i = 0; i < 35; ++i) match->fixedUpdate(kStep);
  // The strike takes 77 health and records the hit as an explosion.
  EXPECT_EQ(target.health, 100 - 77);
  EXPECT_EQ(target.lastHitWeapon, "explosion");
  int lava = 0;
  // The lava lands around the struck area, so the check searches a box instead of one cell.
  for (int z = 7; z <= 11; ++z)
    for (int y = 2; y <= 6; ++y) lava += match->world().getBlock(12, y, z) == LAVA;
  EXPECT_GT(lava, 0);
}

TEST(MatchHands, FlintAndSteelLightsTheAirAboveTheBlockLookedAt) {
  HandsFixture f;
  // Pitch −1.2 strikes the floor one cell ahead at (12, 3, 11), and fire appears in the air above
  // it.
  f.me().pitch = -1.2;
  f.me().inv.collectItem("flintSteel");
  f.me().inv.beginUse("flintSteel");
  f.run(35);
  EXPECT_EQ(f.match->world().getBlock(12, 4, 11), FIRE);
}

TEST(MatchHands, BlockToolMinesIntoTheStockAndPlacesBack) {
  HandsFixture f;
  f.me().pitch = -1.2;  // the floor a step ahead
  f.hold({ActionName::slot7});
  EXPECT_EQ(f.me().weapons.slotIndex, kCellBlocks);
  // Fire mines the looked-at floor block into the stock, and ads then places it back.
  f.hold({ActionName::fire});
  EXPECT_EQ(f.me().inv.blockCount(STONE), 1);
  EXPECT_EQ(f.match->world().getBlock(12, 3, 11), AIR);
  // Fifteen steps let buildTimer run out before the next tool action.
  f.run(15);  // the cool-down
  f.hold({ActionName::ads});
  EXPECT_EQ(f.me().inv.blockCount(STONE), 0);
  EXPECT_EQ(f.match->world().getBlock(12, 3, 11), STONE);
  const auto log = f.match->edits().terrainLog();
  EXPECT_EQ(log.size(), 2u);
  // Nothing left to place: a further press changes nothing.
  f.run(15);
  f.hold({ActionName::reload});
  // The log stays at two edits because the empty stock has nothing to place.
  EXPECT_EQ(f.match->edits().terrainLog().size(), 2u);
}

TEST(MatchHands, PistonsFaceTheLevelLook) {
  HandsFixture f;
  f.me().yaw = std::numbers::pi / 2;  // facing west (-x)
  f.me().pitch = -1.2;
  f.me().inv.addBlock(PISTON);
  f.hold({ActionName::slot7});
  f.hold({ActionName::ads});
  // The piston lands above (11, 3, 12) and faces −x from the yaw alone, despite the downward
  // pitch.
  EXPECT_EQ(f.match->world().getBlock(11, 4, 12), PISTON_NEG_X);
}

}  // namespace
}  // namespace cf
