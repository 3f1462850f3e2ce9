/*
 * Checks the rules that turn a pellet into damage: which zone a point on a body falls in, the head
 * multiplier with and without a helmet, falloff over distance, and zone names read back. Each test
 * runs a table of cases in a loop and writes the case into the failure message. The damage rows
 * come from the weapon table through findWeapon, so the expected numbers follow its pistol and
 * rifle rows.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "combat/hit_zone.hpp"
#include "config/weapons.hpp"

namespace cf {
namespace {

const WeaponRow& row(std::string_view kind) {
  const WeaponRow* w = findWeapon(kind);
  EXPECT_NE(w, nullptr) << kind;
  return *w;
}

// Traced through pelletDamage: at 10 m the pistol is inside its full-damage range, so the head
// gives 25 × 1.5 = 37.5, shown as 38, and under a helmet 25 × 1.15 = 28.75 gives 29.
TEST(HitZone, WorkedNumbers) {
  const struct {
    std::string_view kind;
    double distance;
    HitZone zone;
    bool helmet;
    int damage;
  } cases[] = {
      {"pistol", 10, HitZone::torso, false, 25},
      {"pistol", 10, HitZone::head, false, 38},  // 37.5 rounds up
      {"pistol", 10, HitZone::legs, false, 21},
      {"pistol", 10, HitZone::arms, false, 22},
      {"pistol", 10, HitZone::head, true, 29},   // the helmet caps 1.5 at 1.15
      {"pistol", 10, HitZone::torso, true, 25},  // a helmet only matters to the head
      {"rifle", 37, HitZone::torso, false, 21},  // halfway through the falloff: 26 · 0.8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pelletDamage(row(c.kind), c.distance, c.zone, c.helmet), c.damage)
        << c.kind << " " << c.distance << " m " << hitZoneName(c.zone) << (c.helmet ? " helmet" : "");
  }
}

// The cases sit a few millimetres either side of each line: for a 1.8 m body on feet at y = 10 the
// head starts between 11.379 and 11.381, and the legs end between 10.755 and 10.757. The crouched
// 1.2 m body moves both lines down, so y = 10.6 turns from legs to torso and 10.8 becomes head.
TEST(HitZone, ZonesAtTheBoundaries) {
  // A standing body on feet at y = 10, centre (4, ·, 7); a crouched one 1.2 high on the same feet.
  const glm::dvec3 centre(4, 10.9, 7);
  const struct {
    const char* name;
    glm::dvec3 point;
    double height;
    HitZone zone;
  } cases[] = {
      {"top of the head", {4, 11.8, 7}, 1.8, HitZone::head},
      {"just inside the head", {4, 11.381, 7}, 1.8, HitZone::head},
      {"just under the head", {4, 11.379, 7}, 1.8, HitZone::torso},
      {"just above the legs", {4, 10.757, 7}, 1.8, HitZone::torso},
      {"just inside the legs", {4, 10.755, 7}, 1.8, HitZone::legs},
      {"the feet", {4, 10, 7}, 1.8, HitZone::legs},
      {"the legs scale with the height", {4, 10.6, 7}, 1.8, HitZone::legs},
      {"crouched, the same point is torso", {4, 10.6, 7}, 1.2, HitZone::torso},
      {"crouched, the head comes down", {4, 10.8, 7}, 1.2, HitZone::head},
      {"core edge on x is torso", {4.26, 11, 7}, 1.8, HitZone::torso},
      {"past the core on +x", {4.2601, 11, 7}, 1.8, HitZone::arms},
      {"past the core on -x", {3.7399, 11, 7}, 1.8, HitZone::arms},
      {"past the core on z", {4, 11, 7.2601}, 1.8, HitZone::arms},
      {"wide but in the head", {4.3, 11.5, 7}, 1.8, HitZone::head},
      {"wide but in the legs", {4.3, 10.3, 7}, 1.8, HitZone::legs},
  };
  for (const auto& c : cases) EXPECT_EQ(hitZone(c.point, 10, c.height, centre), c.zone) << c.name;
}

// With a helmet the multiplier is held between 1 and 1.15, so 2.4 drops to 1.15 and 0.8 rises to
// 1; without one it passes through unchanged.
TEST(HitZone, HeadshotMultiplier) {
  const struct {
    double mul;
    bool helmet;
    double expected;
  } cases[] = {
      {1.5, false, 1.5}, {1.5, true, 1.15}, {1.1, true, 1.1}, {2.4, true, 1.15}, {0.8, true, 1}, {0.8, false, 0.8},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(headshotMultiplier(c.mul, c.helmet), c.expected) << c.mul << (c.helmet ? " helmet" : "");
}

// Falloff is linear between the two distances: 24.75 m is a quarter of the way from 18 to 45,
// giving 25 × (1 − 0.4 × 0.25) = 22.5. Past 45 m, even at 1e9, it stays at 15.
TEST(HitZone, FalloffBeforeInsideAndAfterTheRange) {
  // The pistol: 25 damage, full to 18 m, 0.6 of it from 45 m.
  const WeaponRow& pistol = row("pistol");
  const struct {
    double distance;
    double damage;
  } cases[] = {
      {0, 25}, {18, 25}, {24.75, 22.5}, {31.5, 20}, {45, 15}, {100, 15}, {1e9, 15},
  };
  for (const auto& c : cases) EXPECT_NEAR(falloffDamage(pistol, c.distance), c.damage, 1e-12) << c.distance << " m";
}

TEST(HitZone, NamesReadBack) {
  for (HitZone z : {HitZone::head, HitZone::torso, HitZone::arms, HitZone::legs})
    EXPECT_EQ(hitZoneFromName(hitZoneName(z)), z) << hitZoneName(z);
  // Matching is exact: an empty string, a capitalised name, an unknown word and a trailing space
  // all give an empty optional.
  for (std::string_view bad : {"", "Head", "neck", "torso "}) EXPECT_FALSE(hitZoneFromName(bad).has_value()) << bad;
}

}  // namespace
}  // namespace cf
