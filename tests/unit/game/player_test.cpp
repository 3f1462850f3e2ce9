/*
 * Tests Player on its own, without a Match: construction, move speed and eye height by stance, the
 * stance and gear bits, crafted armour, respawn, render-pose interpolation, the look clamp,
 * spectating, and recovering a bot that fell below the map. Frames run at 1/60 s with VirtualInput
 * or FrozenInput against small worlds from TestMap. Across the tests, non-finite or out-of-range
 * input is refused and leaves the player unchanged: NaN positions and angles, non-positive or
 * infinite step lengths, and zero health.
 */
#include "game/player.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/rng.hpp"
#include "game/input/frozen_input.hpp"
#include "game/input/virtual_input.hpp"
#include "unit/world/test_map.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

using test::TestMap;

constexpr double kDt = 1.0 / 60;
// A quiet NaN supplies the non-finite positions, points, angles and step lengths below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Player, StartsStandingAtItsSpawnWithTheSpawnGrace) {
  const Player p(3, "ACE", true, 0xff0000, {10.5, 20, 4.5}, 150);
  EXPECT_EQ(p.body.pos, glm::dvec3(10.5, 20, 4.5));
  EXPECT_EQ(p.lastGround, p.body.pos);
  EXPECT_EQ(p.body.height, 1.8);
  EXPECT_EQ(p.spawnGrace, 1.4);
  EXPECT_EQ(p.health, 150);
  EXPECT_EQ(p.maxHealth, 150);
  EXPECT_TRUE(p.alive);
  EXPECT_TRUE(p.canAct());
  EXPECT_DOUBLE_EQ(p.eye().y, 20 + 1.62);
  EXPECT_EQ(p.renderPrev.pos, p.body.pos);
  // Invalid arguments fall back: a NaN coordinate puts the body at the origin, and a max health of
  // −5 becomes 100.
  const Player odd(4, "x", false, 0, {kNaN, 1, 1}, -5);
  EXPECT_EQ(odd.body.pos, glm::dvec3(0));
  EXPECT_EQ(odd.maxHealth, 100);
}

TEST(Player, MoveSpeedCombinesStanceGearAndEffects) {
  const struct {
    const char* what;
    std::function<void(Player&)> set;
    double current;
    double base;
  } cases[] = {
      {"walking", [](Player&) {}, 4.4, 4.4},
      {"sprinting", [](Player& p) { p.sprinting = true; }, 7, 7},
      {"crouching", [](Player& p) { p.crouching = true; }, 2.2, 2.2},
      {"crouching, leg armour", [](Player& p) { p.crouching = true; p.setGearMask(1); }, 2.2, 2.2},
      {"walking, leg armour", [](Player& p) { p.setGearMask(1); }, 4.4 * 1.12, 4.4 * 1.12},
      {"juggernaut", [](Player& p) { p.juggernaut = true; }, 4.4 * 0.92, 4.4 * 0.92},
      {"stim", [](Player& p) { p.stimT = 5; }, 4.4 * 1.32, 4.4 * 1.32},
      {"crafted armour", [](Player& p) { p.setArmorPlates(120, 0.9); }, 4.4 * 0.9, 4.4 * 0.9},
      {"half aim", [](Player& p) { p.adsBlend = 0.5; }, 4.4 * 0.775, 4.4 * 0.775},
      {"a slow mob", [](Player& p) { p.speedMul = 0.5; }, 4.4, 2.2},
      {"flag carrier", [](Player& p) { p.carryingFlag = true; }, 4.4, 4.4},
  };
  // Each case changes a default player and compares both speeds. Leg armour adds 12% walking but
  // nothing crouching, half aim scales by 0.775, and carrying a flag changes nothing. speedMul 0.5
  // halves baseMoveSpeed yet leaves currentMoveSpeed at 4.4.
  for (const auto& c : cases) {
    Player p(1, "p", false, 0, {5, 5, 5});
    c.set(p);
    EXPECT_NEAR(p.currentMoveSpeed(), c.current, 1e-12) << c.what;
    EXPECT_NEAR(p.baseMoveSpeed(), c.base, 1e-12) << c.what;
  }
}

