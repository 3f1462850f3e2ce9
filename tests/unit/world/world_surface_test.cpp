/*
 * Checks World::surfaceY and World::safeStand on small stone maps. surfaceY gives the height of
 * the highest cell in a column that counts as ground, or −1 when none does; its cases show which
 * ids count. safeStand decides whether a column is fit to stand on, going by the column's height,
 * what lies on and above its top, and the height of its neighbours against maxStep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "unit/world/test_map.hpp"
#include "world/world.hpp"

namespace cf {
namespace {

using test::TestMap;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Put {
  int x, y, z;
  BlockId id;
};

// Air, bedrock, barrier and glowstone do not count toward the surface here. Water, vine, fire and
// an id with no table row do.
TEST(WorldSurface, TopOfAColumn) {
  const struct {
    const char* name;
    std::vector<std::pair<int, BlockId>> column;  // (y, block) at column (4, 4)
    int expected;
  } cases[] = {
      {"empty column", {}, -1},
      {"stone floor", {{0, STONE}, {5, STONE}}, 5},
      {"glowstone ceiling over air over stone", {{5, STONE}, {10, GLOWSTONE}}, 5},
      {"only bedrock", {{0, BEDROCK}, {1, BEDROCK}, {14, BEDROCK}, {15, BEDROCK}}, -1},
      {"barrier roof over dirt", {{4, DIRT}, {12, BARRIER}}, 4},
      {"water counts", {{5, STONE}, {6, WATER}}, 6},
      {"vine counts", {{5, STONE}, {7, VINE}}, 7},
      {"fire counts", {{3, FIRE}}, 3},
      {"the top layer", {{15, STONE}}, 15},
      {"an id without a row counts", {{9, static_cast<BlockId>(200)}}, 9},
  };
  // Each case gets a fresh 8 × 16 × 8 map with only that column filled in.
  for (const auto& c : cases) {
    TestMap map(8, 16, 8);
    for (const auto& [y, id] : c.column) map.put(4, y, 4, id);
    EXPECT_EQ(map.open().surfaceY(4, 4), c.expected) << c.name;
  }
}

// Metres are floored to a column: (4.9, 0.2) is column (4, 0). Any column outside the 8 × 8 base,
// including NaN, gives −1.
TEST(WorldSurface, ColumnsInMetres) {
  World w = TestMap(8, 16, 8).ground(5).open();
  const struct {
    double x, z;
    int expected;
  } cases[] = {
      {4.9, 0.2, 5}, {0, 7.99, 5}, {-0.5, 3, -1}, {3, 8, -1}, {kNaN, 3, -1}, {3, -1e300, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(w.surfaceY(c.x, c.z), c.expected) << c.x << "," << c.z;
}

// The cases show a top below y = 2 fails, 11 passes, and 12 (sy − 4) fails. Water or lava on top
// fails, and a solid in either of the two cells above fails, with glowstone at 8 clearing. A
// neighbour up to maxStep higher passes. A neighbour dug down to layer 1 fails even with step 9,
// as do a column on the map edge and any non-finite or outside input.
TEST(WorldSafeStand, Cases) {
  // 12 × 16 × 12 of stone up to `ground`; the column tested is (x, z).
  const struct {
    const char* name;
    int ground;
    std::vector<Put> puts;
    double x, z, maxStep;
    bool expected;
  } cases[] = {
      {"flat ground", 5, {}, 6, 6, 2, true},
      {"fractional metres in the same column", 5, {}, 6.7, 6.2, 2, true},
      {"ground below 2", 1, {}, 6, 6, 2, false},
      {"ground just under the top margin", 11, {}, 6, 6, 2, true},
      {"ground at sy - 4", 12, {}, 6, 6, 2, false},
      {"water on top", 5, {{6, 6, 6, WATER}}, 6, 6, 2, false},
      {"lava on top", 5, {{6, 6, 6, LAVA}}, 6, 6, 2, false},
      {"solid glowstone two above", 5, {{6, 7, 6, GLOWSTONE}}, 6, 6, 2, false},
      {"barrier right above", 5, {{6, 6, 6, BARRIER}}, 6, 6, 2, false},
      {"glowstone three above leaves room", 5, {{6, 8, 6, GLOWSTONE}}, 6, 6, 2, true},
      {"neighbour two higher", 5, {{7, 6, 6, STONE}, {7, 7, 6, STONE}}, 6, 6, 2, true},
      {"neighbour three higher", 5, {{7, 6, 6, STONE}, {7, 7, 6, STONE}, {7, 8, 6, STONE}}, 6, 6, 2, false},
      {"neighbour three higher, step 3", 5, {{7, 6, 6, STONE}, {7, 7, 6, STONE}, {7, 8, 6, STONE}}, 6, 6, 3, true},
      {"neighbour a pit", 5, {{6, 2, 5, AIR}, {6, 3, 5, AIR}, {6, 4, 5, AIR}, {6, 5, 5, AIR}}, 6, 6, 9, false},
      {"edge of the map", 5, {}, 0, 6, 2, false},
      {"outside the map", 5, {}, -1, 6, 2, false},
      {"NaN column", 5, {}, kNaN, 6, 2, false},
      {"huge column", 5, {}, 6, 1e300, 2, false},
      {"NaN step", 5, {}, 6, 6, kNaN, false},
  };
  for (const auto& c : cases) {
    // A 12 × 16 × 12 map is filled with stone up to each case's ground height before its puts are
    // applied.
    TestMap map(12, 16, 12);
    map.ground(c.ground);
    for (const Put& p : c.puts) map.put(p.x, p.y, p.z, p.id);
    EXPECT_EQ(map.open().safeStand(c.x, c.z, c.maxStep), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace cf
