/*
 * Checks damage and healing on a Player: fall damage by drop, the armour share of a hit, what a
 * hit records, which hits are ignored, regeneration timing, lava, burning, drowning, named
 * environmental deaths and the void. Still stands one body in a fixture world, steps it with a
 * FrozenInput and sums the envDamage of its steps. The hazard map puts lava, a pool and dry ground
 * in separate strips of x, so each test picks its hazard by its starting column.
 */
#include "game/health.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include "game/input/frozen_input.hpp"
#include "game/player.hpp"
#include "unit/world/test_map.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

using test::TestMap;

constexpr double kDt = 1.0 / 60;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A body standing still in a fixture world, stepped at 60 steps a second.
struct Still {
  // graceOver false leaves spawnGrace as the Player starts it, which the lava and landing tests
  // rely on.
  Still(World w, glm::dvec3 at, bool graceOver = true) : world(std::move(w)), p(1, "body", false, 0, at) {
    p.setDown(at);
    if (graceOver) p.spawnGrace = 0;
  }
  // Steps for `seconds`; returns the environmental damage taken.
  double run(double seconds) {
    double taken = 0;
    // lround gives a whole number of steps, e.g. 1.3 s is 78.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) taken += p.update(kDt, in, world).envDamage;
    return taken;
  }
  World world;
  Player p;
  FrozenInput in;
};

// Ground at 4, tall air above; lava over x 0..3, a 3-deep pool over x 8..11, dry elsewhere.
World hazardMap() {
  return TestMap(16, 80, 16)
      .ground(4)
      .fill({0, 5, 0}, {3, 5, 15}, LAVA)
      .fill({8, 5, 0}, {11, 7, 15}, WATER)
      .open();
}
// Each start has feet at 5, on ground at layer 4: lava over x 0..3, the pool over x 8..11, dry at
// x 13.
constexpr glm::dvec3 kInLava{1.5, 5, 5.5};
constexpr glm::dvec3 kInPool{9.5, 5, 5.5};
constexpr glm::dvec3 kDry{13.5, 5, 5.5};

