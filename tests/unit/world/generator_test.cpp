/*
 * Checks the map generator end to end: the same seed, theme and options give identical cells,
 * other seeds change them, every theme yields a correctly sized map with standable spawns, and
 * columns, sea level and arena heights follow fixed rules. Further tests cover clamping of map
 * options, `rangePick`, `farthestSpawns`, the write guards on `MapBuild`, and the `map` CLI
 * command's JSON and error output. The helpers read finished `MapRecord`s through `CellGrid`, so
 * the tests never index the block buffer by hand except when checking its layout. Each test builds
 * its own records, and no state carries from one test to the next.
 */
#include "world/generator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cli/cli_map.hpp"
#include "world/blocks.hpp"
#include "world/cell_grid.hpp"
#include "world/map_record.hpp"

namespace cf {
namespace {

// Anything outside the box reads as AIR, so probes such as `s.y + 2` at the top of the map, or
// corners of a small map, need no bounds check of their own.
BlockId cellAt(const MapRecord& m, int x, int y, int z) {
  const CellGrid grid{m.sx, m.sy, m.sz};
  return grid.contains(x, y, z) ? static_cast<BlockId>(m.blocks.data()[grid.cellIndex(x, y, z)]) : AIR;
}

// Height of the column's highest non-air cell, -1 for an empty column.
int topOf(const MapRecord& m, int x, int z) {
  // Scans from the top down, so the first non-air cell found is the highest one. Fluid and lamp
  // cells count as non-air here.
  for (int y = m.sy - 1; y >= 0; --y)
    if (cellAt(m, x, y, z) != AIR) return y;
  return -1;
}

// The sizes are compared first so that `std::equal` never reads past the end of the shorter
// buffer.
bool sameCells(const MapRecord& a, const MapRecord& b) {
  return a.blocks.size() == b.blocks.size() &&
         std::equal(a.blocks.data(), a.blocks.data() + a.blocks.size(), b.blocks.data());
}

// Nine bytes hold eight hex digits and the terminator; `%08x` zero-pads, so 0xab prints as
// "000000ab", the form the CLI summary test compares its `digest` field against.
std::string hex8(std::uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v));
  return buf;
}

// Both the lights flag and the lights side length are set, because several tests expect the small
// arena map that the pair produces.
MapOptions lightsOptions() {
  MapOptions o;
  o.lights = true;
  o.size = kLightsMapSize;
  return o;
}

// Covers the default options, a 64-wide map, a 60-diamond bank, the random theme and lights mode,
// so each of these paths is shown to be deterministic.
TEST(Generator, SameInputsGiveTheSameMap) {
  MapOptions small;
  small.size = 64;
  MapOptions bank;
  bank.diamonds = 60;
  const struct {
    const char* seed;
    const char* theme;
    MapOptions options;
  } cases[] = {
      {"s1", "grass", {}}, {"cf-abc", "water", {}}, {"s2", "skycastle", {}}, {"s3", "random", {}},
      {"s1", "stone", small}, {"s1", "grass", bank}, {"s1", "snow", lightsOptions()},
  };
  for (const auto& c : cases) {
    const MapRecord a = generateMap(c.seed, c.theme, c.options);
    const MapRecord b = generateMap(c.seed, c.theme, c.options);
    // The two records must not share cell storage, so the equality checked next compares two
    // separate buffers rather than one buffer with itself.
    EXPECT_FALSE(a.blocks.sharesCellsWith(b.blocks));
    EXPECT_TRUE(sameCells(a, b)) << c.seed << " " << c.theme;
    EXPECT_EQ(a.spawns, b.spawns) << c.seed << " " << c.theme;
    EXPECT_EQ(a.seaLevel, b.seaLevel) << c.seed << " " << c.theme;
    EXPECT_EQ(a.theme, b.theme) << c.seed << " " << c.theme;
  }
}

