#include "world/dominant_block.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace cf {
namespace {

using Cells = std::map<std::tuple<int, int, int>, BlockId>;

// The cells of the ball of `radius` around the origin, in the scan order (y, then z, then x).
std::vector<std::tuple<int, int, int>> ballInScanOrder(int radius) {
  std::vector<std::tuple<int, int, int>> out;
  for (int y = -radius; y <= radius; ++y)
    for (int z = -radius; z <= radius; ++z)
      for (int x = -radius; x <= radius; ++x)
        if (x * x + y * y + z * z <= radius * radius) out.emplace_back(x, y, z);
  return out;
}

// Lays `pattern` ("S" stone, "D" dirt, "W" water, "." air) over the ball's cells in scan order.
Cells lay(const std::string& pattern, int radius = 3) {
  const auto ball = ballInScanOrder(radius);
  Cells cells;
  for (std::size_t i = 0; i < pattern.size() && i < ball.size(); ++i) {
    const char c = pattern[i];
    if (c == 'S') cells[ball[i]] = STONE;
    if (c == 'D') cells[ball[i]] = DIRT;
    if (c == 'W') cells[ball[i]] = WATER;
  }
  return cells;
}

std::optional<BlockId> dominantOf(const Cells& cells, double radius, int cx = 0, int cy = 0, int cz = 0) {
  auto get = [&](int x, int y, int z) {
    const auto it = cells.find({x - cx, y - cy, z - cz});
    return it == cells.end() ? AIR : it->second;
  };
  return dominantBlock(get, cx, cy, cz, radius);
}

TEST(DominantBlock, WinnerAndTies) {
  const struct {
    const char* name;
    std::string pattern;
    std::optional<BlockId> expected;
  } cases[] = {
      {"dirt reaches ten first though stone was seen first", "S" + std::string(10, 'D') + std::string(9, 'S'),
       DIRT},
      {"stone reaches ten first", std::string(10, 'S') + std::string(10, 'D'), STONE},
      {"a tie reached in alternation goes to the earlier", "SDSDSDSDSD", STONE},
      {"a strictly higher count wins", "SSSSS" "DDDDDD", DIRT},
      {"fluids are not counted", "WWWWWWS", STONE},
      {"nothing filled", "WW..W", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dominantOf(lay(c.pattern), 3), c.expected) << c.name;
}

TEST(DominantBlock, OnlyCellsWithinTheRadiusCount) {
  Cells cells = {{{0, 0, 0}, STONE}, {{1, 0, 0}, DIRT}, {{0, 1, 0}, DIRT}, {{1, 1, 1}, DIRT}};
  // Below 1 the cube still reaches one cell out, but only the centre is inside the ball.
  EXPECT_EQ(dominantOf(cells, 0.5), STONE);
  EXPECT_EQ(dominantOf(cells, 1), DIRT);
  // The corner (1, 1, 1) lies at √3: inside only from there on.
  cells[{0, 0, 0}] = AIR;
  cells[{1, 0, 0}] = STONE;
  cells[{0, 1, 0}] = STONE;
  EXPECT_EQ(dominantOf(cells, 1.7), STONE);
  cells[{0, 0, 1}] = DIRT;
  cells[{-1, 0, 0}] = DIRT;
  EXPECT_EQ(dominantOf(cells, 1.8), DIRT);  // 3 dirt (with the corner) beat 2 stone
}

TEST(DominantBlock, BadInputs) {
  const Cells stone = lay(std::string(30, 'S'));
  EXPECT_EQ(dominantOf(stone, std::nan("")), std::nullopt);
  // A huge radius is scanned only out to the cap, and ends.
  EXPECT_EQ(dominantOf(stone, 1e300), STONE);
  // Centres at the ends of int range skip the cells past it instead of overflowing.
  EXPECT_EQ(dominantOf(stone, 2, INT_MAX, INT_MIN, INT_MAX), std::nullopt);
  EXPECT_EQ(dominantOf(lay("S"), 3, INT_MIN + 3, INT_MIN + 3, INT_MIN + 3), STONE);
}

}  // namespace
}  // namespace cf