// 3.5 m and less deal nothing, 10 m deals 58.5 and 60 m is capped at 400; leg armour gives 0.55 of
// that, 32.175 and 220. NaN and negative drops deal 0.
TEST(Health, FallDamageFollowsTheDrop) {
  const struct {
    double drop;
    bool legs;
    double damage;
  } cases[] = {
      {3.5, false, 0},     {3.4, false, 0}, {10, false, 58.5}, {60, false, 400}, {10, true, 32.175},
      {60, true, 220},     {kNaN, false, 0}, {-3, false, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(fallDamageFor(c.drop, c.legs), c.damage) << c.drop << " " << c.legs;
}

TEST(Health, ALandingDealsItsFallDamage) {
  const struct {
    const char* what;
    double drop;
    bool legs;
    glm::dvec3 column;
    bool graceOver;
    double damage;
  } cases[] = {
      {"3.5 m", 3.5, false, kDry, true, 0},
      // The fall is measured from the first airborne step, a few millimetres under the start.
      {"10 m", 10, false, kDry, true, 58.5},
      {"60 m: capped", 60, false, kDry, true, 400},
      {"10 m with leg armour", 10, true, kDry, true, 32.175},
      {"10 m into water", 10, false, kInPool, true, 0},
      {"10 m in the spawn grace", 10, false, kDry, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Still s(hazardMap(), c.column, c.graceOver);
    if (c.legs) s.p.setGearMask(static_cast<int>(GearPiece::legs));
    // The body is lifted by the drop; 300 steps (5 s) leave time to fall 60 m and land.
    // landingDrop is kept at its largest and is not compared for the pool column.
    s.p.carryTo(c.column + glm::dvec3(0, c.drop, 0));
    double damage = 0;
    double drop = 0;
    for (int i = 0; i < 300; ++i) {
      const BodyEvents e = s.p.update(kDt, s.in, s.world);
      damage += e.fallDamage;
      drop = std::max(drop, e.landingDrop);
    }
    EXPECT_NEAR(damage, c.damage, 0.1);
    // max keeps the expected health at 0 for the 400 fall.
    EXPECT_NEAR(s.p.health, std::max(0.0, 100 - c.damage), 0.1);
    if (c.column != kInPool) {
      EXPECT_NEAR(drop, c.drop, 0.02);
    }
  }
}

// Each case takes a 50 hit with armour set directly. Without a chest plate 100 armour loses 30 and
// health 20; a chest plate shifts that to 37.5 and 12.5; teflon wears armour by only 18. Ten
// armour is used up and health takes 40; with none health takes all 50. Flak does not change a
// rifle hit.
TEST(Health, ArmourTakesItsShareOfAHit) {
  const struct {
    const char* what;
    double armor;
    int gear;
    std::string_view attr;
    bool juggernaut;
    std::string_view weapon;
    double armorAfter;
    double healthAfter;
  } cases[] = {
      {"no chest plate", 100, 0, "", false, "rifle", 70, 80},
      {"chest plate", 100, static_cast<int>(GearPiece::chest), "", false, "rifle", 62.5, 87.5},
      {"teflon wears less", 100, 0, "teflon", false, "rifle", 82, 80},
      {"thin armour soaks what it holds", 10, 0, "", false, "rifle", 0, 60},
      {"no armour", 0, 0, "", false, "rifle", 0, 50},
      {"juggernaut in a blast", 100, 0, "", true, "explosion", 89.5, 93},
      {"flak in a blast", 100, 0, "flak", false, "explosion", 78.4, 85.6},
      {"flak against a bullet", 100, 0, "flak", false, "rifle", 70, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Player p(1, "body", false, 0, kDry);
    p.setGearMask(c.gear);
    const std::string_view attrs[] = {c.attr};
    p.setArmorPlates(0, 1, attrs);
    p.armor = c.armor;
    p.juggernaut = c.juggernaut;
    EXPECT_FALSE(p.takeDamage(50, std::nullopt, 7, c.weapon));
    EXPECT_NEAR(p.armor, c.armorAfter, 1e-9);
    EXPECT_NEAR(p.health, c.healthAfter, 1e-9);
  }
}

// A hit from (3, 0, 4) records its direction as (0.6, 0.8) on x and z, the attacker and weapon,
// sets damageStamp to 1 and hurtFlash to 0.4, and keeps the streak. A kill clamps health to 0 and
// ends the streak; a later hit on the dead returns false and keeps lastHitBy.
TEST(Health, AHitRecordsItsSourceAndAKillEndsTheStreak) {
  Player p(1, "body", false, 0, kDry);
  p.stats.streak = 4;
  EXPECT_FALSE(p.takeDamage(30, glm::dvec3(3, 0, 4), 101, "sniper"));
  ASSERT_TRUE(p.lastDamageDir.has_value());
  EXPECT_NEAR(p.lastDamageDir->x, 0.6, 1e-12);
  EXPECT_NEAR(p.lastDamageDir->z, 0.8, 1e-12);
  EXPECT_EQ(p.lastHitBy, 101);
  EXPECT_EQ(p.lastHitWeapon, "sniper");
  EXPECT_EQ(p.damageStamp, 1u);
  EXPECT_TRUE(p.hurtFrame);
  EXPECT_EQ(p.hurtFlash, 0.4);
  EXPECT_EQ(p.stats.streak, 4);

  EXPECT_TRUE(p.takeDamage(500, std::nullopt, 102, "knife"));
  EXPECT_FALSE(p.alive);
  EXPECT_EQ(p.health, 0);
  EXPECT_EQ(p.stats.streak, 0);
  EXPECT_EQ(p.envDeath, EnvCause::none);
  EXPECT_FALSE(p.takeDamage(10, std::nullopt, 103, "rifle"));  // the dead take nothing
  EXPECT_EQ(p.lastHitBy, 102);
}

// NaN, negative, infinite and zero amounts go to takeDamage, envHurt and ignite alike, and none
// may change health, armour, the hit record or burning.
TEST(Health, DamageThatIsNotAPositiveNumberChangesNothing) {
  for (double amount : {kNaN, -5.0, kInf, -kInf, 0.0}) {
    SCOPED_TRACE(amount);
    Player p(1, "body", false, 0, kDry);
    p.armor = 50;
    EXPECT_FALSE(p.takeDamage(amount, glm::dvec3(1, 0, 0), 9, "rifle"));
    EXPECT_FALSE(p.envHurt(amount, EnvCause::lava));
    p.ignite(amount);
    EXPECT_EQ(p.health, 100);
    EXPECT_EQ(p.armor, 50);
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.damageStamp, 0u);
    EXPECT_FALSE(p.hurtFrame);
    EXPECT_FALSE(p.lastHitBy.has_value());
    EXPECT_FALSE(p.lastDamageDir.has_value());
    EXPECT_EQ(p.burning, 0);
  }
}

// Here the spawn hold, spectating and withdraw block a weapon hit; spawnGrace alone does not.
TEST(Health, WeaponsCannotHurtTheHeldTheDeadOrSpectators) {
  const struct {
    const char* what;
    std::function<void(Player&)> prepare;
    bool hurt;
  } cases[] = {
      {"alive", [](Player&) {}, true},
      {"held at spawn", [](Player& p) { p.holdSpawn(1); }, false},
      {"in spawn grace only", [](Player& p) { p.spawnGrace = 1; }, true},
      {"spectating", [](Player& p) { p.startSpectating({5, 20, 5}, 0, 0); }, false},
      {"withdrawn", [](Player& p) { p.withdraw(); }, false},
  };
  for (const auto& c : cases) {
    Player p(1, "body", false, 0, kDry);
    c.prepare(p);
    const double before = p.health;
    p.takeDamage(10, std::nullopt, 5, "rifle");
    EXPECT_EQ(p.health < before, c.hurt) << c.what;
  }
}

// An 80 hit leaves 20. Nothing heals before 6 s; healing then jumps to 26 and adds 8 a second, so
// 6.5 s gives 30 and 9 s gives 50, and it stops at 70.
TEST(Health, RegenerationWaitsThenHealsToItsCap) {
  Still s(hazardMap(), kDry);
  s.p.takeDamage(80);
  ASSERT_EQ(s.p.health, 20);
  const struct {
    double at;  // s after the hit
    double health;
    double tolerance;  // one step of healing either way
    bool regenerating;
  } checkpoints[] = {
      {5.9, 20, 0, false},
      {6.5, 26 + 8 * 0.5, 0.15, true},
      {9, 26 + 8 * 3, 0.15, true},
      {12, 70, 0, false},
      {20, 70, 0, false},
  };
  double t = 0;
  for (const auto& c : checkpoints) {
    s.run(c.at - t);
    t = c.at;
    EXPECT_NEAR(s.p.health, c.health, c.tolerance) << "at " << c.at;
    EXPECT_EQ(s.p.regenerating(), c.regenerating) << "at " << c.at;
  }
}

// A 1 point hit at 7 s restarts the 6 s wait: 5.9 s later health is still healed − 1, and 0.3 s
// more gain over 6, the jump seen from 20 to 26.
TEST(Health, AHitRestartsTheWaitForRegeneration) {
  Still s(hazardMap(), kDry);
  s.p.takeDamage(80);
  s.run(7);
  const double healed = s.p.health;
  ASSERT_GT(healed, 26);
  s.p.takeDamage(1);
  s.run(5.9);
  EXPECT_EQ(s.p.health, healed - 1);
  s.run(0.3);
  EXPECT_GT(s.p.health, healed - 1 + 6);  // the first healing step gives its kick again
}

// With the grace on, 1.3 s in lava deal nothing and do not ignite, though hazardDps already reads
// 26. Tolerances of one step's damage allow for where the grace or burning ends inside a step.
TEST(Health, LavaIsHarmlessInTheSpawnGraceAndBurnsAfterIt) {
  Still s(hazardMap(), kInLava, false);
  EXPECT_EQ(s.run(1.3), 0);
  EXPECT_EQ(s.p.burning, 0);
  EXPECT_EQ(s.p.hazardDps, 26);
  // The grace ends at 1.4 s: from then on lava hurts at 26 per second and keeps the body alight.
  EXPECT_NEAR(s.run(0.7), 26 * 0.6, 26 * kDt + 1e-9);
  EXPECT_EQ(s.p.burning, 3.5);
  // Out of the lava the body burns for 3.5 s at 12 per second, then stops.
  s.p.setDown(kDry);
  EXPECT_NEAR(s.run(5), 3.5 * 12, 12 * kDt + 1e-9);
  EXPECT_EQ(s.p.burning, 0);
  EXPECT_EQ(s.run(1), 0);
  EXPECT_TRUE(s.p.alive);
}

// ignite(4) gives 4 s of burning at 12 a second; a plate with the fire attribute halves it to 2 s
// at 6 a second, 12 in all.
TEST(Health, FireArmourHalvesBurning) {
  const struct {
    const char* what;
    std::string_view attr;
    double seconds;
    double damage;
  } cases[] = {
      {"plain", "", 4, 4 * 12},
      {"fire attribute", "fire", 2, 2 * 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Still s(hazardMap(), kDry);
    const std::string_view attrs[] = {c.attr};
    s.p.setArmorPlates(0, 1, attrs);
    s.p.ignite(4);
    EXPECT_EQ(s.p.burning, c.seconds);
    EXPECT_NEAR(s.run(6), c.damage, 12 * kDt + 1e-9);
  }
}

TEST(Health, DrowningStartsAfterTwelveSecondsUnderWater) {
  const struct {
    double drownT;
    double dps;
  } rates[] = {{11.9, 0}, {12, 0}, {13, 5}, {20, 19}, {40, 22}};
  for (const auto& r : rates) EXPECT_DOUBLE_EQ(drownDps(r.drownT), r.dps) << r.drownT;

  // A 3 deep pool is deep enough to cover the eyes of a body standing on its floor.
  Still s(hazardMap(), kInPool);
  EXPECT_EQ(s.run(11.9), 0);
  EXPECT_TRUE(s.p.submerged);
  EXPECT_GT(s.run(2), 0);
  s.p.setDown(kDry);
  s.run(1);
  EXPECT_NEAR(s.p.drownT, 13.9 - 3, 1e-6);
}

// Each body starts at health 1 where its cause will reach it, or is set up by prepare, and steps
// up to 600 times until dead; the last event must carry died and the cause, and the cause's text
// maps back through envCauseFromText.
TEST(Health, EnvironmentalDeathsNameTheirCause) {
  const struct {
    std::string_view cause;
    glm::dvec3 at;
    std::function<void(Player&)> prepare;
  } cases[] = {
      {"LAVA", kInLava, [](Player&) {}},
      {"BURNED", kDry, [](Player& p) { p.ignite(4); }},
      {"DROWNED", kInPool, [](Player& p) { p.drownT = 13; }},
      {"FELL", kDry, [](Player& p) { p.carryTo(kDry + glm::dvec3(0, 10, 0)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cause);
    Still s(hazardMap(), c.at);
    s.p.health = 1;
    c.prepare(s.p);
    BodyEvents death;
    for (int i = 0; i < 600 && s.p.alive; ++i) death = s.p.update(kDt, s.in, s.world);
    EXPECT_TRUE(death.died);
    EXPECT_EQ(envCauseText(death.cause), c.cause);
    EXPECT_EQ(envCauseText(s.p.envDeath), c.cause);
    EXPECT_EQ(envCauseFromText(c.cause), s.p.envDeath);
  }
}

// −7.9 survives and −8.1 dies in the void; once dead, a second call returns false.
TEST(Health, ABodyBelowTheMapDiesInTheVoid) {
  Player p(1, "body", false, 0, {5, -7.9, 5});
  EXPECT_FALSE(p.dieInVoid());
  p.carryTo({5, -8.1, 5});
  EXPECT_TRUE(p.dieInVoid());
  EXPECT_EQ(envCauseText(p.envDeath), "THE VOID");
  EXPECT_FALSE(p.dieInVoid());  // once
}

// After withdraw, half a second of steps clears inWater, submerged, burning and drownT, and deathT
// counts that 0.5 s.
TEST(Health, ADeadBodyLetsGoOfWaterAndFire) {
  Still s(hazardMap(), kInPool);
  s.p.ignite(4);
  s.run(0.5);
  ASSERT_TRUE(s.p.inWater);
  s.p.withdraw();
  s.run(0.5);
  EXPECT_FALSE(s.p.inWater);
  EXPECT_FALSE(s.p.submerged);
  EXPECT_EQ(s.p.burning, 0);
  EXPECT_EQ(s.p.drownT, 0);
  EXPECT_NEAR(s.p.deathT, 0.5, 1e-9);
}

}  // namespace
}  // namespace cf