// Both the raw cells and `cellDigest` must differ, so the digest is shown to tell apart maps that
// really differ.
TEST(Generator, OtherSeedsChangeTheTerrain) {
  for (const char* theme : {"grass", "sand", "stone", "water", "nether", "end", "qubed"}) {
    const MapRecord a = generateMap("s1", theme);
    const MapRecord b = generateMap("s2", theme);
    EXPECT_FALSE(sameCells(a, b)) << theme;
    EXPECT_NE(cellDigest(a), cellDigest(b)) << theme;
  }
}

// Every theme makes a map of the right size whose spawns a body can stand on. (The full sweep
// over more seeds is map_sweep_test.cpp.)
TEST(Generator, EveryThemeMakesAPlayableMap) {
  // Every theme is tried with three seeds, one of them in the `cf-` form.
  for (const MapTheme& theme : mapThemes()) {
    for (const char* seed : {"sweep-0", "sweep-1", "cf-lx2k3-9zz"}) {
      const MapRecord m = generateMap(seed, theme.id);
      const std::string label = std::string(theme.id) + " " + seed;
      EXPECT_EQ(m.theme, theme.id) << label;
      EXPECT_EQ(m.sx, kMapSize) << label;
      EXPECT_EQ(m.sy, kMapHeight) << label;
      EXPECT_EQ(m.sz, kMapSize) << label;
      ASSERT_EQ(m.blocks.size(), static_cast<std::size_t>(kMapSize) * kMapHeight * kMapSize) << label;
      // `openWorld` must accept the record; an empty optional fails the test.
      EXPECT_TRUE(openWorld(m).has_value()) << label;
      // The oil works and the container yard carry their own 18 spawn cells.
      const bool ownSpawns = theme.id == std::string_view("rust") || theme.id == std::string_view("shipment");
      // Only these two themes may exceed `kMaxSpawns`, up to the 18 cells their layouts carry.
      EXPECT_LE(m.spawns.size(), ownSpawns ? std::size_t{18} : kMaxSpawns) << label;
      // The sky castle's spawns are on its plate, which its own builder lays.
      if (!theme.plate) {
        EXPECT_FALSE(m.spawns.empty()) << label;
      }
      // Keyed by (x, z) alone, so two spawns stacked in one column at different heights still
      // count as a duplicate.
      std::set<std::pair<int, int>> columns;
      for (const CellPos& s : m.spawns) {
        EXPECT_TRUE(columns.insert({s.x, s.z}).second) << label << " spawn listed twice";
        // A spawn outside the footprint or below y 3 stops this seed at once, before its cells are
        // probed.
        ASSERT_TRUE(s.x >= 0 && s.x < m.sx && s.z >= 0 && s.z < m.sz && s.y >= 3) << label;
        const BlockId floor = cellAt(m, s.x, s.y, s.z);
        EXPECT_NE(floor, AIR) << label;
        // The lights theme's open ground is its lava sea; its spawns come from its arena.
        if (!isFluidBlock(theme.surface)) {
          EXPECT_TRUE(isFilledBlock(floor)) << label << " at " << s.x << "," << s.z;
        }
        // The two cells above the floor must not be solid, so a standing body has room there.
        EXPECT_FALSE(isSolidBlock(cellAt(m, s.x, s.y + 1, s.z))) << label;
        EXPECT_FALSE(isSolidBlock(cellAt(m, s.x, s.y + 2, s.z))) << label;
      }
    }
  }
}

TEST(Generator, RandomThemeFollowsTheThemeSeed) {
  const struct {
    const char* seed;
    const char* theme;
    const char* expected;  // first draw of Rng("theme:" + seed) × 16 into the picker list
  } cases[] = {
      {"s1", "random", "rust"}, {"cf-abc", "random", "sand"}, {"s2", "nope", "skycastle"}, {"s1", "lights", "lights"},
  };
  // Each pick must also give the same cells as asking for the picked theme by name. An unknown
  // name such as "nope" goes through the picker too, while "lights" stays itself.
  for (const auto& c : cases) {
    const MapRecord picked = generateMap(c.seed, c.theme);
    EXPECT_EQ(picked.theme, c.expected) << c.seed << " " << c.theme;
    EXPECT_EQ(picked.themeRow.id, c.expected) << c.seed << " " << c.theme;
    EXPECT_TRUE(sameCells(picked, generateMap(c.seed, c.expected))) << c.seed << " " << c.theme;
  }
}

