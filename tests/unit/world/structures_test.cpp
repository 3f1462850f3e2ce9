// The structure builders: pads, the clamp, tunnels, container spots, the digging and bridge
// refusals, every kind on open ground, and the village's levelling, doorsteps and plaza.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "world/blocks.hpp"
#include "world/cell_grid.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"
#include "world/structure_routines.hpp"
#include "world/themes.hpp"

namespace cf {
namespace {

MapOptions sized(int size) {
  MapOptions o;
  o.size = size;
  return o;
}

// Every column filled from y = 0 to heightAt(x, z): DIRT with a GRASS top, base heights set.
void shape(MapBuild& b, const std::function<int(int, int)>& heightAt) {
  for (int z = 0; z < b.sz; ++z) {
    for (int x = 0; x < b.sx; ++x) {
      const int h = heightAt(x, z);
      for (int y = 0; y <= h; ++y) b.put(x, y, z, y == h ? GRASS : DIRT);
      b.setBaseHeight(x, z, h);
      b.setSurfaceBlock(x, z, GRASS);
    }
  }
}

void flat(MapBuild& b, int h) {
  shape(b, [h](int, int) { return h; });
}

std::uint32_t digestOf(const MapBuild& b) { return cellDigest(b.record.blocks); }

BlockId cellAt(const MapRecord& m, int x, int y, int z) {
  const CellGrid grid{m.sx, m.sy, m.sz};
  return grid.contains(x, y, z) ? static_cast<BlockId>(m.blocks.data()[grid.cellIndex(x, y, z)]) : AIR;
}

// ---- pads ----

TEST(StructureRoutines, LevelPadRefusesSteepGroundAndTakesTheUpperMedian) {
  const struct {
    const char* name;
    std::vector<int> heights;  // a 1-deep row from x = 10
    int expected;              // -1: refused
  } cases[] = {
      {"rise of 7 refused", {10, 17}, -1},
      {"rise of 6: upper of the two", {10, 16}, 16},
      {"rise of 6 over a slope", {10, 11, 12, 13, 14, 15, 16}, 13},
      {"even count: upper median", {10, 10, 12, 12}, 12},
      {"flat", {9, 9, 9}, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapBuild b("pad", *findMapTheme("grass"), sized(64));
    shape(b, [&](int x, int z) {
      const int i = x - 10;
      return z == 20 && i >= 0 && i < static_cast<int>(c.heights.size()) ? c.heights[i] : 8;
    });
    const int w = static_cast<int>(c.heights.size());
    const std::uint32_t before = digestOf(b);
    const auto pad = levelPad(b, 10, 20, w, 1);
    if (c.expected < 0) {
      EXPECT_FALSE(pad.has_value());
      EXPECT_EQ(digestOf(b), before) << "a refused pad writes nothing";
      continue;
    }
    ASSERT_TRUE(pad.has_value());
    EXPECT_EQ(*pad, c.expected);
    for (int x = 10; x < 10 + w; ++x) {
      EXPECT_EQ(b.groundAt(x, 20), c.expected) << x;
      if (c.heights[x - 10] < c.expected) {
        EXPECT_EQ(b.get(x, c.expected, 20), b.theme.sub) << x;
      }
      for (int y = c.expected + 1; y <= c.expected + kPadHeadroom; ++y) EXPECT_EQ(b.get(x, y, 20), AIR) << x << "," << y;
    }
  }
}

TEST(StructureRoutines, ClampKeepsRectanglesFourInside) {
  const struct {
    int start, size, mapSize, expected;
  } cases[] = {
      {-3, 9, 128, 4}, {0, 9, 128, 4}, {4, 9, 128, 4}, {50, 9, 128, 50}, {115, 9, 128, 115}, {116, 9, 128, 115},
      {200, 13, 128, 111},
  };
  for (const auto& c : cases)
    EXPECT_EQ(clampStart(c.start, c.size, c.mapSize), c.expected) << c.start << " size " << c.size;
}

TEST(StructureRoutines, WallLayerAndShell) {
  MapBuild b("shell", *findMapTheme("grass"), sized(64));
  flat(b, 10);
  const BuildPalette& p = b.theme.build;
  EXPECT_EQ(wallLayer(b, 0), p.wall);
  EXPECT_EQ(wallLayer(b, 1), p.wall);
  EXPECT_EQ(wallLayer(b, 2), p.wallAlt);
  EXPECT_EQ(wallLayer(b, 5), p.wallAlt);
  houseShell(b, 20, 11, 20, 6, 4, 5, p.roof, true);
  EXPECT_EQ(b.get(20, 13, 20), p.wallAlt);  // layer 2
  EXPECT_EQ(b.get(25, 11, 24), p.wall);     // far corner, layer 0
  EXPECT_EQ(b.get(22, 12, 22), AIR);        // inside stays open
  EXPECT_EQ(b.get(22, 10, 22), p.floor);
  EXPECT_EQ(b.get(20, 10, 20), GRASS);  // the floor is the inner area only
  EXPECT_EQ(b.get(23, 15, 22), p.roof);
  EXPECT_EQ(b.get(23, 16, 20), p.trim);
  EXPECT_EQ(b.get(23, 16, 24), p.trim);
  EXPECT_EQ(b.get(23, 16, 22), AIR);
}

TEST(StructureRoutines, CutDoorOpensAndReservesOneWall) {
  MapBuild b("door", *findMapTheme("grass"), sized(64));
  flat(b, 10);
  houseShell(b, 20, 11, 20, 7, 4, 6, b.theme.build.roof, false);
  cutDoor(b, 20, 11, 20, 7, 6, 23, 23);
  const struct {
    int x, z;
  } walls[] = {{20, 23}, {26, 23}, {23, 20}, {23, 25}};
  int open = 0;
  for (const auto& w : walls) {
    if (b.get(w.x, 11, w.z) != AIR) continue;
    ++open;
    EXPECT_EQ(b.get(w.x, 12, w.z), AIR);
    EXPECT_NE(b.get(w.x, 13, w.z), AIR);
    EXPECT_TRUE(b.isReserved(w.x, 11, w.z) && b.isReserved(w.x, 12, w.z));
    // Nothing writes the doorway shut, and no container goes into it.
    EXPECT_FALSE(b.put(w.x, 11, w.z, STONE));
    if (chestSpot(b, w.x, w.z, 11)) {
      EXPECT_NE(b.record.chests.back(), (MapPoint{w.x + 0.5, 11, w.z + 0.5}));
    }
  }
  EXPECT_EQ(open, 1);
}

TEST(StructureRoutines, StandingPocketAndExitTunnel) {
  MapBuild b("dig", *findMapTheme("grass"), sized(64));
  flat(b, 20);
  // A 3 × 3 room at y 6..9 with a floor at 5: the pocket is its first column in z-then-x order.
  for (int z = 30; z <= 32; ++z)
    for (int x = 30; x <= 32; ++x)
      for (int y = 6; y <= 9; ++y) b.put(x, y, z, AIR);
  EXPECT_TRUE(standingPocket(b, 29, 29, 5, 5, 6));
  for (int y = 5; y <= 8; ++y) EXPECT_TRUE(b.isReserved(30, y, 30)) << y;
  EXPECT_FALSE(b.isReserved(31, 6, 30));
  EXPECT_FALSE(standingPocket(b, 0, 0, 5, 5, 6)) << "solid rock has no pocket";

  exitTunnel(b, 31, 31, 6, 20, 1, 0);
  // Step s is cleared 3 wide and 4 tall from 6 + s, until it would rise past ground + 2.
  for (int s = 1; s <= 16; ++s) {
    const int h = 6 + s;
    const bool dug = h <= 22;
    for (int dz = -1; dz <= 1; ++dz) {
      EXPECT_EQ(b.get(31 + s, h, 31 + dz) == AIR, dug || h > 20) << s;
      if (dug) {
        EXPECT_EQ(b.get(31 + s, h + 3, 31 + dz), AIR) << s;
      }
    }
    if (dug && h + 4 <= 20) {
      EXPECT_NE(b.get(31 + s, h + 4, 31), AIR) << s;
    }
    if (dug && h - 1 <= 20 && s > 1) {
      EXPECT_NE(b.get(31 + s, h - 1, 31), AIR) << "each step has a floor " << s;
    }
    if (h <= 20) {
      EXPECT_NE(b.get(31 + s, h, 33), AIR) << "the slice is three wide " << s;
    }
  }
  // Near the map edge the tunnel stops three inside.
  MapBuild e("edge", *findMapTheme("grass"), sized(64));
  flat(e, 20);
  exitTunnel(e, 6, 31, 6, 20, -1, 0);
  EXPECT_EQ(e.get(3, 9, 31), AIR);
  EXPECT_NE(e.get(2, 10, 31), AIR);
}

// ---- container spots ----

TEST(StructureRoutines, ChestSpotSearchesRingsAndKeepsContainersApart) {
  MapBuild b("chest", *findMapTheme("grass"), sized(64));
  flat(b, 10);
  // Ring 0 free: placed there, its column reserved one below to one above.
  ASSERT_TRUE(chestSpot(b, 20, 20, 11));
  EXPECT_EQ(b.record.chests.back(), (MapPoint{20.5, 11, 20.5}));
  for (int y = 10; y <= 12; ++y) EXPECT_TRUE(b.isReserved(20, y, 20));
  // Another container within less than 2 on every axis ends the search with none.
  EXPECT_FALSE(chestSpot(b, 21, 21, 11));
  EXPECT_FALSE(chestSpot(b, 20, 20, 12)) << "cell not free, and the first free one is too close";
  // Two apart on one axis is far enough.
  EXPECT_TRUE(chestSpot(b, 22, 20, 11));
  // A blocked centre: the first free cell of ring 1, dx outer and dz inner, both ascending.
  b.put(40, 11, 40, STONE);
  b.put(39, 11, 39, STONE);
  b.reserve(39, 11, 40);  // a reserved cell is never a spot
  ASSERT_TRUE(chestSpot(b, 40, 40, 11));
  EXPECT_EQ(b.record.chests.back(), (MapPoint{39.5, 11, 41.5}));
  // No floor (or no room) within radius 4: nothing.
  EXPECT_FALSE(chestSpot(b, 30, 30, 25));
  const std::size_t before = b.record.chests.size();
  EXPECT_FALSE(chestSpot(b, 30, 30, 5));
  EXPECT_EQ(b.record.chests.size(), before);
}

// ---- digging and bridges ----

TEST(StructureBuilders, OverlappingUndergroundSiteBuildsNothing) {
  MapBuild b("dig", *findMapTheme("grass"), sized(128));
  flat(b, 22);
  buildStructure(b, "underground", 60, 60);
  ASSERT_FALSE(b.excavations.empty());
  EXPECT_TRUE(b.inExcavation(60, 60));
  const std::size_t boxes = b.excavations.size();
  const std::size_t chests = b.record.chests.size();
  EXPECT_GE(chests, 1u);
  const std::uint32_t before = digestOf(b);
  buildStructure(b, "underground", 63, 62);
  EXPECT_EQ(digestOf(b), before);
  EXPECT_EQ(b.excavations.size(), boxes);
  EXPECT_EQ(b.record.chests.size(), chests);
  // A mineshaft's much wider box overlaps too.
  buildStructure(b, "mineshaft", 90, 90);
  EXPECT_EQ(digestOf(b), before);
  EXPECT_EQ(b.excavations.size(), boxes);
}

TEST(StructureBuilders, BridgeNeedsAQuarterOfItsColumnsUnderTheSea) {
  constexpr int kSea = 8;
  constexpr int sx = 40, sz = 40;
  const struct {
    const char* name;
    bool sea;
    int wetShort;  // how many fewer wet columns than the bridge needs
    bool built;
  } cases[] = {
      {"dry land", true, 99, false},
      {"one short", true, 1, false},
      {"a quarter wet", true, 0, true},
      {"no sea at all", false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapBuild b("bridge", *findMapTheme("water"), sized(64));
    b.seaLevel = c.sea ? kSea : -1;
    // The bridge's first draws, read ahead so the channel can be laid under its line.
    Rng peek = b.rng;
    const int length = peek.integer(9, 16);
    const bool alongX = peek.chance(0.5);
    peek.chance(0.5);
    const int step = peek.chance(0.5) ? 1 : -1;
    const int needed = std::max(2, length / 4);
    const int wet = std::max(0, needed - c.wetShort);
    // The last `wet` columns of the line dip to 5, below the sea.
    shape(b, [&](int x, int z) {
      const int along = alongX ? (x - sx) * step : (z - sz) * step;
      const int across = alongX ? z - sz : x - sx;
      const bool channel = along >= length - wet && along < length && across >= -3 && across <= 3;
      return channel ? 5 : 10;
    });
    const std::uint32_t before = digestOf(b);
    buildStructure(b, "bridge", sx, sz);
    EXPECT_EQ(digestOf(b) != before, c.built);
    if (!c.built) continue;
    const int deckY = std::max(kSea + 2, 11);
    for (int k = 0; k < length; ++k) {
      const int x = alongX ? sx + step * k : sx, z = alongX ? sz : sz + step * k;
      EXPECT_TRUE(b.get(x, deckY, z) == PLANK || b.get(x, deckY, z) == CONCRETE) << k;
      if (k % 4 == 0) {
        EXPECT_EQ(b.get(x, deckY + 1, z), WOOD) << k;
        // The pier reaches down to the ground.
        for (int y = b.baseHeight(x, z) + 1; y < deckY; ++y) EXPECT_EQ(b.get(x, y, z), STONE) << k << "," << y;
      }
    }
  }
}

// ---- every kind ----

TEST(StructureBuilders, EveryKindBuildsOnOpenGround) {
  constexpr std::string_view kKinds[] = {
      "house",     "shack",   "cabin",     "tower",  "warehouse", "outpost",     "stiltHut",  "underground", "mineshaft",
      "bunker",    "crateWall", "ramp",    "ruins",  "camp",      "watchtower",  "pyramid",   "monument",    "spruce",
      "iceSpike",  "bigMushroom", "treeHouse", "terrace", "farm",   "well",        "lantern",   "courtyard",
  };
  for (const std::string_view kind : kKinds) {
    SCOPED_TRACE(std::string(kind));
    MapBuild b("kinds", *findMapTheme("grass"), sized(128));
    flat(b, 20);
    const std::uint32_t before = digestOf(b);
    buildStructure(b, kind, 64, 64);
    EXPECT_NE(digestOf(b), before);
    // Whatever a kind leaves, its containers stand in free cells on a floor.
    for (const MapPoint& c : b.record.chests) {
      const int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(c.y), z = static_cast<int>(std::floor(c.z));
      EXPECT_EQ(b.get(x, y, z), AIR);
      EXPECT_EQ(b.get(x, y + 1, z), AIR);
      EXPECT_NE(b.get(x, y - 1, z), AIR);
    }
  }
  // A kind a theme table does not know builds nothing.
  MapBuild b("kinds", *findMapTheme("grass"), sized(64));
  flat(b, 20);
  const std::uint32_t before = digestOf(b);
  buildStructure(b, "castle", 30, 30);
  EXPECT_EQ(digestOf(b), before);
}

TEST(StructureBuilders, TooLowGroundBuildsNothing) {
  for (const std::string_view kind : {"crateWall", "ramp", "ruins", "camp", "watchtower", "spruce", "terrace"}) {
    MapBuild b("low", *findMapTheme("grass"), sized(64));
    flat(b, 2);
    const std::uint32_t before = digestOf(b);
    buildStructure(b, kind, 30, 30);
    EXPECT_EQ(digestOf(b), before) << kind;
  }
}

// ---- the village ----

// A village on ground at 10 with a raised block, a pit and a diamond above the target.
TEST(Village, LevelsTheTownAndRecordsDoorstepsAndPlaza) {
  MapBuild b("town", *findMapTheme("village"), sized(128));
  shape(b, [](int x, int z) {
    if (x >= 40 && x < 46 && z >= 40 && z < 46) return 15;  // a hill inside the town
    if (x >= 80 && x < 84 && z >= 84 && z < 88) return 6;   // a hollow
    if (x == 109 && z == 65) return 13;                     // by the rim, off every street
    return 10;
  });
  b.put(109, 14, 65, DIAMOND);
  buildVillage(b);
  ASSERT_TRUE(b.record.village.has_value());
  const VillageRecord& v = *b.record.village;
  EXPECT_EQ(v.plaza, (MapPoint{64.5, 10, 64.5}));
  // The well stands in the plaza: water in its stone ring, its posts and roof over it.
  EXPECT_EQ(b.get(64, 10, 64), WATER);
  EXPECT_EQ(b.get(63, 10, 63), STONE);
  EXPECT_EQ(b.get(63, 11, 63), b.theme.build.trim);
  EXPECT_EQ(b.get(64, 13, 64), b.theme.build.roof);
  EXPECT_EQ(b.get(61, 10, 64), PATH);

  // Every column within r + 2 = 46 of the centre is marked and levelled to 10.
  for (int z = 5; z <= 122; ++z) {
    for (int x = 5; x <= 122; ++x) {
      const int dx = x - 64, dz = z - 64;
      if (dx * dx + dz * dz > 46 * 46) continue;
      ASSERT_TRUE(b.isVillageColumn(x, z)) << x << "," << z;
      ASSERT_NE(b.get(x, 10, z), AIR) << x << "," << z;
    }
  }
  EXPECT_FALSE(b.isVillageColumn(64 + 47, 64));
  for (int y = 11; y <= 15; ++y) {
    EXPECT_NE(b.get(42, y, 42), GRASS) << "the hill is cut down " << y;
    EXPECT_NE(b.get(42, y, 42), DIRT) << "the hill is cut down " << y;
  }
  EXPECT_EQ(b.get(82, 8, 86), b.theme.sub) << "the hollow is filled";
  EXPECT_EQ(b.get(109, 9, 65), DIAMOND) << "the diamond moved down under the target";
  EXPECT_EQ(b.get(109, 14, 65), AIR);

  // The plaza is paved (the well's ring and water in its middle) and kept open.
  for (int dz = -7; dz <= 7; ++dz)
    for (int dx = -7; dx <= 7; ++dx)
      if (dx * dx + dz * dz <= 49) {
        const bool ring = std::abs(dx) <= 1 && std::abs(dz) <= 1;
        EXPECT_EQ(b.get(64 + dx, 10, 64 + dz), !ring ? PATH : dx == 0 && dz == 0 ? WATER : STONE) << dx << "," << dz;
        EXPECT_TRUE(b.isReserved(64 + dx, 13, 64 + dz)) << dx << "," << dz;
      }

  ASSERT_FALSE(v.doorsteps.empty());
  for (const MapPoint& d : v.doorsteps) {
    const int x = static_cast<int>(std::floor(d.x)), y = static_cast<int>(d.y), z = static_cast<int>(std::floor(d.z));
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
    EXPECT_TRUE(b.isVillageColumn(x, z));
    EXPECT_EQ(y, 10);
    EXPECT_TRUE(isFilledBlock(b.get(x, y, z)));
    for (int up = 1; up <= 3; ++up) {
      EXPECT_EQ(b.get(x, y + up, z), AIR) << up;
      EXPECT_TRUE(b.isReserved(x, y + up, z)) << up;
    }
  }
}

TEST(Village, OnlyTownThemesGetAVillage) {
  EXPECT_FALSE(generateMap("s1", "grass").village.has_value());
  EXPECT_TRUE(generateMap("s1", "village").village.has_value());
}

// Over many seeds of the village (and a few other themes): every container is a free cell on a
// floor, no two closer than 2 on all three axes, and every doorstep has three free cells above.
TEST(Village, SweepOfContainersAndDoorsteps) {
  struct Run {
    const char* theme;
    int seeds;
  };
  for (const Run run : {Run{"village", 12}, Run{"grass", 3}, Run{"sand", 3}, Run{"water", 3}, Run{"tunnels", 3}}) {
    for (int i = 0; i < run.seeds; ++i) {
      const std::string seed = "struct-" + std::to_string(i);
      SCOPED_TRACE(seed + " " + run.theme);
      const MapRecord m = generateMap(seed, run.theme);
      for (std::size_t a = 0; a < m.chests.size(); ++a) {
        const MapPoint& c = m.chests[a];
        const int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(c.y), z = static_cast<int>(std::floor(c.z));
        EXPECT_EQ(cellAt(m, x, y, z), AIR) << x << "," << y << "," << z;
        EXPECT_EQ(cellAt(m, x, y + 1, z), AIR) << x << "," << y << "," << z;
        EXPECT_NE(cellAt(m, x, y - 1, z), AIR) << x << "," << y << "," << z;
        for (std::size_t o = a + 1; o < m.chests.size(); ++o) {
          const MapPoint& e = m.chests[o];
          EXPECT_FALSE(std::abs(c.x - e.x) < 2 && std::abs(c.y - e.y) < 2 && std::abs(c.z - e.z) < 2)
              << x << "," << y << "," << z;
        }
      }
      if (!m.village) continue;
      EXPECT_GE(m.village->plaza.y, 1);
      EXPECT_FALSE(m.village->doorsteps.empty());
      for (const MapPoint& d : m.village->doorsteps) {
        const int x = static_cast<int>(std::floor(d.x)), y = static_cast<int>(d.y), z = static_cast<int>(std::floor(d.z));
        EXPECT_EQ(y, static_cast<int>(m.village->plaza.y)) << "on the levelled height";
        EXPECT_TRUE(isFilledBlock(cellAt(m, x, y, z))) << x << "," << z;
        for (int up = 1; up <= 3; ++up) EXPECT_EQ(cellAt(m, x, y + up, z), AIR) << x << "," << z << " +" << up;
      }
    }
  }
}

}  // namespace
}  // namespace cf