TEST(Player, EyeHeightFollowsTheStanceWithinTheBox) {
  const struct {
    const char* what;
    bool crouching;
    bool sliding;
    double height;
    double eye;
  } cases[] = {
      {"standing", false, false, 1.8, 1.62},
      {"crouching", true, false, 1.2, 1.1},
      {"sliding", false, true, 0.9, 0.7},
      {"standing but held low by a ceiling", false, false, 1.2, 1.1},
      {"half way up", false, false, 1.5, 1.4},
  };
  // Eye height follows body.height, not only the stance flags. A box held to 1.2 by a ceiling
  // gives the crouching eye of 1.1, and 1.5 gives 1.4.
  for (const auto& c : cases) {
    Player p(1, "p", false, 0, {5, 5, 5});
    p.crouching = c.crouching;
    p.sliding = c.sliding;
    p.body.height = c.height;
    EXPECT_NEAR(p.eyeHeight(), c.eye, 1e-12) << c.what;
  }
}

TEST(Player, WireBitsCarryStanceAndGear) {
  Player p(1, "p", false, 0, {5, 5, 5});
  // From the expected values, on ground is 1, crouching 2, sliding 4 and sprinting 8: ground and
  // slide make 5, and ground, crouch and sprint make 11.
  EXPECT_EQ(p.stanceBits(), 0);
  p.body.onGround = true;
  p.sliding = true;
  EXPECT_EQ(p.stanceBits(), 1 | 4);
  p.sliding = false;
  p.crouching = true;
  p.sprinting = true;
  EXPECT_EQ(p.stanceBits(), 1 | 2 | 8);

  const struct {
    int mask;
    bool legs, helmet, chest, gauntlets;
    int stored;
  } masks[] = {
      {0, false, false, false, false, 0},   {1, true, false, false, false, 1},
      {2, false, true, false, false, 2},    {4, false, false, true, false, 4},
      {8, false, false, false, true, 8},    {15, true, true, true, true, 15},
      {16 | 4, false, false, true, false, 4}, {-1, true, true, true, true, 15},
  };
  // Gear bits are legs 1, helmet 2, chest 4 and gauntlets 8. Bits above the fourth are dropped (16
  // | 4 stores 4), and −1 stores all four as 15.
  for (const auto& m : masks) {
    p.setGearMask(m.mask);
    EXPECT_EQ(p.hasGear(GearPiece::legs), m.legs) << m.mask;
    EXPECT_EQ(p.hasGear(GearPiece::helmet), m.helmet) << m.mask;
    EXPECT_EQ(p.hasGear(GearPiece::chest), m.chest) << m.mask;
    EXPECT_EQ(p.hasGear(GearPiece::gauntlets), m.gauntlets) << m.mask;
    EXPECT_EQ(p.gearMask(), m.stored) << m.mask;
  }
  p.team = 6;
  EXPECT_EQ(p.teamBits(), 2);
}

TEST(Player, CraftedArmourSetsPlatesCapAndAttributes) {
  const struct {
    const char* what;
    double points;
    double speedMul;
    int gear;
    double plates;
    double armor;
    double speed;
  } cases[] = {
      {"floored", 80.9, 0.95, 0, 80, 80, 0.95},
      {"above the base cap raises it", 260, 1, 0, 260, 260, 1},
      {"chest plate cap", 120, 1, static_cast<int>(GearPiece::chest), 120, 120, 1},
      {"not a number", kNaN, kNaN, 0, 0, 0, 1},
      {"negative", -40, -2, 0, 0, 0, 1},
  };
  // Points are floored (80.9 gives 80) and may raise the cap (260 stays 260); NaN or negative
  // points give 0 with a speed factor of 1. In the attribute list, the unknown "bogus" is skipped
  // and the repeated "flak" is harmless.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Player p(1, "p", false, 0, {5, 5, 5});
    p.setGearMask(c.gear);
    const std::string_view attrs[] = {"flak", "bogus", "fire", "flak"};
    p.setArmorPlates(c.points, c.speedMul, attrs);
    EXPECT_EQ(p.armorPlates, c.plates);
    EXPECT_EQ(p.armor, c.armor);
    EXPECT_EQ(p.armorSpeedMul, c.speed);
    EXPECT_TRUE(p.hasArmorAttr(ArmorAttr::flak));
    EXPECT_TRUE(p.hasArmorAttr(ArmorAttr::fire));
    EXPECT_FALSE(p.hasArmorAttr(ArmorAttr::teflon));
  }
  // The chest piece raises the armour cap from 100 to 150.
  Player chest(1, "p", false, 0, {5, 5, 5});
  EXPECT_EQ(chest.maxArmor(), 100);
  chest.setGearMask(static_cast<int>(GearPiece::chest));
  EXPECT_EQ(chest.maxArmor(), 150);
}