// Each column is the surface block on top, three cells of sub (sand under sand) and deep below.
// The terrain as shaped, before anything is built on it or dug into it.
TEST(Generator, ColumnsFollowTheSurfaceRules) {
  const struct {
    const char* theme;
    std::vector<BlockId> surfaces;  // what the biome may put on top
  } cases[] = {
      {"grass", {GRASS, SNOW, SAND}},
      {"sand", {SANDSTONE, SAND, TERRACOTTA, RED_SAND}},
      {"stone", {SNOW, DIORITE, STONE, ANDESITE, GRANITE, MOSSY_STONE, MOSS}},
      {"nether", {BASALT, MOSS, NETHERITE}},
      {"snow", {ICE, SNOW}},
      {"brick", {BRICK}},
      {"end", {END_STONE}},
      {"qubed", {STONE}},
  };
  // Every column of two seeds is checked for each theme, with the surface set collected across
  // both seeds.
  for (const auto& c : cases) {
    const MapTheme& theme = *findMapTheme(c.theme);
    std::set<BlockId> seen;
    for (const char* seed : {"s1", "s2"}) {
      const MapRecord m = generateTerrain(seed, c.theme);
      for (int z = 0; z < m.sz; ++z) {
        for (int x = 0; x < m.sx; ++x) {
          const int h = topOf(m, x, z);
          // Heights outside 3..34 fail at once, since the layering checks below assume a column of
          // at least three cells under its top.
          ASSERT_TRUE(h >= 3 && h <= 34) << c.theme << " " << x << "," << z << " h=" << h;
          const BlockId top = cellAt(m, x, h, z);
          ASSERT_NE(std::find(c.surfaces.begin(), c.surfaces.end(), top), c.surfaces.end())
              << c.theme << " " << x << "," << z;
          seen.insert(top);
          // A sand top always has sand under it, whatever the theme's own sub block is.
          const BlockId under = top == SAND ? SAND : theme.sub;
          // For example, with h = 12 the cells at y 9..11 must be the sub block and y 0..8 the
          // deep block.
          for (int y = 0; y < h; ++y) {
            ASSERT_EQ(cellAt(m, x, y, z), y >= h - 3 ? under : theme.deep)
                << c.theme << " " << x << "," << y << "," << z;
          }
        }
      }
    }
    // The biome field reaches more than one of the surface blocks over two maps.
    if (c.surfaces.size() > 1) {
      EXPECT_GT(seen.size(), 1u) << c.theme;
    }
  }
}

