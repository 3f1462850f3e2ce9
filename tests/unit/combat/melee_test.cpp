/*
 * Checks resolveMelee, which picks at most one target for a swing from an eye along a direction,
 * and meleeReach, which gives how far a row reaches. A target counts when its eye is within reach
 * and inside the swing's cone. The nearest such target is struck, in the torso, and one facing
 * away from the attacker takes a backstab. Damage comes from the knife, sword and greatsword rows.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "combat/melee.hpp"
#include "config/weapons.hpp"

namespace cf {
namespace {

constexpr double kPi = std::numbers::pi;

const WeaponRow& row(std::string_view kind) {
  const WeaponRow* w = findWeapon(kind);
  EXPECT_NE(w, nullptr) << kind;
  return *w;
}

// The attacker's eye at (0, 1.6, 0), swinging along −z. Yaw 0 faces −z (away from the attacker),
// yaw π faces +z (toward the attacker).
MeleeSwing swing(std::string_view kind) { return {.origin = {0, 1.6, 0}, .dir = {0, 0, -1}, .row = row(kind)}; }

TEST(Melee, OneTarget) {
  // A backstab multiplies damage by 2.5: the knife's 55 becomes 137.5, shown as 138, and the
  // sword's 68 becomes 170. The knife's 2.6 m reach includes its end point. The cone edge lies
  // between about 56° and 62° off the swing, so (1.2, ·, −0.8) is in, while (1.3, ·, −0.7) and the
  // low point are out.
  const struct {
    const char* name;
    std::string_view kind;
    glm::dvec3 eye;
    double yaw;
    std::optional<int> damage;  // none: the swing reaches no one
    bool backstab;
  } cases[] = {
      {"knife from the front", "knife", {0, 1.6, -1.5}, kPi, 55, false},
      {"knife from behind", "knife", {0, 1.6, -1.5}, 0, 138, true},
      {"knife on a body looking sideways", "knife", {0, 1.6, -1.5}, kPi / 2, 55, false},
      {"knife on a body turned partly away", "knife", {0, 1.6, -1.5}, kPi / 4, 138, true},
      {"knife at the edge of its reach", "knife", {0, 1.6, -2.6}, kPi, 55, false},
      {"knife just out of reach", "knife", {0, 1.6, -2.61}, kPi, std::nullopt, false},
      {"sword reaches farther", "sword", {0, 1.6, -3.1}, kPi, 68, false},
      {"sword from behind", "sword", {0, 1.6, -3.1}, 0, 170, true},
      {"inside the cone, off to the side", "knife", {1.2, 1.6, -0.8}, kPi, 55, false},
      {"outside the cone", "knife", {1.3, 1.6, -0.7}, kPi, std::nullopt, false},
      {"below the cone", "knife", {0, 0.2, -0.8}, kPi, std::nullopt, false},
      {"behind the attacker", "knife", {0, 1.6, 1}, 0, std::nullopt, false},
      {"at the attacker's own eye", "knife", {0, 1.6, 0}, 0, std::nullopt, false},
  };
  for (const auto& c : cases) {
    const std::vector<MeleeTarget> targets = {{.id = 4, .eye = c.eye, .yaw = c.yaw}};
    const MeleeSwing s = swing(c.kind);
    const std::optional<MeleeStrike> strike = resolveMelee(s, targets);
    ASSERT_EQ(strike.has_value(), c.damage.has_value()) << c.name;
    if (!strike) continue;
    EXPECT_EQ(strike->hit.target, 4) << c.name;
    EXPECT_EQ(strike->hit.damage, *c.damage) << c.name;
    EXPECT_EQ(strike->backstab, c.backstab) << c.name;
    EXPECT_EQ(strike->hit.zone, HitZone::torso) << c.name;
    EXPECT_FALSE(strike->hit.headshot) << c.name;
    EXPECT_EQ(strike->hit.dir, s.dir) << c.name;
    EXPECT_NEAR(strike->hit.point.x, c.eye.x, 1e-12) << c.name;
    EXPECT_NEAR(strike->hit.point.y, c.eye.y, 1e-12) << c.name;
    // The strike point sits 0.2 on +z from the target's eye, which for a swing along −z is the
    // side facing the attacker.
    EXPECT_NEAR(strike->hit.point.z, c.eye.z + 0.2, 1e-12) << c.name;
  }
}

TEST(Melee, TheNearestWins) {
  const MeleeTarget nearBody = {.id = 1, .eye = {0.3, 1.6, -1.2}, .yaw = 0};
  const MeleeTarget farBody = {.id = 2, .eye = {0, 1.6, -2}, .yaw = kPi};
  // Both orders are tried so the nearer body wins by distance; it faces away with yaw 0, so its
  // strike is a backstab.
  for (const auto& targets : {std::vector<MeleeTarget>{nearBody, farBody}, std::vector<MeleeTarget>{farBody, nearBody}}) {
    const std::optional<MeleeStrike> strike = resolveMelee(swing("knife"), targets);
    ASSERT_TRUE(strike.has_value());
    EXPECT_EQ(strike->hit.target, 1);
    EXPECT_TRUE(strike->backstab);
  }
}

TEST(Melee, ReachFallsBackWhenTheRowGivesNone) {
  WeaponRow bare = row("knife");
  bare.meleeRange = 0;
  // With meleeRange at 0 the reach falls back to 2.6; the greatsword's own row gives 3.6.
  EXPECT_DOUBLE_EQ(meleeReach(bare), 2.6);
  EXPECT_DOUBLE_EQ(meleeReach(row("greatsword")), 3.6);
}

}  // namespace
}  // namespace cf
