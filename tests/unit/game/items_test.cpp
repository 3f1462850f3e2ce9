/*
 * Checks item use, the block stock and the block tools on a lone player and world, with no match.
 * startUse begins a timed use, tickUse advances it by a step length, and cancelUse stops it. The
 * Inventory block stock feeds placeBlock, and mineBlock and placeBlock cast from the body's yaw
 * and pitch, with buildTimer spacing out tool actions. The tests also cover what survives
 * resetForLife and what a chest deposit may take back.
 */
#include "game/items.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "config/weapons.hpp"
#include "unit/world/test_map.hpp"

namespace cf {
namespace {

// One step of a 60 Hz tick, so 60 calls cover a second.
constexpr double kStep = 1.0 / 60;

// Flat stone to y = 3 on a 24 × 12 × 24 map; a body standing at the centre looking along yaw
// and pitch.
struct Scene {
  World world = test::TestMap(24, 12, 24).ground(3).open();
  // Feet at y 4 stand on the stone top at y 3, in the centre of cell (12, 12).
  Player p{0, "P", false, 0xffffff, {12.5, 4, 12.5}};
  // Callers pass a pitch just above −π/2 to look almost straight down.
  Scene(double yaw = 0, double pitch = 0) {
    p.yaw = yaw;
    p.pitch = pitch;
  }
};

TEST(Items, MedkitRefusedAtFullHealthAndCancelledByFire) {
  Scene s;
  s.p.inv.collectItem("medkit");
  EXPECT_FALSE(startUse(s.p, "medkit"));  // full health
  s.p.health = 40;
  ASSERT_TRUE(startUse(s.p, "medkit"));
  EXPECT_FALSE(startUse(s.p, "medkit"));  // already in use
  // 30 steps of 1/60 s are 0.5 s of the medkit's 1.2 s use, hence the progress 0.5 / 1.2.
  for (int i = 0; i < 30; ++i) tickUse(s.p, kStep);
  EXPECT_NEAR(s.p.inv.useProgress(), 0.5 / 1.2, 1e-9);
  cancelUse(s.p);  // fire
  EXPECT_EQ(s.p.inv.itemCount("medkit"), 1);
  EXPECT_EQ(s.p.health, 40);

  ASSERT_TRUE(startUse(s.p, "medkit"));
  std::optional<std::string_view> done;
  // 80 steps are about 1.33 s, enough for a fresh 1.2 s use. tickUse returns the finished kind
  // only on the step the use completes, so the loop stops there.
  for (int i = 0; i < 80 && !done; ++i) done = tickUse(s.p, kStep);
  EXPECT_EQ(done, "medkit");
  EXPECT_EQ(s.p.health, 100);
  EXPECT_EQ(s.p.inv.itemCount("medkit"), 0);
  EXPECT_FALSE(startUse(s.p, "medkit"));  // none left
}

TEST(Items, PlatesStopAtTheCapAndOtherKindsGoToTheMatch) {
  Scene s;
  s.p.inv.collectItem("armor", 3);
  s.p.armor = 80;
  ASSERT_TRUE(startUse(s.p, "armor"));
  // One second of use lifts armour from 80 to the 100 cap and no further.
  for (int i = 0; i < 60; ++i) tickUse(s.p, kStep);
  EXPECT_EQ(s.p.armor, 100);
  EXPECT_FALSE(startUse(s.p, "armor"));  // at the cap
  s.p.inv.collectItem("bucketWater");
  std::string finished;
  ASSERT_TRUE(startUse(s.p, "bucketWater"));
  // The optional callback receives the kind that finished.
  for (int i = 0; i < 30; ++i) tickUse(s.p, kStep, [&finished](std::string_view k) { finished = k; });
  EXPECT_EQ(finished, "bucketWater");
  EXPECT_EQ(s.p.inv.lootedCount("bucketWater"), 1);
  s.p.alive = false;
  s.p.inv.collectItem("medkit");
  s.p.health = 10;
  EXPECT_FALSE(startUse(s.p, "medkit"));  // dead
}

TEST(Items, StockSelectionFallsBackToTheMostNumerous) {
  Inventory inv;
  inv.addBlock(DIRT, 2);
  inv.addBlock(PLANK, 1);
  inv.addBlock(RAIL_CURVE_NE);      // comes back as a plain rail
  inv.addBlock(PISTON_HEAD_POS_X);  // and a plain piston
  // A count of 0 adds nothing, so the total is 2 + 1 + 1 + 1 = 5.
  inv.addBlock(STONE, 0);
  EXPECT_EQ(inv.blockCount(RAIL), 1);
  EXPECT_EQ(inv.blockCount(PISTON), 1);
  EXPECT_EQ(inv.totalBlocks(), 5);
  inv.selectedBlockId = PLANK;
  EXPECT_EQ(inv.resolveBlockId(), PLANK);
  EXPECT_TRUE(inv.takeBlock(PLANK));
  EXPECT_FALSE(inv.takeBlock(PLANK));
  EXPECT_EQ(inv.resolveBlockId(), DIRT);  // the last plank gone: the most numerous kind
  inv.takeBlock(DIRT);
  EXPECT_EQ(inv.bestBlockId(), DIRT);  // a tie of ones: the lowest id
  Inventory empty;
  // With no blocks at all, resolveBlockId yields an empty result.
  EXPECT_FALSE(empty.resolveBlockId());
}

TEST(Items, MiningCadenceFollowsTheMeleeTool) {
  const struct {
    const char* tool;
    double interval;
  } cases[] = {{"pickaxe", 0.22 / 2.4}, {"knife", 0.22}};
  for (const auto& c : cases) {
    double mineMul = 1;
    // A tool without a row keeps mineMul 1. The interval fits 0.22 s divided by mineMul, so the
    // pickaxe's 2.4 gives about 0.092 s.
    for (const WeaponRow& w : kWeapons)
      if (w.kind == c.tool) mineMul = w.mineMul;
    Scene s(0, -std::numbers::pi / 2 + 0.01);  // straight down
    ASSERT_TRUE(mineBlock(s.p, s.world, mineMul)) << c.tool;
    EXPECT_NEAR(s.p.inv.buildTimer, c.interval, 1e-12) << c.tool;
    // While buildTimer still runs, the next mine is refused.
    EXPECT_FALSE(mineBlock(s.p, s.world, mineMul)) << "cooling down";
  }
}

TEST(Items, MiningRefusesUnbreakableBlocksAndEmptyAir) {
  Scene s(0, -std::numbers::pi / 2 + 0.01);
  // With the stone under the feet removed, the ray carries on to the stone at y 2.
  s.world.applyEdits(std::vector<BlockEdit>{{12, 3, 12, AIR}});
  EXPECT_EQ(mineBlock(s.p, s.world)->y, 2);  // through the gap to the stone below
  for (const BlockId hard : {BEDROCK, BARRIER}) {
    Scene t(0, -std::numbers::pi / 2 + 0.01);
    test::TestMap map(24, 12, 24);
    map.ground(3).put(12, 3, 12, hard);
    t.world = map.open();
    // BEDROCK and BARRIER are refused even though they sit right under the feet.
    EXPECT_FALSE(mineBlock(t.p, t.world)) << int(hard);
  }
  Scene up(0, 1.5);  // the open sky
  EXPECT_FALSE(mineBlock(up.p, up.world));
}

TEST(Items, PlacingReachesFiveMetresButNotSix) {
  const struct {
    int wallZ;
    bool placed;
  } cases[] = {{6, true}, {5, false}};  // the eye at z 12: the wall's face at z 7 (5 m) or z 6 (6 m)
  for (const auto& c : cases) {
    test::TestMap map(24, 12, 24);
    map.ground(3).fill({10, 4, c.wallZ}, {14, 8, c.wallZ}, BRICK);
    Scene s;
    s.world = map.open();
    s.p.body.pos.z = 12;
    s.p.inv.addBlock(PLANK);
    // A hit places into the cell in front of the struck face, at eye row y 5 and z wallZ + 1.
    const auto target = placeBlock(s.p, s.world);
    EXPECT_EQ(target.has_value(), c.placed) << c.wallZ;
    if (target) EXPECT_EQ(*target, (BlockToolTarget{12, 5, c.wallZ + 1, PLANK}));
  }
}

TEST(Items, PlacingIntoOwnCellOrWithNothingIsRefused) {
  Scene down(0, -std::numbers::pi / 2 + 0.01);  // the face under the feet: the body's own cell
  down.p.inv.addBlock(PLANK);
  // The only face in reach is the top of the block underfoot, and the cell beside it is the body's
  // own.
  EXPECT_FALSE(placeBlock(down.p, down.world));
  test::TestMap map(24, 12, 24);
  map.ground(3).fill({10, 4, 9}, {14, 8, 9}, BRICK);
  Scene empty;
  empty.world = map.open();
  // The wall at z 9 is in reach, so only the empty stock refuses.
  EXPECT_FALSE(placeBlock(empty.p, empty.world));  // nothing carried
}

TEST(Items, EveryLifeStartsWithTheIssuedOrCarriedItems) {
  Inventory inv;
  inv.resetForLife();
  // A fresh life issues one medkit and one armour plate.
  EXPECT_EQ(inv.carriedItems(), (std::vector<ItemCount>{{"medkit", 1}, {"armor", 1}}));
  inv.setCarryStock("armor", 3);
  inv.collectItem("bucketWater");
  inv.addBlock(DIRT, 4);
  // The armour carry stock of 3 replaces the issued 1, while looted counts and blocks carry over.
  inv.resetForLife();
  EXPECT_EQ(inv.carriedItems(), (std::vector<ItemCount>{{"medkit", 1}, {"armor", 3}}));
  EXPECT_EQ(inv.lootedCount("bucketWater"), 1);  // what was found stays counted
  EXPECT_EQ(inv.blockCount(DIRT), 4);            // and the blocks stay
  EXPECT_EQ(inv.carryAtEnd(), (std::vector<ItemCount>{{"armor", 3}}));
}

TEST(Items, ChestDepositListsAndTakesBack) {
  Scene s;
  s.p.inv.collectItem("medkit", 2);
  s.p.inv.collectItem("flintSteel");
  s.p.setGearMask(static_cast<int>(GearPiece::chest) | static_cast<int>(GearPiece::legs));
  s.p.armor = 140;
  // Medkits are listed as "health", and each gear-mask bit as its own piece.
  EXPECT_EQ(depositOptions(s.p), (std::vector<ItemCount>{{"health", 2}, {"flintSteel", 1}, {"chestplate", 1},
                                                          {"legarmor", 1}}));
  EXPECT_TRUE(removeLoot(s.p, "health"));
  EXPECT_EQ(s.p.inv.itemCount("medkit"), 1);
  EXPECT_TRUE(removeLoot(s.p, "chestplate"));
  EXPECT_EQ(s.p.armor, 100);  // clipped to the cap without the plate
  // The chest piece is already gone; a shield never worn and an unknown name are refused the same
  // way.
  EXPECT_FALSE(removeLoot(s.p, "chestplate"));
  EXPECT_FALSE(removeLoot(s.p, "shield"));
  EXPECT_FALSE(removeLoot(s.p, "nonsense"));
}

}  // namespace
}  // namespace cf