// Flat themes worked by hand: height = round(12 - (max(0, r - 0.82) × 34)² / 4), clamped to 3..34,
// with r = 2·|(x/128 - 0.5, z/128 - 0.5)|.
TEST(Generator, HandCheckedColumns) {
  // Nine cobblestone cells (0..8) then four sand cells (9..12) give a top at 12.
  std::vector<BlockId> rustCentre(9, COBBLESTONE);  // height 12: 0..8 deep, 9..11 sand, 12 sand
  rustCentre.insert(rustCentre.end(), 4, SAND);
  std::vector<BlockId> rustNearEdge(6, COBBLESTONE);  // (64, 5): r = 0.921875, height 9.0006 → 9
  rustNearEdge.insert(rustNearEdge.end(), 4, SAND);
  // The outermost columns are the map rim: stone from 0 to 7 over whatever the terrain was there.
  const std::vector<BlockId> rimColumn(8, STONE);
  std::vector<BlockId> shipmentCentre(9, STONE);
  shipmentCentre.insert(shipmentCentre.end(), 4, CONCRETE);
  std::vector<BlockId> lightsCentre(9, STONE);  // lava sea over stone
  lightsCentre.insert(lightsCentre.end(), 4, LAVA);
  // Six cells: stone at 0 and 1, lava from 2 up to the sea at 5.
  const std::vector<BlockId> skyCastle = {STONE, STONE, LAVA, LAVA, LAVA, LAVA};  // the plate's sea at 5
  const struct {
    const char* seed;
    const char* theme;
    int x;
    int z;
    std::vector<BlockId> column;  // bottom-up; AIR above
  } cases[] = {
      {"s1", "rust", 64, 20, rustCentre},  // the compound and its sump take the centre
      {"s9", "rust", 64, 10, rustCentre},  // r = 0.84375: 11.84 rounds back up to 12
      {"s1", "rust", 64, 5, rustNearEdge},
      {"s1", "rust", 0, 0, rimColumn},
      {"s1", "rust", 64, 0, rimColumn},
      {"s1", "shipment", 64, 64, shipmentCentre},
      {"s1", "lights", 64, 30, lightsCentre},  // outside the arena
      {"s1", "skycastle", 0, 0, rimColumn},
      {"s1", "skycastle", 1, 1, skyCastle},
      {"s2", "skycastle", 64, 10, skyCastle},  // outside the plate
      {"s3", "skycastle", 127, 127, rimColumn},
      {"s3", "skycastle", 126, 126, skyCastle},
  };
  // Every height up to `sy - 1` is compared, and cells past the listed column must be AIR, so
  // stray blocks above the expected top also fail.
  for (const auto& c : cases) {
    const MapRecord m = generateMap(c.seed, c.theme);
    for (int y = 0; y < m.sy; ++y) {
      const BlockId expected = y < static_cast<int>(c.column.size()) ? c.column[y] : AIR;
      EXPECT_EQ(cellAt(m, c.x, y, c.z), expected) << c.theme << " " << c.x << "," << y << "," << c.z;
    }
  }
}

// Sea level is the waterFrac quantile of the column heights within 46 of the centre, plus the lift.
TEST(Generator, SeaLevel) {
  const struct {
    const char* seed;
    const char* theme;
  } cases[] = {{"s1", "grass"}, {"s2", "water"}, {"cf-abc", "sand"}, {"s1", "nether"}};
  for (const auto& c : cases) {
    const MapRecord m = generateTerrain(c.seed, c.theme);
    EXPECT_EQ(generateMap(c.seed, c.theme).seaLevel, m.seaLevel) << "the dressing keeps the sea level";
    const MapTheme& t = *findMapTheme(c.theme);
    std::vector<int> heights;
    for (int z = 0; z < m.sz; ++z)
      for (int x = 0; x < m.sx; ++x)
        if ((x - 64.0) * (x - 64.0) + (z - 64.0) * (z - 64.0) <= 46.0 * 46.0) heights.push_back(topOf(m, x, z));
    std::sort(heights.begin(), heights.end());
    // The index is floor((n - 1) × waterFrac); with 101 heights and a waterFrac of 0.3 it picks
    // index 30, the 31st lowest. `waterFrac` is dereferenced, so each theme listed here must have
    // one.
    const auto index = static_cast<std::size_t>(std::floor((heights.size() - 1) * *t.waterFrac));
    EXPECT_EQ(m.seaLevel, heights[index] + t.waterLift) << c.theme;
    EXPECT_EQ(m.themeRow.waterFrac, t.waterFrac) << c.theme;
  }
  // Themes without water report a sea level of -1.
  for (const char* dry : {"skycastle", "end", "rust", "shipment", "qubed", "lights"})
    EXPECT_EQ(generateMap("s1", dry).seaLevel, -1) << dry;
  // Lights mode drops the sea even on the water theme.
  EXPECT_EQ(generateMap("s1", "water", lightsOptions()).seaLevel, -1);
}