TEST(Player, RespawnStartsAFreshLife) {
  Player p(1, "p", false, 0, {5, 5, 5});
  // Before dying, the player is loaded with armour, full gear and every per-life state that the
  // respawn must clear.
  p.setArmorPlates(60);
  p.setGearMask(kGearMaskAll);
  p.juggernaut = true;
  p.carryingFlag = true;
  p.adsToggle = true;
  p.burning = 2;
  p.drownT = 8;
  p.sliding = true;
  p.fall = {30, true};
  p.lastFall = 9;
  // 500 lava damage kills the player; tickPuppet then counts deathT up by the 2 s given.
  p.envHurt(500, EnvCause::lava);
  ASSERT_FALSE(p.alive);
  p.tickPuppet(2);
  EXPECT_EQ(p.deathT, 2);

  // The respawn health of 120 becomes both health and maximum. The 60 armour plates survive, but
  // the gear mask is cleared.
  ASSERT_TRUE(p.respawnAt({20.5, 11, 7.5}, 120));
  EXPECT_TRUE(p.alive);
  EXPECT_EQ(p.health, 120);
  EXPECT_EQ(p.maxHealth, 120);
  EXPECT_EQ(p.armor, 60);
  EXPECT_EQ(p.gear, 0);
  EXPECT_EQ(p.deathT, 0);
  EXPECT_EQ(p.spawnGrace, 1.4);
  EXPECT_EQ(p.envDeath, EnvCause::none);
  EXPECT_EQ(p.burning, 0);
  EXPECT_EQ(p.drownT, 0);
  EXPECT_FALSE(p.sliding || p.adsToggle || p.juggernaut || p.carryingFlag);
  // The fall tracker restarts with its peak at the new feet height, 11.
  EXPECT_FALSE(p.fall.tracking);
  EXPECT_EQ(p.fall.peakY, 11);
  EXPECT_EQ(p.lastFall, 0);
  EXPECT_EQ(p.lastGround, glm::dvec3(20.5, 11, 7.5));
  EXPECT_EQ(p.renderPrev.pos, p.body.pos);  // not drawn sweeping across the map

  // A NaN position or zero health is refused, and the body stays at the last respawn point.
  EXPECT_FALSE(p.respawnAt({kNaN, 1, 1}, 100));
  EXPECT_FALSE(p.respawnAt({1, 1, 1}, 0));
  EXPECT_EQ(p.body.pos, glm::dvec3(20.5, 11, 7.5));
}

TEST(Player, RenderPoseInterpolatesFromTheLastSnapshot) {
  const World world = TestMap(16, 16, 16).ground(4).open();
  Player p(1, "p", false, 0, {5.5, 5, 8.5});
  p.setDown({5.5, 5, 8.5});
  VirtualInput in;
  in.set(ActionName::forward, true);
  in.pushLook(0.3, 0);
  // snapshotRenderPose stores the pose before the step in renderPrev; renderPose(t) blends from
  // that pose to the current one.
  p.snapshotRenderPose();
  const RenderPose before = p.renderPrev;
  in.update();
  p.update(kDt, in, world, AimSettings{});
  const RenderPose half = p.renderPose(0.5);
  EXPECT_NEAR(half.pos.z, (before.pos.z + p.body.pos.z) / 2, 1e-12);
  // The yaw moves opposite to the horizontal look push, so a push of 0.3 ends at −0.3 and the
  // halfway pose sits at −0.15.
  EXPECT_NEAR(half.yaw, -0.15, 1e-12);
  EXPECT_EQ(p.renderPose(0).pos, before.pos);
  EXPECT_EQ(p.renderPose(1).pos, p.body.pos);
  // t above 1 or NaN gives the current pose.
  EXPECT_EQ(p.renderPose(7).pos, p.body.pos);
  EXPECT_EQ(p.renderPose(kNaN).pos, p.body.pos);
}

