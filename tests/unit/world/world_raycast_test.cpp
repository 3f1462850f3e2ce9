/*
 * Checks World::raycast and World::lineOfSight on 16-cube maps of air with a few blocks placed.
 * raycast reports the first cell that stops the ray, with the normal of the face entered, the
 * distance and the hit point. The table pins which blocks stop a ray, how ties between axes are
 * broken, maxDist as an inclusive bound, a reach limit for rays from outside the map, and
 * non-finite input. lineOfSight is checked for blocking solids and for its tolerance near the
 * target point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "unit/world/test_map.hpp"
#include "world/world.hpp"

namespace cf {
namespace {

using test::TestMap;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// A unit direction at 45° keeps diagonal rays unit length, so dist stays in metres.
const double kDiag = 1 / std::sqrt(2.0);

struct Put {
  int x, y, z;
  BlockId id;
};

// nx, ny and nz give the face the ray entered; all three are zero when the ray starts inside the
// cell it hits.
struct Expected {
  int x, y, z;
  int nx, ny, nz;
  double dist;
  BlockId block;
};

World openWith(const std::vector<Put>& puts) {
  TestMap map(16, 16, 16);
  for (const Put& p : puts) map.put(p.x, p.y, p.z, p.id);
  return map.open();
}

TEST(WorldRaycast, Cases) {
  // Worked distances: from x = 2.5 east, the face of cell 9 is at x = 9, which is 6.5 away. Water,
  // vine and lava let the ray through, while a torch and an id with no table row stop it. A wall
  // exactly at maxDist still counts. On a tie, y is stepped before x and z before y. A ray is
  // reached from 500 cells outside but not from 600, being past 512. A NaN maxDist sees only the
  // start cell.
  const struct {
    const char* name;
    std::vector<Put> puts;
    glm::dvec3 origin, dir;
    double maxDist;
    std::optional<Expected> expected;
  } cases[] = {
      {"starting inside a stone cell", {{5, 5, 5, STONE}}, {5.5, 5.5, 5.5}, {1, 0, 0}, 10,
       Expected{5, 5, 5, 0, 0, 0, 0, STONE}},
      {"east into a wall", {{9, 5, 5, STONE}}, {2.5, 5.5, 5.5}, {1, 0, 0}, 20, Expected{9, 5, 5, -1, 0, 0, 6.5, STONE}},
      {"west into a wall", {{1, 5, 5, STONE}}, {6.25, 5.5, 5.5}, {-1, 0, 0}, 20,
       Expected{1, 5, 5, 1, 0, 0, 4.25, STONE}},
      {"down onto the floor", {{5, 2, 5, DIRT}}, {5.5, 9.5, 5.5}, {0, -1, 0}, 20,
       Expected{5, 2, 5, 0, 1, 0, 6.5, DIRT}},
      {"through water, vine and lava", {{4, 5, 5, WATER}, {5, 5, 5, VINE}, {6, 5, 5, LAVA}, {8, 5, 5, STONE}},
       {2.5, 5.5, 5.5}, {1, 0, 0}, 20, Expected{8, 5, 5, -1, 0, 0, 5.5, STONE}},
      {"a torch stops the ray", {{6, 5, 5, TORCH}, {8, 5, 5, STONE}}, {2.5, 5.5, 5.5}, {1, 0, 0}, 20,
       Expected{6, 5, 5, -1, 0, 0, 3.5, TORCH}},
      {"an id without a row stops the ray", {{6, 5, 5, static_cast<BlockId>(200)}}, {2.5, 5.5, 5.5}, {1, 0, 0}, 20,
       Expected{6, 5, 5, -1, 0, 0, 3.5, static_cast<BlockId>(200)}},
      {"wall just past maxDist", {{9, 5, 5, STONE}}, {2.5, 5.5, 5.5}, {1, 0, 0}, 6.49, std::nullopt},
      {"wall exactly at maxDist", {{9, 5, 5, STONE}}, {2.5, 5.5, 5.5}, {1, 0, 0}, 6.5,
       Expected{9, 5, 5, -1, 0, 0, 6.5, STONE}},
      {"open air", {}, {2.5, 5.5, 5.5}, {1, 0, 0}, 100, std::nullopt},
      {"x and y cross together: y goes first", {{2, 6, 2, STONE}, {3, 5, 2, STONE}}, {2.5, 5.5, 2.5},
       {kDiag, kDiag, 0}, 10, Expected{2, 6, 2, 0, -1, 0, 0.5 / kDiag, STONE}},
      {"y and z cross together: z goes first", {{2, 6, 2, STONE}, {2, 5, 3, STONE}}, {2.5, 5.5, 2.5},
       {0, kDiag, kDiag}, 10, Expected{2, 5, 3, 0, 0, -1, 0.5 / kDiag, STONE}},
      {"from outside the map, inward", {{2, 5, 5, STONE}}, {-3.5, 5.5, 5.5}, {1, 0, 0}, 100,
       Expected{2, 5, 5, -1, 0, 0, 5.5, STONE}},
      {"from outside the map, away", {{2, 5, 5, STONE}}, {-3.5, 5.5, 5.5}, {-1, 0, 0}, 100, std::nullopt},
      {"the map 500 cells away is reached", {{0, 5, 5, STONE}}, {-499.5, 5.5, 5.5}, {1, 0, 0}, 1e9,
       Expected{0, 5, 5, -1, 0, 0, 499.5, STONE}},
      {"the map 600 cells away is past 512 cells", {{0, 5, 5, STONE}}, {-599.5, 5.5, 5.5}, {1, 0, 0}, 1e9,
       std::nullopt},
      {"zero direction in air", {{5, 5, 5, STONE}}, {4.5, 5.5, 5.5}, {0, 0, 0}, 100, std::nullopt},
      {"NaN origin", {{5, 5, 5, STONE}}, {kNaN, 5.5, 5.5}, {1, 0, 0}, 100, std::nullopt},
      {"infinite direction", {{5, 5, 5, STONE}}, {5.5, 5.5, 5.5}, {kInf, 0, 0}, 100, std::nullopt},
      {"huge origin", {{5, 5, 5, STONE}}, {1e300, 5.5, 5.5}, {-1, 0, 0}, kInf, std::nullopt},
      {"NaN maxDist still sees the start cell", {{5, 5, 5, STONE}}, {5.5, 5.5, 5.5}, {1, 0, 0}, kNaN,
       Expected{5, 5, 5, 0, 0, 0, 0, STONE}},
      {"NaN maxDist goes no further", {{6, 5, 5, STONE}}, {5.5, 5.5, 5.5}, {1, 0, 0}, kNaN, std::nullopt},
  };
  for (const auto& c : cases) {
    const World w = openWith(c.puts);
    const auto hit = w.raycast(c.origin, c.dir, c.maxDist);
    // The check fails the case outright on a mismatch, so the dereference below never reads an
    // empty hit.
    ASSERT_EQ(hit.has_value(), c.expected.has_value()) << c.name;
    if (!hit) continue;
    const Expected& e = *c.expected;
    EXPECT_EQ(std::vector<int>({hit->x, hit->y, hit->z}), std::vector<int>({e.x, e.y, e.z})) << c.name;
    EXPECT_EQ(std::vector<int>({hit->nx, hit->ny, hit->nz}), std::vector<int>({e.nx, e.ny, e.nz})) << c.name;
    // EXPECT_DOUBLE_EQ allows a few units of rounding, which matters for the 0.5 / kDiag
    // distances.
    EXPECT_DOUBLE_EQ(hit->dist, e.dist) << c.name;
    EXPECT_EQ(hit->block, e.block) << c.name;
    // The hit point is origin + dir · dist.
    EXPECT_DOUBLE_EQ(hit->px, c.origin.x + c.dir.x * hit->dist) << c.name;
    EXPECT_DOUBLE_EQ(hit->py, c.origin.y + c.dir.y * hit->dist) << c.name;
    EXPECT_DOUBLE_EQ(hit->pz, c.origin.z + c.dir.z * hit->dist) << c.name;
  }
}

// An axis ray keeps its other coordinates unchanged, and the hit point lands exactly on the
// entered face at x = 9.
TEST(WorldRaycast, HitPointLiesOnTheEnteredFace) {
  const World w = openWith({{9, 5, 5, STONE}});
  const auto hit = w.raycast({2.5, 5.25, 5.75}, {1, 0, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->px, 9.0);
  EXPECT_EQ(hit->py, 5.25);
  EXPECT_EQ(hit->pz, 5.75);
}

TEST(WorldLineOfSight, Cases) {
  const struct {
    const char* name;
    std::vector<Put> puts;
    glm::dvec3 a, b;
    // A solid cell crossed in the last 0.05 m before the target does not block: 9.03 crosses x = 9
    // only 0.03 m short of it, while 9.1 crosses 0.1 m short. Starting inside stone blocks unless
    // the two points nearly coincide, and points 2e308 apart, whose distance overflows, give
    // false.
    bool expected;
  } cases[] = {
      {"open air", {}, {2.5, 5.5, 5.5}, {12.5, 7.5, 9.5}, true},
      {"a wall between", {{6, 5, 5, STONE}}, {2.5, 5.5, 5.5}, {12.5, 5.5, 5.5}, false},
      {"water between does not block", {{6, 5, 5, WATER}}, {2.5, 5.5, 5.5}, {12.5, 5.5, 5.5}, true},
      {"a face crossed in the last 0.05 m", {{9, 5, 5, STONE}}, {2.5, 5.5, 5.5}, {9.03, 5.5, 5.5}, true},
      {"a face crossed 0.1 m before the target", {{9, 5, 5, STONE}}, {2.5, 5.5, 5.5}, {9.1, 5.5, 5.5}, false},
      {"starting inside stone", {{2, 5, 5, STONE}}, {2.5, 5.5, 5.5}, {12.5, 5.5, 5.5}, false},
      {"the same point, even inside stone", {{2, 5, 5, STONE}}, {2.5, 5.5, 5.5}, {2.50001, 5.5, 5.5}, true},
      {"NaN point", {}, {kNaN, 5.5, 5.5}, {12.5, 5.5, 5.5}, false},
      {"infinite point", {}, {2.5, 5.5, 5.5}, {kInf, 5.5, 5.5}, false},
      {"points too far apart to measure", {}, {-1e308, 5.5, 5.5}, {1e308, 5.5, 5.5}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(openWith(c.puts).lineOfSight(c.a, c.b), c.expected) << c.name;
}

}  // namespace
}  // namespace cf