// The sky castle has both a floor and an underside, the lights theme only a floor, and the other
// themes shown have neither (-1).
TEST(Generator, ArenaHeights) {
  const MapRecord sky = generateMap("s1", "skycastle");
  EXPECT_EQ(sky.arenaFloorY, 30);
  EXPECT_EQ(sky.arenaUndersideY, 28);
  const MapRecord lightsTheme = generateMap("s1", "lights");
  EXPECT_EQ(lightsTheme.arenaFloorY, 30);
  EXPECT_EQ(lightsTheme.arenaUndersideY, -1);
  for (const char* theme : {"grass", "rust", "end"}) {
    EXPECT_EQ(generateMap("s1", theme).arenaFloorY, -1) << theme;
    EXPECT_EQ(generateMap("s1", theme).arenaUndersideY, -1) << theme;
  }
}

// Lights mode keeps the theme name and sky but clears structures, plate and town, and each map
// then holds only the arena's two chests.
TEST(Generator, LightsModeIsASmallFlatMapWithoutFeatures) {
  for (const char* theme : {"grass", "skycastle", "water", "village"}) {
    const MapRecord m = generateMap("s1", theme, lightsOptions());
    EXPECT_EQ(m.sx, kLightsMapSize) << theme;
    EXPECT_EQ(m.sz, kLightsMapSize) << theme;
    EXPECT_EQ(m.sy, kMapHeight) << theme;
    EXPECT_EQ(m.theme, theme);
    EXPECT_EQ(m.themeRow.structCount, 0) << theme;
    EXPECT_EQ(m.themeRow.plate, nullptr) << theme;
    EXPECT_EQ(m.themeRow.town, nullptr) << theme;
    EXPECT_EQ(m.themeRow.sky, findMapTheme(theme)->sky) << theme;
    EXPECT_TRUE(m.gems.empty() && m.tracks.empty() && m.portals.empty() && m.boats.empty() && m.crystals.empty() &&
                m.trapdoors.empty())
        << theme;
    EXPECT_EQ(m.chests.size(), 2u) << theme;  // the arena's own two
    // Flat (no noise) within the middle, the arena one above the centre column's ground (it
    // covers 12..35, so the ground is read just outside its wall ring).
    const int ground = topOf(m, 9, 24);
    EXPECT_EQ(ground, 12) << theme;
    EXPECT_EQ(topOf(m, 24, 9), ground) << theme;
    EXPECT_EQ(cellAt(m, 9, ground, 24), findMapTheme(theme)->surface) << theme;
    EXPECT_EQ(m.arenaFloorY, ground + 1) << theme;
    EXPECT_EQ(topOf(m, 24, 24), ground + 1) << theme;
  }
}

// `mapOptionsFrom` takes doubles from outside: fractions truncate (64.9 → 64, 3.7 → 3). A NaN or
// infinite size falls back to the default side, or to the lights side in lights mode. NaN or
// negative diamonds become 0, and +∞ becomes `kMaxDiamondDeposits`.
TEST(Generator, OptionsFromOutsideNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    bool lights;
    double size;
    double diamonds;
    int expectedSize;
    int expectedDiamonds;
  } cases[] = {
      {false, 128, 0, 128, 0},
      {false, 0, 0, kMinMapSize, 0},
      {false, -5, 0, kMinMapSize, 0},
      {false, 1e12, 60, kMaxMapSize, 60},
      {false, 64.9, 3.7, 64, 3},
      {false, nan, nan, kMapSize, 0},
      {true, nan, 0, kLightsMapSize, 0},
      {false, inf, inf, kMapSize, kMaxDiamondDeposits},
      {false, -inf, -inf, kMapSize, 0},
      {false, 100, -5, 100, 0},
      {false, 100, 1e9, 100, kMaxDiamondDeposits},
  };
  for (const auto& c : cases) {
    const MapOptions o = mapOptionsFrom(c.lights, c.size, c.diamonds);
    EXPECT_EQ(o.lights, c.lights);
    EXPECT_EQ(o.size, c.expectedSize) << c.size;
    EXPECT_EQ(o.diamonds, c.expectedDiamonds) << c.diamonds;
  }
}

