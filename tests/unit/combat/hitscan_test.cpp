/*
 * Fires hitscan shots down a straight lane over flat stone and checks what resolveHitscan reports:
 * body hits with zone and damage, hard hits on helicopter spheres, the block a pellet stops in,
 * and where the tracer ends. Blocks, bodies and helicopters compete along each pellet's ray, so
 * the nearest takes the pellet, and range ends the ray. Randomness enters only through the
 * RandomSource passed in, which Draws scripts and counts, so each pellet's spread and the number
 * of draws can be checked. coneJitter is also tested on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "combat/hitscan.hpp"
#include "config/weapons.hpp"
#include "unit/world/test_map.hpp"

namespace cf {
namespace {

using test::TestMap;

const WeaponRow& row(std::string_view kind) {
  const WeaponRow* w = findWeapon(kind);
  EXPECT_NE(w, nullptr) << kind;
  return *w;
}

// Draws the listed values in turn, over and over; counts the draws.
struct Draws {
  std::vector<double> values;
  int count = 0;
  RandomSource source() {
    // The lambda captures this, so the Draws object must outlive the source it returns; values
    // must not be empty, or the modulo has nothing to divide by.
    return [this] { return values[static_cast<std::size_t>(count++) % values.size()]; };
  }
};

// Flat stone up to y = 4 (bodies stand at y = 5), open air above; shots run along +x at z = 32.5.
constexpr double kFloor = 5;
constexpr double kLaneZ = 32.5;

// ground(4) fills the 64 × 24 × 64 map up to the stone layer described above, and each listed cell
// is added as stone.
World openField(const std::vector<CellPos>& walls = {}) {
  TestMap map(64, 24, 64);
  map.ground(4);
  for (const CellPos& w : walls) map.put(w.x, w.y, w.z, STONE);
  return map.open();
}

// A standing body whose centre is at (x, ·, z).
ShotTarget bodyAt(int id, double x, double z = kLaneZ, bool helmet = false) {
  // The body stands 1.8 high on feet at y = 5, so its centre is at y = 5.9.
  return {.id = id, .feet = {x, kFloor, z}, .height = 1.8, .centre = {x, kFloor + 0.9, z}, .helmet = helmet};
}

HitscanShot shotAlongX(std::string_view kind, double y, double z = kLaneZ, double spread = 0) {
  // Every lane shot starts at x = 10.5 and aims exactly along +x, so a face at x is x − 10.5 away.
  return {.origin = {10.5, y, z}, .dir = {1, 0, 0}, .spread = spread, .row = row(kind)};
}

double angleBetween(const glm::dvec3& a, const glm::dvec3& b) {
  // Clamping the cosine at 1 keeps acos defined when rounding pushes it slightly above 1.
  const double c = (a.x * b.x + a.y * b.y + a.z * b.z) / (std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z) *
                                                          std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z));
  return std::acos(std::min(1.0, c));
}

void expectNear(const glm::dvec3& a, const glm::dvec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

TEST(Hitscan, OnePelletOnABody) {
  const World world = openField();
  // Heights above the feet at y = 5: 6.6 is 1.6 up, in the head, and 5.3 is 0.3 up, in the legs.
  // The body's face is under 10 m away, so the damages match the pistol's 10 m numbers in the
  // hit-zone table.
  const struct {
    const char* name;
    double y, z;
    bool helmet;
    HitZone zone;
    int damage;
  } cases[] = {
      {"head", 6.6, kLaneZ, false, HitZone::head, 38},
      {"head under a helmet", 6.6, kLaneZ, true, HitZone::head, 29},
      {"legs", 5.3, kLaneZ, false, HitZone::legs, 21},
      // The limb's sideways offset is read where the pellet passes closest to the body's axis:
      // through the middle is torso, 0.29 off it (past the 0.26 core) is an arm.
      {"chest height", 6.2, kLaneZ, false, HitZone::torso, 25},
      {"chest height, off the middle", 6.2, kLaneZ + 0.29, false, HitZone::arms, 22},
  };
  for (const auto& c : cases) {
    const std::vector<ShotTarget> targets = {bodyAt(7, 20.5, kLaneZ, c.helmet)};
    Draws draws{{0.5}};
    const HitscanResult r = resolveHitscan(shotAlongX("pistol", c.y, c.z), world, targets, {}, draws.source());
    ASSERT_EQ(r.hits.size(), 1u) << c.name;
    const Hit& h = r.hits[0];
    EXPECT_EQ(h.target, 7) << c.name;
    EXPECT_EQ(h.zone, c.zone) << c.name;
    EXPECT_EQ(h.headshot, c.zone == HitZone::head) << c.name;
    EXPECT_EQ(h.damage, c.damage) << c.name;
    // The entry point is on the box's near face, 0.32 before the centre.
    expectNear(h.point, {20.18, c.y, c.z}, c.name);
    expectNear(h.dir, {1, 0, 0}, c.name);
    expectNear(r.tracerEnd, h.point, c.name);
    EXPECT_FALSE(r.impactPoint.has_value()) << c.name;
    EXPECT_FALSE(r.impactBlock.has_value()) << c.name;
    EXPECT_TRUE(r.hardHits.empty()) << c.name;
    EXPECT_EQ(draws.count, 0) << c.name << ": no spread, no draws";
  }
}

TEST(Hitscan, TheNearestOfTwoBodiesInLineTakesThePellet) {
  const World world = openField();
  for (const bool nearFirst : {true, false}) {
    std::vector<ShotTarget> targets = {bodyAt(1, 18.5), bodyAt(2, 30.5)};
    if (!nearFirst) std::swap(targets[0], targets[1]);
    // Swapping the list order checks that the nearer body wins by distance, not by its place in
    // targets.
    const HitscanResult r = resolveHitscan(shotAlongX("pistol", 6.2), world, targets, {}, [] { return 0.5; });
    ASSERT_EQ(r.hits.size(), 1u) << nearFirst;
    EXPECT_EQ(r.hits[0].target, 1) << nearFirst;
  }
}

TEST(Hitscan, AWallShortensTheRange) {
  // A stone column at x = 15 stands between the shooter and the body.
  const World world = openField({{15, 5, 32}, {15, 6, 32}, {15, 7, 32}});
  const std::vector<ShotTarget> targets = {bodyAt(1, 20.5)};
  const std::vector<HelicopterSphere> helicopters = {{.id = 9, .centre = {18, 6.2, kLaneZ}, .radius = 1}};
  const HitscanResult r =
      resolveHitscan(shotAlongX("pistol", 6.2), world, targets, helicopters, [] { return 0.5; });
  EXPECT_TRUE(r.hits.empty());
  EXPECT_TRUE(r.hardHits.empty());
  ASSERT_TRUE(r.impactPoint.has_value());
  expectNear(*r.impactPoint, {15, 6.2, kLaneZ}, "impact");
  expectNear(r.impactNormal, {-1, 0, 0}, "normal");
  ASSERT_TRUE(r.impactBlock.has_value());
  EXPECT_EQ(r.impactBlock->cell, (CellPos{15, 6, 32}));
  EXPECT_EQ(r.impactBlock->block, STONE);
  expectNear(r.tracerEnd, *r.impactPoint, "tracer");
}

TEST(Hitscan, AMissRunsTheFullRange) {
  const World world = openField();
  const HitscanResult r = resolveHitscan(shotAlongX("pistol", 6.2), world, {}, {}, [] { return 0.5; });
  EXPECT_TRUE(r.hits.empty());
  EXPECT_FALSE(r.impactPoint.has_value());
  // With nothing in the way, the tracer runs 160 m from x = 10.5 to 170.5.
  expectNear(r.tracerEnd, {170.5, 6.2, kLaneZ}, "tracer");
}

TEST(Hitscan, ABodyBeyondTheRangeIsNotHit) {
  TestMap map(200, 12, 8);
  map.ground(4);
  const World world = map.open();
  // The 200-wide map keeps the ground going past 160 m, so only range can stop the ray; the two
  // bodies sit half a metre apart on either side of that mark.
  const std::vector<ShotTarget> targets = {bodyAt(1, 171.0, 4), bodyAt(2, 170.5, 4)};
  const HitscanShot shot = {.origin = {10.5, 6.2, 4}, .dir = {1, 0, 0}, .spread = 0, .row = row("sniper")};
  // Body 2's face is 159.68 m away, body 1's 160.18 m.
  const HitscanResult r = resolveHitscan(shot, world, targets, {}, [] { return 0.5; });
  ASSERT_EQ(r.hits.size(), 1u);
  EXPECT_EQ(r.hits[0].target, 2);
  // first(1) keeps only body 1, whose face at 160.18 m lies past the range, so nothing is hit.
  const HitscanResult beyond = resolveHitscan(shot, world, std::span(targets).first(1), {}, [] { return 0.5; });
  EXPECT_TRUE(beyond.hits.empty());
}

TEST(Hitscan, AHelicopterBeforeABodyTakesThosePellets) {
  // The shotgun's eight pellets alternate: straight into a small sphere at 4.5 m, then a little to the
  // side, past the sphere, into the chest of the body behind it.
  const World world = openField();
  const std::vector<ShotTarget> targets = {bodyAt(3, 20.5)};
  const std::vector<HelicopterSphere> helicopters = {{.id = 9, .centre = {15, 6.2, kLaneZ}, .radius = 0.05}};
  // coneJitter takes four draws per pellet, so these eight values repeat every two pellets. The
  // 0.5 fours go straight into the 0.05-radius sphere; the 0.6 sideways pair bends the pellet
  // toward +z, past the sphere and into the chest.
  Draws draws{{0.5, 0.5, 0.5, 0.5, 0.6, 0.6, 0.5, 0.5}};
  const HitscanResult r =
      resolveHitscan(shotAlongX("shotgun", 6.2, kLaneZ, 0.075), world, targets, helicopters, draws.source());
  EXPECT_EQ(draws.count, 8 * 4);
  ASSERT_EQ(r.hardHits.size(), 4u);
  for (const HardHit& h : r.hardHits) {
    EXPECT_EQ(h.helicopter, 9);
    EXPECT_EQ(h.damage, 12);  // full damage at 4.45 m
    expectNear(h.point, {14.95, 6.2, kLaneZ}, "helicopter entry");
  }
  ASSERT_EQ(r.hits.size(), 4u);
  for (const Hit& h : r.hits) {
    EXPECT_EQ(h.target, 3);
    EXPECT_GT(h.point.z, kLaneZ);
  }
  // The first pellet struck the helicopter: its impact faces back along the pellet.
  ASSERT_TRUE(r.impactPoint.has_value());
  expectNear(*r.impactPoint, {14.95, 6.2, kLaneZ}, "impact");
  expectNear(r.impactNormal, {-1, 0, 0}, "normal");
  expectNear(r.tracerEnd, *r.impactPoint, "tracer");
  EXPECT_FALSE(r.impactBlock.has_value());
}

TEST(Hitscan, HelicopterAgainstBody) {
  const World world = openField();
  const std::vector<ShotTarget> targets = {bodyAt(3, 20.5)};
  // A sphere that contains the shooter's origin counts as struck. A sphere wholly behind the
  // origin is missed, and so is one whose centre is 1.5 off the line with a radius of 1; in both
  // cases the pellet goes on to the body.
  const struct {
    const char* name;
    HelicopterSphere sphere;
    std::size_t hardHits, hits;
  } cases[] = {
      {"before the body", {.id = 9, .centre = {15, 6.2, kLaneZ}, .radius = 1}, 1, 0},
      {"behind the body", {.id = 9, .centre = {25, 6.2, kLaneZ}, .radius = 1}, 0, 1},
      {"around the shooter", {.id = 9, .centre = {10, 6.2, kLaneZ}, .radius = 2}, 1, 0},
      {"beside the line", {.id = 9, .centre = {15, 6.2, kLaneZ + 1.5}, .radius = 1}, 0, 1},
      {"behind the shooter", {.id = 9, .centre = {5, 6.2, kLaneZ}, .radius = 1}, 0, 1},
  };
  for (const auto& c : cases) {
    const std::vector<HelicopterSphere> helicopters = {c.sphere};
    const HitscanResult r =
        resolveHitscan(shotAlongX("pistol", 6.2), world, targets, helicopters, [] { return 0.5; });
    EXPECT_EQ(r.hardHits.size(), c.hardHits) << c.name;
    EXPECT_EQ(r.hits.size(), c.hits) << c.name;
  }
}

TEST(Hitscan, AHelicopterTakesAtLeastOnePoint) {
  const World world = openField();
  WeaponRow weak = row("pistol");
  // Even with the row's damage cut to 0.4, the helicopter is still recorded as taking 1.
  weak.damage = 0.4;
  const std::vector<HelicopterSphere> helicopters = {{.id = 9, .centre = {15, 6.2, kLaneZ}, .radius = 1}};
  const HitscanShot shot = {.origin = {10.5, 6.2, kLaneZ}, .dir = {1, 0, 0}, .spread = 0, .row = weak};
  const HitscanResult r = resolveHitscan(shot, world, {}, helicopters, [] { return 0.5; });
  ASSERT_EQ(r.hardHits.size(), 1u);
  EXPECT_EQ(r.hardHits[0].damage, 1);
}

TEST(ConeJitter, MiddleDrawsKeepTheAim) {
  const glm::dvec3 dirs[] = {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0.6, 0.64, -0.48}};
  for (const glm::dvec3& d : dirs) {
    Draws draws{{0.5}};
    // A draw of 0.5 is the middle of each offset, so the aim is unchanged; all four draws are
    // still taken, including for straight up and straight down.
    const glm::dvec3 j = coneJitter(d, 0.075, draws.source());
    expectNear(j, d, "jitter");
    EXPECT_EQ(draws.count, 4);
  }
}

TEST(ConeJitter, ExtremesStayInTheCone) {
  // Both offsets at their limit put the pellet atan(spread · √2) off the aim, at the cone's corner.
  const double spread = 0.09;
  const double corner = std::atan(spread * std::sqrt(2.0));
  const glm::dvec3 dirs[] = {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0.28, -0.96, 0}, {0.6, 0.64, -0.48}};
  for (const glm::dvec3& d : dirs) {
    // Draws of 0 and just under 1 set all four to one extreme, and the result must still be a unit
    // vector.
    for (const double draw : {0.0, 1 - 1e-12}) {
      const glm::dvec3 j = coneJitter(d, spread, [draw] { return draw; });
      EXPECT_NEAR(std::sqrt(j.x * j.x + j.y * j.y + j.z * j.z), 1, 1e-12);
      EXPECT_NEAR(angleBetween(j, d), corner, 1e-9) << d.x << " " << d.y << " " << d.z << " draw " << draw;
    }
  }
}

TEST(ConeJitter, SidewaysThenUp) {
  // Looking along −z: the first offset is to the right (+x), the second up (+y).
  const double high = 1 - 1e-12;
  // High first two draws push right and leave y at zero; low last two push down and leave x at
  // zero, so each pair drives its own axis.
  Draws right{{high, high, 0.5, 0.5}};
  const glm::dvec3 r = coneJitter({0, 0, -1}, 0.05, right.source());
  EXPECT_GT(r.x, 0.04);
  EXPECT_NEAR(r.y, 0, 1e-15);
  Draws down{{0.5, 0.5, 0, 0}};
  const glm::dvec3 d = coneJitter({0, 0, -1}, 0.05, down.source());
  EXPECT_NEAR(d.x, 0, 1e-15);
  EXPECT_LT(d.y, -0.04);
}

TEST(ConeJitter, NoSpreadNoDraws) {
  // A spread of zero or below returns the aim as given and takes no draws.
  for (const double spread : {0.0, -0.1}) {
    Draws draws{{0.9}};
    const glm::dvec3 j = coneJitter({0, 0, -1}, spread, draws.source());
    EXPECT_EQ(j, glm::dvec3(0, 0, -1));
    EXPECT_EQ(draws.count, 0);
  }
}

TEST(Hitscan, LaserShotRowDealsItsDamagePerSecondOverItsRate) {
  // laserShotRow turns the laser row into the row for a single shot, with 3.1 damage here, which a
  // torso pellet at 150 m rounds to 3.
  const WeaponRow laser = laserShotRow(row("laser"));
  EXPECT_NEAR(laser.damage, 3.1, 1e-12);
  EXPECT_EQ(pelletDamage(laser, 150, HitZone::torso, false), 3);
}

}  // namespace
}  // namespace cf
