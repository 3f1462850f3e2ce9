/*
 * Checks body physics both directly through stepBody, boxOverlaps and unstick and through
 * Player::update: low ledges are climbed and taller ones stop the body flush, overlap counts block
 * boxes rather than whole cells, landings and head hits are reported once, unstick frees a buried
 * body, and non-finite or non-positive input leaves a body unchanged. A copy of the block table
 * with half-height PLANK and BRICK lets ledges and ceilings sit between whole cells.
 */
#include "game/body_physics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/input/virtual_input.hpp"
#include "game/player.hpp"
#include "unit/world/test_map.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

using test::TestMap;

constexpr double kDt = 1.0 / 60;
constexpr int kGround = 9;  // top layer of the fixture ground: feet stand at 10
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Half-height shapes no block of the game has, so ledges and ceilings of any height can be built.
constexpr BlockBox kLowerHalf[] = {{{0, 1}, {0, 0.5}, {0, 1}}};
constexpr BlockBox kUpperHalf[] = {{{0, 1}, {0.5, 1}, {0, 1}}};

// Gives PLANK the lower half and BRICK the upper half and leaves every other block as the game has
// it.
BlockTable halfSlabShapes() {
  BlockTable t = kBlockTable;
  t[PLANK].boxes = kLowerHalf;
  t[BRICK].boxes = kUpperHalf;
  return t;
}
// Kept for the whole run because the cases below hold a pointer to it.
const BlockTable kHalfSlabs = halfSlabShapes();

// The chain's result is moved into the returned TestMap; callers go on adding blocks and then call
// open.
TestMap flatMap() { return std::move(TestMap(16, 24, 16).ground(kGround)); }

// Walks a fresh body forward (toward −z) from z = 8.5 for `seconds`.
Player walkForward(const World& world, double seconds, const BlockTable& shapes) {
  Player p(1, "walker", false, 0, {5.5, kGround + 1, 8.5});
  // Set by hand since no setDown is made here; the walk starts with feet at 10 and z 8.5.
  p.body.onGround = true;
  VirtualInput in;
  in.set(ActionName::forward, true);
  // Truncates seconds * 60, so 1.5 s is 90 steps.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
    in.update();
    p.update(kDt, in, world, AimSettings{}, shapes);
  }
  return p;
}