// `generateMap` clamps sizes on its own; 33 stays 33, so an odd side is accepted. The block buffer
// must match the clamped side.
TEST(Generator, OutOfRangeOptionsAreClamped) {
  const struct {
    int size;
    int diamonds;
    int expectedSide;
  } cases[] = {{0, 0, kMinMapSize}, {-7, -1, kMinMapSize}, {1 << 30, 1 << 30, kMaxMapSize}, {33, 2, 33}};
  for (const auto& c : cases) {
    MapOptions o;
    o.size = c.size;
    o.diamonds = c.diamonds;
    const MapRecord m = generateMap("s1", "grass", o);
    EXPECT_EQ(m.sx, c.expectedSide) << c.size;
    EXPECT_EQ(m.sz, c.expectedSide) << c.size;
    EXPECT_EQ(m.blocks.size(), static_cast<std::size_t>(c.expectedSide) * kMapHeight * c.expectedSide);
    for (const CellPos& s : m.spawns) EXPECT_TRUE(s.x < m.sx && s.z < m.sz) << c.size;
  }
}

// The pick is lo + t × (hi - lo), rounded: at t 0.25 on 2..4 that is 2.5, which rounds up to 3,
// while 0.2499 gives 2.498 → 2. A t outside 0..1 clamps, NaN gives lo, hi below lo gives lo, and a
// negative range gives 0.
TEST(Generator, RangePick) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    CountRange range;
    double t;
    int expected;
  } cases[] = {
      {{2, 4}, 0, 2},    {{2, 4}, 0.25, 3},  // 2.5 rounds upward
      {{2, 4}, 0.2499, 2}, {{2, 4}, 0.75, 4}, {{2, 4}, 0.999, 4}, {{2, 4}, 1.5, 4}, {{2, 4}, -1, 2},
      {{2, 4}, nan, 2},  {{3, 3}, 0.9, 3},   {{0, 0}, 0.9, 0},    {{5, 2}, 0.9, 5},  // hi ≤ lo: lo
      {{-2, -2}, 0.5, 0}, {{26, 34}, 0.5, 30},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rangePick(c.range, c.t), c.expected) << c.range.lo << "-" << c.range.hi << " at " << c.t;
}

