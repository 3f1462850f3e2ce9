/*
 * Drives one Player through fixture worlds one 60 Hz step at a time and checks movement: stance
 * speeds, slides and their cool-down, a late jump off an edge, low ceilings, water, slime, hard
 * landings, the spawn hold, spectator flight, riding and the aim latch. Each test builds a Rig,
 * which owns the World, the Player, a VirtualInput and AimSettings. Actions set through hold stay
 * set until cleared. step calls in.update before Player::update. run repeats step and merges the
 * events, so a test can ask whether something happened anywhere in a span.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "game/input/virtual_input.hpp"
#include "game/player.hpp"
#include "unit/world/test_map.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

using test::TestMap;

// Step length shared by every Rig; run turns seconds into a count of such steps, so 1.5 s is 90
// steps.
constexpr double kDt = 1.0 / 60;
constexpr int kGround = 9;  // top layer of the fixture ground: feet stand at 10

// Gives BRICK a box in the top half of its cell only, so a brick row at kGround + 2 (y 11..12)
// leaves a ceiling at 11.5, 1.5 m above feet at 10.
constexpr BlockBox kUpperHalf[] = {{{0, 1}, {0.5, 1}, {0, 1}}};
// Copies the game's table and swaps only BRICK's boxes, so every other block keeps its real
// shapes.
BlockTable upperHalfBrick() {
  BlockTable t = kBlockTable;
  t[BRICK].boxes = kUpperHalf;
  return t;
}
// Built once for the whole run, because a Rig keeps only a pointer to the table it is given and
// the table must outlive it.
const BlockTable kUpperHalfBrick = upperHalfBrick();

// One body in a fixture world, driven by a code-fed input at 60 steps a second.
struct Rig {
  // Places the body at `at` and clears spawnGrace, so the grace after spawning plays no part in
  // these checks.
  Rig(World w, glm::dvec3 at, const BlockTable& table = kBlockTable)
      : world(std::move(w)), p(1, "body", false, 0, at), shapes(&table) {
    p.setDown(at);
    p.spawnGrace = 0;
  }
  // in.update runs first so actions changed by hold since the last step are read on this step; the
  // aim settings and the Rig's shape table go with every call.
  BodyEvents step() {
    in.update();
    return p.update(kDt, in, world, aim, *shapes);
  }
  // Steps for `seconds`; the result says whether each event happened in any of them.
  BodyEvents run(double seconds) {
    // Starts from default events; flags are OR-ed and envDamage summed, so a flag raised on one
    // step and cleared on the next still shows in the result.
    BodyEvents any;
    // lround rather than truncation, so a span such as 0.1 − 1/60 s, whose product with 60 can
    // fall a hair under 5, still gives 5 steps.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
      const BodyEvents e = step();
      any.jumped |= e.jumped;
      any.slideStarted |= e.slideStarted;
      any.landed |= e.landed;
      any.bounced |= e.bounced;
      any.envDamage += e.envDamage;
    }
    return any;
  }
  // Sets or clears each listed action; pass on = false to release them.
  void hold(std::initializer_list<ActionName> actions, bool on = true) {
    for (ActionName a : actions) in.set(a, on);
  }
  // Horizontal speed from x and z only, so falling or jumping does not change it.
  double groundSpeed() const { return std::hypot(p.body.vel.x, p.body.vel.z); }

  World world;
  Player p;
  VirtualInput in;
  AimSettings aim;
  const BlockTable* shapes;
};

// Flat ground topped at layer kGround; depth is the third TestMap size, which the landing test
// lowers to 16.
World flat(int depth = 40) { return TestMap(40, 24, depth).ground(kGround).open(); }

// Each case holds its actions for 1.5 s from rest, by which time the speed is expected within 1e-6
// of its target. Leg armour scales walk by 1.12 and sprint by 1.3 but leaves crouch at 2.2; aiming
// while sprinting walks at 4.4 × 0.55 = 2.42.
TEST(BodyMovement, GroundSpeedSettlesAtTheStanceSpeed) {
  const struct {
    const char* what;
    std::initializer_list<ActionName> held;
    bool legArmor;
    double speed;
  } cases[] = {
      {"walk", {ActionName::forward}, false, 4.4},
      {"sprint", {ActionName::forward, ActionName::sprint}, false, 7},
      {"crouch", {ActionName::forward, ActionName::crouch}, false, 2.2},
      {"walk, leg armour", {ActionName::forward}, true, 4.4 * 1.12},
      {"sprint, leg armour", {ActionName::forward, ActionName::sprint}, true, 7 * 1.3},
      {"crouch, leg armour", {ActionName::forward, ActionName::crouch}, true, 2.2},
      {"sprint while aiming walks slowed", {ActionName::forward, ActionName::sprint, ActionName::ads}, false,
       4.4 * 0.55},
      {"sidestep", {ActionName::left}, false, 4.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r(flat(), {20.5, kGround + 1, 36.5});
    // The mask has only the legs bit set.
    if (c.legArmor) r.p.setGearMask(static_cast<int>(GearPiece::legs));
    r.hold(c.held);
    r.run(1.5);
    EXPECT_NEAR(r.groundSpeed(), c.speed, 1e-6);
  }
}

// After 1 s of walking or sprinting a single crouch step decides: from sprint speed the body
// slides at height 0.9 and gains more than 8 m/s on that step, from walk speed it only crouches at
// height 1.2.
TEST(BodyMovement, CrouchAtSprintSpeedSlidesAndAtWalkSpeedOnlyCrouches) {
  const struct {
    const char* what;
    bool sprint;
    bool slides;
    double height;
  } cases[] = {
      {"sprint then crouch", true, true, 0.9},
      {"walk then crouch", false, false, 1.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r(flat(), {20.5, kGround + 1, 36.5});
    r.hold({ActionName::forward});
    if (c.sprint) r.hold({ActionName::sprint});
    r.run(1);
    const double before = r.groundSpeed();
    r.hold({ActionName::crouch});
    // One step is enough; the slide must start on the very step crouch is first held.
    const BodyEvents e = r.step();
    EXPECT_EQ(e.slideStarted, c.slides);
    EXPECT_EQ(r.p.sliding, c.slides);
    EXPECT_EQ(r.p.crouching, !c.slides);
    EXPECT_EQ(r.p.body.height, c.height);
    if (c.slides) {
      EXPECT_GT(r.groundSpeed(), before + 8);
    }
  }
}

// A slide held for 0.6 s has ended into a crouch with slideCooldown above 0; releasing crouch for
// 0.2 s and pressing it again inside that cool-down must not start another slide.
TEST(BodyMovement, ASlideEndsIntoACrouchAndCoolsDown) {
  Rig r(flat(), {20.5, kGround + 1, 36.5});
  r.hold({ActionName::forward, ActionName::sprint});
  r.run(1);
  r.hold({ActionName::crouch});
  r.run(0.6);
  EXPECT_FALSE(r.p.sliding);
  EXPECT_TRUE(r.p.crouching);
  EXPECT_GT(r.p.slideCooldown, 0);
  // Standing up and crouching again within the cool-down does not slide again.
  r.hold({ActionName::crouch}, false);
  r.run(0.2);
  r.hold({ActionName::crouch});
  EXPECT_FALSE(r.run(0.1).slideStarted);
}

// The body walks forward until onGround first goes false, then waits; a jump pressed 0.1 s after
// leaving the edge still jumps, one pressed after 0.2 s does not.
TEST(BodyMovement, AJumpIsAllowedShortlyAfterWalkingOffAnEdge) {
  const struct {
    double after;  // s after the body left the edge
    bool jumps;
  } cases[] = {{0.1, true}, {0.2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    // A 4 m high shelf over z ≥ 6; the body walks off its north edge.
    Rig r(TestMap(16, 24, 16).ground(kGround - 4).fill({0, kGround - 3, 6}, {15, kGround, 15}, STONE).open(),
          {5.5, kGround + 1, 8.5});
    r.hold({ActionName::forward});
    // guard caps the walk at 120 steps (2 s) so a map that never drops the body ends the loop and
    // the ASSERT reports it.
    int guard = 0;
    while (r.p.body.onGround && ++guard < 120) r.step();
    ASSERT_FALSE(r.p.body.onGround);
    // The step that left the edge already counts as one kDt; for 0.1 s this waits 5 more steps so
    // the jump step comes at 0.1 s.
    r.run(c.after - kDt);
    r.hold({ActionName::jump});
    // The jump may register on either of two steps; || skips the second step when the first
    // already jumped.
    EXPECT_EQ(r.step().jumped || r.step().jumped, c.jumps);
  }
}

// The roof row covers z 7..9 at layer kGround + 2; the body crouch-walks in from z 12.5 to 8.5 and
// then releases both keys. The crouching flag is expected to clear while the height stays 1.2 and
// the body stays within 0.3 m of z 8.5; it stands to 1.8 only after walking out past z 7 − 0.3.
TEST(BodyMovement, ABodyUnderALowCeilingStaysCrouchedUntilItLeaves) {
  const struct {
    const char* what;
    BlockId roof;
    const BlockTable* shapes;
  } cases[] = {
      {"1.5 m ceiling", BRICK, &kUpperHalfBrick},
      {"trapdoor plate at 1.75 m", TRAPDOOR, &kBlockTable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r(TestMap(16, 24, 20).ground(kGround).fill({0, kGround + 2, 7}, {15, kGround + 2, 9}, c.roof).open(),
          {5.5, kGround + 1, 12.5}, *c.shapes);
    r.hold({ActionName::forward, ActionName::crouch});
    int guard = 0;
    while (r.p.body.pos.z > 8.5 && ++guard < 600) r.step();
    r.hold({ActionName::forward, ActionName::crouch}, false);
    r.run(1);
    EXPECT_FALSE(r.p.crouching);
    EXPECT_EQ(r.p.body.height, 1.2);
    EXPECT_LE(r.p.eyeHeight(), r.p.body.height);
    EXPECT_NEAR(r.p.body.pos.z, 8.5, 0.3);  // stopped where it stood up, not shoved out
    r.hold({ActionName::forward});
    r.run(1);
    EXPECT_LT(r.p.body.pos.z, 7 - 0.3);
    EXPECT_EQ(r.p.body.height, 1.8);
  }
}

// fastestSink keeps the largest downward speed over 60 steps, expected to top out at 4.5. A jump
// must report jumped and leave vel.y at 5.2 less one step of 24 × 0.3 gravity: 5.2 − 0.12 = 5.08.
TEST(BodyMovement, WaterSlowsTheFallAndAJumpSwimsUp) {
  // Water from y = 5 to 12 over ground at 4; the body starts with its feet at 11.
  Rig r(TestMap(16, 24, 16).ground(4).fill({0, 5, 0}, {15, 12, 15}, WATER).open(), {5.5, 11, 5.5});
  r.p.carryTo({5.5, 11, 5.5});
  double fastestSink = 0;
  for (int i = 0; i < 60; ++i) {
    r.step();
    fastestSink = std::max(fastestSink, -r.p.body.vel.y);
  }
  EXPECT_TRUE(r.p.inWater);
  EXPECT_TRUE(r.p.submerged);
  EXPECT_NEAR(fastestSink, 4.5, 1e-9);
  r.hold({ActionName::jump});
  EXPECT_TRUE(r.step().jumped);
  EXPECT_NEAR(r.p.body.vel.y, 5.2 - 24 * 0.3 * kDt, 1e-9);
}

// Steps until the first bounce, at most 120. The bounce sets vel.y to 11.5 upward, leaves the body
// airborne and bounceFx at 0.2. Then 2 s of forward carry it off the pad past z 10 − 0.3 onto
// stone, and health stays 100 through the 10 m drop and the landing after it.
TEST(BodyMovement, SlimeBouncesAndBreaksTheFall) {
  // A 3 × 3 slime pad in stone ground; the body drops 10 m onto it, then drifts off the pad.
  Rig r(TestMap(16, 30, 16).ground(kGround).fill({4, kGround, 10}, {6, kGround, 12}, SLIME).open(),
        {5.5, kGround + 11, 11.5});
  r.p.carryTo({5.5, kGround + 11, 11.5});
  bool bounced = false;
  for (int i = 0; i < 120 && !bounced; ++i) bounced = r.step().bounced;
  ASSERT_TRUE(bounced);
  EXPECT_EQ(r.p.body.vel.y, 11.5);
  EXPECT_FALSE(r.p.body.onGround);
  EXPECT_EQ(r.p.bounceFx, 0.2);
  r.hold({ActionName::forward});
  r.run(2);
  EXPECT_TRUE(r.p.body.onGround);
  EXPECT_LT(r.p.body.pos.z, 10 - 0.3);
  EXPECT_EQ(r.p.health, 100);
}

// A 6 m fall with crouch held turns the landing into a slide; the same fall standing does not, and
// a 3 m crouched fall is too slow to.
TEST(BodyMovement, AHardCrouchedLandingBecomesASlide) {
  const struct {
    const char* what;
    double drop;
    bool crouch;
    bool slides;
  } cases[] = {
      {"6 m crouched", 6, true, true},
      {"6 m standing", 6, false, false},
      {"3 m crouched: too slow", 3, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r(flat(16), {5.5, kGround + 1 + c.drop, 5.5});
    r.p.carryTo({5.5, kGround + 1 + c.drop, 5.5});
    if (c.crouch) r.hold({ActionName::crouch});
    bool slid = false;
    // slid keeps only the last step's flag, which is the landing step, since the loop stops as
    // soon as onGround is true.
    for (int i = 0; i < 90 && !r.p.body.onGround; ++i) slid = r.step().slideStarted;
    EXPECT_TRUE(r.p.body.onGround);
    EXPECT_EQ(slid, c.slides);
    EXPECT_EQ(r.p.sliding, c.slides);
  }
}

// holdSpawn(1) freezes movement: after 0.5 s of forward, jump and crouch the position is unchanged
// and no crouch took effect, yet a look push of 0.5 has turned yaw to −0.5. After 0.6 s more the
// body is moving.
TEST(BodyMovement, SpawnHoldFreezesMovementButNotLook) {
  Rig r(flat(), {20.5, kGround + 1, 20.5});
  r.p.holdSpawn(1);
  r.hold({ActionName::forward, ActionName::jump, ActionName::crouch});
  r.in.pushLook(0.5, 0);
  r.run(0.5);
  EXPECT_EQ(r.p.body.pos, glm::dvec3(20.5, kGround + 1, 20.5));
  EXPECT_FALSE(r.p.crouching);
  EXPECT_DOUBLE_EQ(r.p.yaw, -0.5);
  r.run(0.6);
  EXPECT_GT(r.groundSpeed(), 0);
}

// The spectator starts at y 12, inside ground topped at layer 15, and flies through blocks. The
// cases give the speeds: 7 m in 0.5 s is 14 m/s, sprint 10.5 m in 0.25 s is 42 m/s, three times
// that, and jump rises 14 m in 1 s. Longer runs stop at z 2 and y 1.5, and health stays 100.
TEST(BodyMovement, SpectatorsFlyThroughBlocksWithinTheLimits) {
  const struct {
    const char* what;
    std::initializer_list<ActionName> held;
    double seconds;
    glm::dvec3 expected;
  } cases[] = {
      {"forward through stone", {ActionName::forward}, 0.5, {20.5, 12, 20.5 - 7}},
      {"sprint triples the speed", {ActionName::forward, ActionName::sprint}, 0.25, {20.5, 12, 20.5 - 10.5}},
      {"rises with jump", {ActionName::jump}, 1, {20.5, 26, 20.5}},
      {"stops at the north limit", {ActionName::forward, ActionName::sprint}, 2, {20.5, 12, 2}},
      {"stops at the floor limit", {ActionName::crouch}, 2, {20.5, 1.5, 20.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r(TestMap(40, 24, 40).ground(15).open(), {20.5, 12, 20.5});
    ASSERT_TRUE(r.p.startSpectating({20.5, 12, 20.5}, 0, 0));
    r.hold(c.held);
    r.run(c.seconds);
    EXPECT_NEAR(r.p.body.pos.x, c.expected.x, 1e-9);
    EXPECT_NEAR(r.p.body.pos.y, c.expected.y, 1e-9);
    EXPECT_NEAR(r.p.body.pos.z, c.expected.z, 1e-9);
    EXPECT_EQ(r.p.health, 100);
  }
}

// While riding is set, held movement goes to rideInput and the body's own velocity is zeroed; the
// first step after riding is reset clears rideInput.
TEST(BodyMovement, ARiderHandsItsDriveToTheVehicle) {
  Rig r(flat(), {20.5, kGround + 1, 20.5});
  r.p.riding = 7;
  r.p.body.vel = {3, 0, 3};
  r.hold({ActionName::forward, ActionName::right});
  r.step();
  ASSERT_TRUE(r.p.rideInput.has_value());
  EXPECT_TRUE(r.p.rideInput->forward);
  EXPECT_FALSE(r.p.rideInput->back);
  EXPECT_DOUBLE_EQ(r.p.rideInput->mx, 1);   // facing −z, right is +x
  EXPECT_DOUBLE_EQ(r.p.rideInput->mz, -1);  // and forward is −z
  EXPECT_EQ(r.p.body.vel, glm::dvec3(0));
  r.p.riding.reset();
  r.step();
  EXPECT_FALSE(r.p.rideInput.has_value());
}

// One step with the action held, then release and 1 s of steps. With adsToggle off a released ads
// ends aiming, with it on a tap latches, and aimToggle latches either way; adsBlend should by then
// be within 1e-3 of 1 or 0.
TEST(BodyMovement, AimLatchFollowsTheToggleSetting) {
  const struct {
    const char* what;
    bool toggleSetting;
    ActionName tapped;
    bool aimingAfterRelease;
  } cases[] = {
      {"hold setting: released aim ends", false, ActionName::ads, false},
      {"toggle setting: a tap latches", true, ActionName::ads, true},
      {"aim toggle latches whatever the setting", false, ActionName::aimToggle, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r(flat(), {20.5, kGround + 1, 20.5});
    r.aim.adsToggle = c.toggleSetting;
    r.hold({c.tapped});
    r.step();
    r.hold({c.tapped}, false);
    r.run(1);
    EXPECT_EQ(r.p.ads, c.aimingAfterRelease);
    EXPECT_NEAR(r.p.adsBlend, c.aimingAfterRelease ? 1 : 0, 1e-3);
  }
}

}  // namespace
}  // namespace cf