TEST(BodyPhysics, LedgesBelowTheStepHeightAreClimbedAndTallerOnesStopTheBodyFlush) {
  const struct {
    const char* what;
    BlockId ledge;
    const BlockTable* shapes;
    bool climbs;
    double stopZ;  // where a stopped body's centre rests
    double feetY;
  } cases[] = {
      {"half slab (0.5 m)", PLANK, &kHalfSlabs, true, 0, kGround + 1.5},
      {"whole block (1 m)", STONE, &kBlockTable, false, 6 + 0.3 + 0.001, kGround + 1},
      // Its main box is inset 0.04 from the cell and 0.86 tall: stopped at the box, not the cell.
      {"slime tnt (0.86 m)", SLIME_TNT, &kBlockTable, false, 6 - 0.04 + 0.3 + 0.001, kGround + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const World world = flatMap().fill({0, kGround + 1, 0}, {15, kGround + 1, 5}, c.ledge).open();
    const Player p = walkForward(world, 1.5, *c.shapes);
    EXPECT_DOUBLE_EQ(p.body.pos.y, c.feetY);
    EXPECT_TRUE(p.body.onGround);
    if (c.climbs) {
      EXPECT_LT(p.body.pos.z, 5);
    } else {
      EXPECT_NEAR(p.body.pos.z, c.stopZ, 1e-9);
      EXPECT_EQ(p.body.vel.z, 0);
    }
  }
}

// Touching a face counts: 7.7 + 0.3 reaches the stone at 8, while 7.699 leaves 0.001 and is clear,
// and sinking 0.002 into the ground overlaps. The torch and trapdoor cases show only the block's
// boxes count, not its whole cell; the off-map and NaN places report no overlap.
TEST(BodyPhysics, OverlapFollowsTheCellRuleAndSubBoxes) {
  const World world = flatMap()
                          .put(8, kGround + 1, 8, STONE)
                          .put(4, kGround + 1, 4, TORCH)
                          .put(4, kGround + 3, 8, TRAPDOOR)
                          .open();
  const struct {
    const char* what;
    double x, y, z, h;
    bool overlaps;
  } cases[] = {
      {"standing on the ground", 2.5, kGround + 1, 2.5, 1.8, false},
      {"a hair into the ground", 2.5, kGround + 0.998, 2.5, 1.8, true},
      {"face touching a block counts", 7.7, kGround + 1, 8.5, 1.8, true},
      {"flush at the margin is clear", 7.699, kGround + 1, 8.5, 1.8, false},
      {"inside the torch cell beside its post", 4.0, kGround + 1, 4.5, 1.8, false},
      {"against the torch post", 4.2, kGround + 1, 4.5, 1.8, true},
      {"under a trapdoor's plate, crouched low", 4.5, kGround + 1, 8.5, 2.7, false},
      {"head in a trapdoor's plate", 4.5, kGround + 1, 8.5, 2.8, true},
      {"outside the map", -5, kGround + 1, 2.5, 1.8, false},
      {"not a finite place", kNaN, kGround + 1, 2.5, 1.8, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(boxOverlaps(world, c.x, c.y, c.z, c.h), c.overlaps) << c.what;
  }
}

// A fall from 1.1 m must land exactly once in 60 steps and rest at feet 10. A jump at 8.6 m/s
// under a stone roof at layer 13 stops with the head 0.001 under it, at 13 − 1.8 − 0.001, and
// vel.y zeroed.
TEST(BodyPhysics, FallingLandsOnTheTopAndJumpingStopsUnderTheCeiling) {
  const World world = flatMap().fill({0, kGround + 4, 0}, {15, kGround + 4, 15}, STONE).open();
  Body falling{{3.5, kGround + 2.1, 3.5}, glm::dvec3(0), false, 1.8};
  int landings = 0;
  for (int i = 0; i < 60; ++i) landings += stepBody(falling, world, kDt, 1, 55).landed ? 1 : 0;
  EXPECT_EQ(landings, 1);
  EXPECT_DOUBLE_EQ(falling.pos.y, kGround + 1);
  EXPECT_TRUE(falling.onGround);

  Body jumping{{3.5, kGround + 1, 3.5}, {0, 8.6, 0}, true, 1.8};
  bool hitHead = false;
  for (int i = 0; i < 30 && !hitHead; ++i) hitHead = stepBody(jumping, world, kDt, 1, 55).hitHead;
  EXPECT_TRUE(hitHead);
  EXPECT_NEAR(jumping.pos.y, kGround + 4 - 1.8 - 0.001, 1e-9);
  EXPECT_EQ(jumping.vel.y, 0);
}

// A stone pillar in the body's own column buries its feet at 10.2. With up to four cells the body
// is lifted onto the top; with five it moves one cell along +x instead. Each time it ends clear,
// off the ground and with vel.y not negative, the −3 gone.
TEST(BodyPhysics, UnstickLiftsOrMovesSideways) {
  const struct {
    const char* what;
    int pillarTop;  // solid cells at the body's column from the ground up to here
    glm::dvec3 expected;
  } cases[] = {
      {"one cell buried: lifted onto it", kGround + 1, {3.5, kGround + 2, 3.5}},
      {"four cells buried: lifted four", kGround + 4, {3.5, kGround + 5, 3.5}},
      {"five cells buried: beside it", kGround + 5, {4.5, kGround + 1, 3.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const World world = flatMap().fill({3, kGround + 1, 3}, {3, c.pillarTop, 3}, STONE).open();
    Body b{{3.5, kGround + 1.2, 3.5}, {1, -3, 0}, true, 1.8};
    EXPECT_TRUE(unstick(b, world));
    EXPECT_EQ(b.pos, c.expected);
    EXPECT_FALSE(b.onGround);
    EXPECT_GE(b.vel.y, 0);
    EXPECT_FALSE(boxOverlaps(world, b.pos.x, b.pos.y, b.pos.z, b.height));
  }
}

// A step of NaN, infinity, zero or negative length leaves position and velocity as they were; a
// body at a NaN x keeps its velocity and reports no event.
TEST(BodyPhysics, NonFiniteStepOrPlaceChangesNothing) {
  const World world = flatMap().open();
  const Body start{{3.5, kGround + 3, 3.5}, {1, 0, 0}, false, 1.8};
  for (double dt : {kNaN, kInf, 0.0, -kDt}) {
    Body b = start;
    stepBody(b, world, dt, 1, 55);
    EXPECT_EQ(b.pos, start.pos) << dt;
    EXPECT_EQ(b.vel, start.vel) << dt;
  }
  Body lost{{kNaN, kGround + 3, 3.5}, {1, 0, 0}, false, 1.8};
  const PhysicsResult r = stepBody(lost, world, kDt, 1, 55);
  EXPECT_EQ(lost.vel, glm::dvec3(1, 0, 0));
  EXPECT_FALSE(r.landed || r.hitWall || r.hitHead || r.unstuck);
}

}  // namespace
}  // namespace cf
