/*
 * Exercises NavMemory's per-cell notes. record adds penalty to a cell, tick ages every note, and
 * reward and invalidate take penalty away. markDeath writes Fatal notes around a world position.
 * The checks read the state back through cost, note, hopeless, fatalAt, size and stats.
 */
#include "ai/nav_memory.hpp"

#include <gtest/gtest.h>

#include "config/navigation.hpp"
#include "unit/world/test_map.hpp"

namespace cf {
namespace {

TEST(NavMemory, PenaltyFadesWithAgeAndIsForgottenAfterItsLifetime) {
  struct Case {
    double age;
    double cost;  // of a note recorded with 0.8
    bool kept;
  };
  // The cases fit a linear fade over a 75 s lifetime: 0.8 × (1 − 37.5 / 75) = 0.4 and 0.8 × (1 −
  // 60 / 75) = 0.16. At exactly 75 s the note costs nothing but is still kept; only past that is
  // it counted as forgotten.
  const Case cases[] = {{0, 0.8, true}, {37.5, 0.4, true}, {60, 0.16, true}, {75, 0, true}, {75.5, 0, false}};
  for (const Case& c : cases) {
    NavMemory memory;
    memory.record(NavKind::Blocked, 1, 2, 3, 0.8);
    memory.tick(c.age);
    EXPECT_NEAR(memory.cost(1, 2, 3), c.cost, 1e-9) << c.age;
    EXPECT_EQ(memory.size(), c.kept ? 1u : 0u) << c.age;
    EXPECT_EQ(memory.stats().forgotten, c.kept ? 0 : 1) << c.age;
  }
}

TEST(NavMemory, ThirdFailureMakesACellHopelessAndPenaltyIsCapped) {
  NavMemory memory;
  memory.record(NavKind::Blocked, 0, 4, 0);
  memory.record(NavKind::Blocked, 0, 4, 0);
  // Two default records add 0.34 each. The third brings the cost to 1.02 and marks the cell
  // hopeless.
  EXPECT_NEAR(memory.cost(0, 4, 0), 0.68, 1e-9);
  EXPECT_FALSE(memory.hopeless(0, 4, 0));
  memory.record(NavKind::Blocked, 0, 4, 0);
  EXPECT_NEAR(memory.cost(0, 4, 0), 1.02, 1e-9);
  EXPECT_TRUE(memory.hopeless(0, 4, 0));
  // Hits keep counting across kinds, while the note's kind follows the latest record.
  for (int i = 0; i < 5; ++i) memory.record(NavKind::Hazard, 0, 4, 0);
  EXPECT_DOUBLE_EQ(memory.cost(0, 4, 0), kNavMemory.penaltyCap);
  EXPECT_EQ(memory.note(0, 4, 0)->hits, 8);
  EXPECT_EQ(memory.note(0, 4, 0)->kind, NavKind::Hazard);
}

TEST(NavMemory, RewardLowersAndFinallyDropsANote) {
  NavMemory memory;
  memory.record(NavKind::Blocked, 0, 4, 0, 0.7);
  memory.tick(30);
  // The reward comes off the recorded 0.7, not off the faded value, and it restarts the note's
  // age.
  memory.reward(0, 4, 0, 0.2);
  // Renewed: the remaining 0.5 no longer carries the 30 s of fading.
  EXPECT_NEAR(memory.cost(0, 4, 0), 0.5, 1e-9);
  memory.reward(0, 4, 0);
  EXPECT_EQ(memory.size(), 0u);
  memory.reward(5, 5, 5);  // nothing to reward
  EXPECT_EQ(memory.size(), 0u);
}

TEST(NavMemory, EditClearsTheCellAndItsNeighboursAboveAndBelowButNotFatalNotes) {
  NavMemory memory;
  memory.record(NavKind::Blocked, 3, 4, 3);
  memory.record(NavKind::Hazard, 3, 5, 3);
  memory.record(NavKind::Blocked, 3, 3, 3);
  memory.record(NavKind::Blocked, 3, 6, 3);  // two above: untouched
  memory.record(NavKind::Fatal, 4, 4, 4);
  const CellPos edited[] = {{3, 4, 3}, {4, 4, 4}};
  // Three notes go: the edited cell and the cells one above and below it. The Fatal note at (4, 4,
  // 4) stays even though its cell was edited.
  memory.invalidateAll(edited);
  EXPECT_EQ(memory.cost(3, 4, 3), 0);
  EXPECT_EQ(memory.cost(3, 5, 3), 0);
  EXPECT_EQ(memory.cost(3, 3, 3), 0);
  EXPECT_GT(memory.cost(3, 6, 3), 0);
  EXPECT_TRUE(memory.fatalAt(4, 4, 4));
  EXPECT_EQ(memory.stats().invalidated, 3);
}

TEST(NavMemory, StaysWithinItsSizeBoundDroppingTheStalestNote) {
  NavMemory memory;
  const int extra = 40;
  for (int i = 0; i < kNavMemory.maxNotes + extra; ++i) {
    memory.record(NavKind::Blocked, i, 4, 0);
    memory.tick(0.01);
  }
  EXPECT_EQ(memory.size(), static_cast<std::size_t>(kNavMemory.maxNotes));
  // Each record is followed by a tick, so cell 0 is the stalest. The first 40 notes, cells 0 to
  // 39, are the ones evicted.
  EXPECT_FALSE(memory.note(extra - 1, 4, 0).has_value());
  EXPECT_TRUE(memory.note(extra, 4, 0).has_value());
  EXPECT_TRUE(memory.note(kNavMemory.maxNotes + extra - 1, 4, 0).has_value());

  // Where a body died is the last thing forgotten for room.
  NavMemory deaths;
  // This note is recorded first and aged longest, yet it survives eviction.
  deaths.record(NavKind::Fatal, -1, 4, 0, 1.6);
  for (int i = 0; i < kNavMemory.maxNotes + extra; ++i) {
    deaths.tick(0.01);
    deaths.record(NavKind::Blocked, i, 4, 0);
  }
  EXPECT_TRUE(deaths.fatalAt(-1, 4, 0));
}

TEST(NavMemory, DeathMarksTheGroundOrTheHeightOfTheFall) {
  // Ground at y = 3 except a shaft with no ground at all in column (8, 8).
  test::TestMap map(16, 12, 16);
  map.ground(3);
  map.fill({8, 0, 8}, {8, 3, 8}, AIR);
  const World world = map.open();

  NavMemory ground;
  markDeath(ground, world, 2.5, 2.5);
  // A death at (2.5, 2.5) marks cells 0 to 4 in x and z on the feet layer y = 4. It also puts a
  // Hazard on the ground cell under the centre, and the centre costs 1.2.
  EXPECT_TRUE(ground.fatalAt(0, 4, 0));
  EXPECT_TRUE(ground.fatalAt(4, 4, 4));
  EXPECT_FALSE(ground.fatalAt(5, 4, 5));
  EXPECT_EQ(ground.note(2, 3, 2)->kind, NavKind::Hazard);
  EXPECT_NEAR(ground.cost(2, 4, 2), 1.2, 1e-9);

  NavMemory shaft;
  markDeath(shaft, world, 8.5, 8.5);
  // The shaft's centre has no ground within a column; its neighbours' best ground is y = 3.
  EXPECT_TRUE(shaft.fatalAt(8, 3, 8));
  EXPECT_TRUE(shaft.fatalAt(8, 4, 8));
  EXPECT_NEAR(shaft.cost(8, 4, 8), 1.6, 1e-9);
  // Fatal notes outlast edits.
  shaft.invalidate(8, 4, 8);
  EXPECT_TRUE(shaft.fatalAt(8, 4, 8));
}

}  // namespace
}  // namespace cf