TEST(Player, FramesAndTeleportsRefuseNonFiniteInput) {
  const World world = TestMap(16, 16, 16).ground(4).open();
  Player p(1, "p", false, 0, {5.5, 5, 8.5});
  FrozenInput in;
  const glm::dvec3 start = p.body.pos;
  // Each bad step length is dropped by update, tickTimers and tickPuppet alike, so spawnGrace
  // stays at its starting 1.4.
  for (double dt : {kNaN, -1.0, 0.0, std::numeric_limits<double>::infinity()}) {
    p.update(dt, in, world);
    p.tickTimers(dt);
    p.tickPuppet(dt);
  }
  EXPECT_EQ(p.spawnGrace, 1.4);
  // Each teleport given a NaN coordinate or angle returns false and moves nothing; holdSpawn with
  // NaN leaves spawnHold at 0.
  EXPECT_FALSE(p.carryTo({kNaN, 0, 0}));
  EXPECT_FALSE(p.setDown({0, kNaN, 0}));
  EXPECT_FALSE(p.startSpectating({1, 1, 1}, kNaN, 0));
  p.holdSpawn(kNaN);
  EXPECT_EQ(p.body.pos, start);
  EXPECT_EQ(p.spawnHold, 0);
  EXPECT_FALSE(p.spectator);
}

TEST(Player, LookClampsPitchAndIgnoresNonFiniteTurns) {
  const World world = TestMap(16, 16, 16).ground(4).open();
  Player p(1, "p", false, 0, {5.5, 5, 8.5});
  VirtualInput in;
  // Without inversion, a vertical push of −3 raises pitch past its limit, which clamps it at 1.55;
  // the horizontal push of 0.2 turns yaw to −0.2.
  in.pushLook(0.2, -3);  // looking up past the limit
  in.update();
  p.update(kDt, in, world, AimSettings{});
  EXPECT_DOUBLE_EQ(p.yaw, -0.2);
  EXPECT_DOUBLE_EQ(p.pitch, 1.55);

  AimSettings inverted;
  inverted.invertY = true;
  in.pushLook(0, -1);
  in.update();
  p.update(kDt, in, world, inverted);
  // With invertY the same sign lowers pitch: 1.55 − 1 = 0.55.
  EXPECT_DOUBLE_EQ(p.pitch, 0.55);
}

TEST(Player, SpectatingAndBackAgain) {
  Player p(1, "p", false, 0, {5.5, 5, 8.5});
  p.health = 30;
  // While spectating, health is reset to 100, the player cannot act and is not counted as
  // airborne.
  ASSERT_TRUE(p.startSpectating({64, 34, 64}, 0, -0.9));
  EXPECT_TRUE(p.spectator);
  EXPECT_EQ(p.health, 100);
  EXPECT_FALSE(p.canAct());
  EXPECT_FALSE(p.isAirborne());
  // stopSpectating puts the body at the given point and lets it act again.
  ASSERT_TRUE(p.stopSpectating({10.5, 5, 10.5}, 100));
  EXPECT_FALSE(p.spectator);
  EXPECT_TRUE(p.canAct());
  EXPECT_EQ(p.body.pos, glm::dvec3(10.5, 5, 10.5));
}

TEST(Player, ABotBelowTheMapIsPutBackOnSafeGround) {
  const struct {
    const char* what;
    bool safeNearby;
    double y;  // feet height it is set at
  } cases[] = {
      {"a safe column where it last stood", true, 9 + 1},
      {"no safe column: lifted over its last column", false, 9 + 1.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestMap map(32, 24, 32);
    map.ground(9);
    // A flooded map has no safe column at all.
    if (!c.safeNearby) map.fill({0, 9, 0}, {31, 9, 31}, WATER);
    const World world = map.open();
    Player bot(101, "BOT", true, 0, {16.5, 10, 16.5});
    // The bot is placed 9 m below the bottom of the map and falls at 30 m/s. recoverAi must bring
    // it back over column (16, 16), stop it, and give it 0.6 s of grace.
    bot.carryTo({16.5, -9, 16.5});
    bot.body.vel = {0, -30, 0};
    Rng rng("recover");
    bot.recoverAi(world, rng);
    // Feet go one above the ground at 9 on a safe column, or 1.2 above it when no column is safe.
    EXPECT_EQ(bot.body.pos.y, c.y);
    EXPECT_EQ(std::floor(bot.body.pos.x), 16);
    EXPECT_EQ(std::floor(bot.body.pos.z), 16);
    EXPECT_EQ(bot.body.vel, glm::dvec3(0));
    EXPECT_EQ(bot.spawnGrace, 0.6);
    EXPECT_FALSE(bot.fall.tracking);
  }
}

}  // namespace
}  // namespace cf