// The requested count caps the result, and candidates sharing a column collapse to one, since a
// second pick there would be at distance 0.
TEST(Generator, FarthestSpawns) {
  const std::vector<CellPos> line = {{0, 5, 0}, {1, 5, 0}, {2, 9, 0}, {3, 5, 0}, {4, 5, 0}};
  const std::vector<CellPos> same = {{7, 5, 7}, {7, 6, 7}, {7, 5, 7}};
  const struct {
    const char* name;
    std::vector<CellPos> candidates;
    std::size_t count;
    std::vector<CellPos> expected;
  } cases[] = {
      {"none", {}, 8, {}},
      {"one", {{3, 4, 5}}, 8, {{3, 4, 5}}},
      // The middle first, then the ends (the first end on the tie), then the gaps.
      {"line", line, 8, {{2, 9, 0}, {0, 5, 0}, {4, 5, 0}, {1, 5, 0}, {3, 5, 0}}},
      {"line capped", line, 3, {{2, 9, 0}, {0, 5, 0}, {4, 5, 0}}},
      // Height does not count: no candidate is farther than 0 from the middle one.
      {"one column", same, 8, {{7, 6, 7}}},
      {"zero wanted", line, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(farthestSpawns(c.candidates, c.count), c.expected) << c.name;
}

// `put` returns false when it refuses a write, whether the cell is reserved or outside the box.
TEST(Generator, WritesAreGuardedByTheBoxAndTheReservedMask) {
  MapBuild b("s1", *findMapTheme("grass"), {});
  EXPECT_TRUE(b.put(5, 5, 5, STONE));
  EXPECT_EQ(b.get(5, 5, 5), STONE);
  b.reserve(5, 5, 5);
  EXPECT_TRUE(b.isReserved(5, 5, 5));
  EXPECT_FALSE(b.put(5, 5, 5, AIR));
  EXPECT_EQ(b.get(5, 5, 5), STONE);  // reserved cells still read
  EXPECT_FALSE(b.isReserved(5, 6, 5));
  const struct {
    int x, y, z;
  } outside[] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {128, 0, 0}, {0, 48, 0}, {0, 0, 128}};
  for (const auto& o : outside) {
    EXPECT_FALSE(b.put(o.x, o.y, o.z, STONE));
    EXPECT_EQ(b.get(o.x, o.y, o.z), AIR);
    // Reserving outside the box is ignored, so `isReserved` stays false there.
    b.reserve(o.x, o.y, o.z);  // ignored
    EXPECT_FALSE(b.isReserved(o.x, o.y, o.z));
  }
  // Cells are stored y-major, then z, then x: (5·128 + 5)·128 + 5 is the cell (5, 5, 5) written
  // above.
  EXPECT_EQ(b.record.blocks.data()[(5 * 128 + 5) * 128 + 5], STONE);  // the record holds the cells
}

// The stone at y 47 sits in the top row (sy is 48), above the range that `groundAt` scans.
TEST(Generator, GroundAtAndSiteOk) {
  MapBuild b("s1", *findMapTheme("grass"), {});
  for (int y = 0; y <= 6; ++y) b.put(10, y, 10, y == 6 ? GRASS : STONE);
  b.put(10, 20, 10, GLOWSTONE);  // lamps and the sealed shell are not ground
  b.put(10, 46, 10, BEDROCK);
  b.put(10, 47, 10, STONE);  // above the scan
  b.setBaseHeight(10, 10, 6);
  for (int y = 0; y <= 4; ++y) b.put(2, y, 2, BRICK);
  b.setBaseHeight(2, 2, 4);

  // Glowstone at 20 and bedrock at 46 are passed over, so the grass at 6 is the ground.
  EXPECT_EQ(b.groundAt(10, 10), 6);
  // Coordinates are clamped into 2..125, so (-3, 0) reads column (2, 2) and (500, 500) reads the
  // empty (125, 125).
  EXPECT_EQ(b.groundAt(-3, 0), 4);    // clamped to (2, 2)
  EXPECT_EQ(b.groundAt(500, 500), 0);  // clamped to (125, 125): nothing there
  EXPECT_TRUE(b.siteOk(10, 10));
  EXPECT_FALSE(b.siteOk(2, 2));  // brick is not grass ground
  EXPECT_FALSE(b.siteOk(-1, 10));
  // A sea level above the ground rejects the site; one equal to the ground still accepts it.
  b.seaLevel = 7;  // the column now lies under the sea
  EXPECT_FALSE(b.siteOk(10, 10));
  b.seaLevel = 6;
  EXPECT_TRUE(b.siteOk(10, 10));
  EXPECT_DOUBLE_EQ(b.centreDistance(64, 64), 0);
  // A 3-4-5 triangle from the centre gives an exact distance of 5.
  EXPECT_DOUBLE_EQ(b.centreDistance(64 + 3, 64 - 4), 5);
}

// "random" with seed s1 resolves to rust, so the summary must name rust and carry that map's
// digest as eight hex digits.
TEST(GeneratorCli, MapSummaryAndColumns) {
  const CliResult r = cmdMap({"s1", "random"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["theme"], "rust");
  EXPECT_EQ(j["sx"], 128);
  EXPECT_EQ(j["sy"], 48);
  EXPECT_EQ(j["sz"], 128);
  EXPECT_EQ(j["digest"], hex8(cellDigest(generateMap("s1", "rust"))));
  // A dry theme leaves `seaLevel` out of the JSON, while grass reports it.
  EXPECT_FALSE(j.contains("seaLevel"));
  // Feature lists appear as unsigned counts; only `spawns` is a full array.
  for (const char* list : {"gems", "chests", "tracks", "portals", "boats", "crystals", "glow", "trapdoors", "torches"})
    EXPECT_TRUE(j[list].is_number_unsigned()) << list;
  ASSERT_TRUE(j["spawns"].is_array());
  EXPECT_EQ(j["spawns"].size(), generateMap("s1", "rust").spawns.size());

  const auto grass = nlohmann::json::parse(cmdMap({"s1", "grass"}).out);
  EXPECT_EQ(grass["seaLevel"], generateMap("s1", "grass").seaLevel);

  const auto lights = nlohmann::json::parse(cmdMap({"s1", "grass", "--lights"}).out);
  EXPECT_EQ(lights["sx"], kLightsMapSize);
  const auto sized = nlohmann::json::parse(cmdMap({"s1", "grass", "--lights", "--size", "64", "--diamonds", "60"}).out);
  EXPECT_EQ(sized["sx"], 64);

  // `--column x z` prints the non-air cells bottom-up as "y:NAME", separated by spaces and ending
  // in a newline.
  EXPECT_EQ(cmdMap({"s1", "rust", "--column", "64", "5"}).out,
            "0:COBBLESTONE 1:COBBLESTONE 2:COBBLESTONE 3:COBBLESTONE 4:COBBLESTONE 5:COBBLESTONE "
            "6:SAND 7:SAND 8:SAND 9:SAND\n");
  EXPECT_EQ(cmdMap({"s7", "skycastle", "--column", "126", "1"}).out, "0:STONE 1:STONE 2:LAVA 3:LAVA 4:LAVA 5:LAVA\n");
  // The rim.
  EXPECT_EQ(cmdMap({"s7", "skycastle", "--column", "127", "0"}).out,
            "0:STONE 1:STONE 2:STONE 3:STONE 4:STONE 5:STONE 6:STONE 7:STONE\n");
}

TEST(GeneratorCli, BadArgumentsAreRefused) {
  // Covers missing and extra positionals, flags without values, non-numeric, fractional,
  // non-finite and out-of-range numbers, columns off the map (a lights map is narrower), and
  // unknown flags.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"s1"},
      {"s1", "grass", "extra"},
      {"s1", "grass", "--size"},
      {"s1", "grass", "--size", "0"},
      {"s1", "grass", "--size", "1e9"},
      {"s1", "grass", "--size", "64.5"},
      {"s1", "grass", "--size", "big"},
      {"s1", "grass", "--size", ""},
      {"s1", "grass", "--diamonds", "NaN"},
      {"s1", "grass", "--diamonds", "-1"},
      {"s1", "grass", "--diamonds", "Infinity"},
      {"s1", "grass", "--column", "1"},
      {"s1", "grass", "--column", "128", "0"},
      {"s1", "grass", "--lights", "--column", "48", "0"},  // a lights map is 48 wide
      {"s1", "grass", "--column", "-1", "0"},
      {"s1", "grass", "--bogus"},
  };
  for (const auto& args : cases) {
    std::string label;
    for (const auto& a : args) label += "'" + a + "' ";
    const CliResult r = cmdMap(args);
    // A refusal exits with 2, writes nothing to stdout and writes a message to stderr.
    EXPECT_EQ(r.exitCode, 2) << label;
    EXPECT_TRUE(r.out.empty()) << label;
    ASSERT_FALSE(r.err.empty()) << label;
    // The first newline must be the last character, so the error is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << label;
  }
}

}  // namespace
}  // namespace cf
