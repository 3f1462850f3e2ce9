// The dressing passes of the map generator, each run on a small hand-laid MapBuild where the
// outcome can be checked cell by cell, plus a sweep over every theme for what must always hold.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/rng.hpp"
#include "world/blocks.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"
#include "world/themes.hpp"

namespace cf {
namespace {

// Every column `top` high: `surface` on top of stone, with the base heights and surface blocks
// set as the terrain pass leaves them.
void flatGround(MapBuild& b, int top, BlockId surface) {
  for (int z = 0; z < b.sz; ++z) {
    for (int x = 0; x < b.sx; ++x) {
      for (int y = 0; y <= top; ++y) b.put(x, y, z, y == top ? surface : STONE);
      b.setBaseHeight(x, z, top);
      b.setSurfaceBlock(x, z, surface);
    }
  }
}

std::vector<BlockId> cellsOf(const MapBuild& b) {
  std::vector<BlockId> out;
  out.reserve(static_cast<std::size_t>(b.sx) * b.sy * b.sz);
  for (int y = 0; y < b.sy; ++y)
    for (int z = 0; z < b.sz; ++z)
      for (int x = 0; x < b.sx; ++x) out.push_back(b.get(x, y, z));
  return out;
}

// Calls `each(x, y, z, before, after)` for every cell that differs from the snapshot.
template <class Each>
void forEachChange(const MapBuild& b, const std::vector<BlockId>& before, const Each& each) {
  std::size_t i = 0;
  for (int y = 0; y < b.sy; ++y)
    for (int z = 0; z < b.sz; ++z)
      for (int x = 0; x < b.sx; ++x, ++i)
        if (b.get(x, y, z) != before[i]) each(x, y, z, before[i], b.get(x, y, z));
}

bool isOreBlock(BlockId id) { return id == GOLD_ORE || id == IRON_ORE || id == REDSTONE_ORE; }

BlockId cellAt(const MapRecord& m, int x, int y, int z) {
  const CellGrid grid{m.sx, m.sy, m.sz};
  return grid.contains(x, y, z) ? static_cast<BlockId>(m.blocks.data()[grid.cellIndex(x, y, z)]) : AIR;
}

MapOptions lightsOptions() {
  MapOptions o;
  o.lights = true;
  o.size = kLightsMapSize;
  return o;
}

TEST(FeaturePasses, TreesStandOnTreeGroundAndLeavesOnlyFillAir) {
  MapTheme theme = *findMapTheme("grass");
  theme.vines = true;
  MapBuild b("trees", theme, {});
  flatGround(b, 10, GRASS);
  for (int z = 0; z < b.sz; ++z)
    for (int x = 0; x < 64; ++x) b.setSurfaceBlock(x, z, BRICK);  // not tree ground
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < b.sx; ++x) b.setBaseHeight(x, z, 8);  // under the sea below
  b.seaLevel = 9;
  for (int z = 0; z < b.sz; ++z)
    for (int x = 64; x < b.sx; ++x)
      if ((x + z) % 5 == 0) b.put(x, 14, z, PLANK);  // in the way of leaves
  const std::vector<BlockId> before = cellsOf(b);
  growTrees(b);

  int trunks = 0;
  forEachChange(b, before, [&](int x, int y, int z, BlockId was, BlockId now) {
    if (now == WOOD) {
      ++trunks;
      EXPECT_GE(x, 64) << "trunk on brick at " << x << "," << z;
      EXPECT_GE(z, 32) << "trunk under the sea at " << x << "," << z;
      EXPECT_TRUE(y >= 11 && y <= 16) << y;
    } else {
      EXPECT_TRUE(now == LEAVES || now == VINE) << int{now};
      EXPECT_EQ(was, AIR) << "leaf or vine replaced a block at " << x << "," << y << "," << z;
    }
  });
  EXPECT_GT(trunks, 0);
}

// An attempt on a column under the sea or off tree ground draws its two coordinates only; with a
// tree chance of 1 every good column draws the chance and still grows nothing.
TEST(FeaturePasses, SkippedTreeAttemptsDrawOnlyTheirColumn) {
  const struct {
    const char* name;
    bool underSea;
    double treeChance;
    int drawsPerAttempt;
  } cases[] = {{"all under the sea", true, 0.35, 2}, {"chance 1", false, 1, 3}};
  for (const auto& c : cases) {
    MapTheme theme = *findMapTheme("grass");
    theme.treeChance = c.treeChance;
    MapBuild b("trees", theme, {});
    flatGround(b, 10, GRASS);
    b.seaLevel = c.underSea ? 11 : 5;
    growTrees(b);
    Rng reference("trees:structures");
    for (int i = 0; i < theme.treeAttempts * c.drawsPerAttempt; ++i) reference.next();
    EXPECT_EQ(b.rng.state(), reference.state()) << c.name;
    for (int z = 0; z < b.sz; ++z)
      for (int x = 0; x < b.sx; ++x) ASSERT_EQ(b.get(x, 11, z), AIR) << c.name;
  }
}

TEST(FeaturePasses, SeaFillsLowColumnsOutsideExcavations) {
  MapBuild b("sea", *findMapTheme("grass"), {});
  flatGround(b, 5, GRASS);
  b.seaLevel = 8;
  b.excavations.push_back({60, 70, 60, 70});
  fillSea(b);
  const struct {
    const char* name;
    int x;
    int z;
    bool flooded;
  } cases[] = {
      {"open sea", 30, 64, true},
      {"inside the excavation", 65, 65, false},
      {"excavation edge", 60, 70, false},
      {"just outside it", 59, 65, true},
      {"beyond the play radius", 4, 4, false},
  };
  for (const auto& c : cases) {
    for (int y = 6; y <= 8; ++y) EXPECT_EQ(b.get(c.x, y, c.z), c.flooded ? WATER : AIR) << c.name << " y=" << y;
    EXPECT_EQ(b.get(c.x, 9, c.z), AIR) << c.name;
    EXPECT_EQ(b.get(c.x, 5, c.z), c.flooded ? SAND : GRASS) << c.name << ": the shore replaces grass";
  }
}

// Tracks that stop short (here on a reserved disc round the centre) stay in the world as rails
// but never reach the record; free ground lets full tracks through.
TEST(FeaturePasses, OnlyAcceptedTracksAreRecorded) {
  for (const bool blocked : {false, true}) {
    MapBuild b("rails", *findMapTheme("tunnels"), {});
    flatGround(b, 10, STONE);
    if (blocked) {
      for (int z = 0; z < b.sz; ++z)
        for (int x = 0; x < b.sx; ++x)
          if (b.centreDistance(x, z) < 40)
            for (int y = 0; y < b.sy; ++y) b.reserve(x, y, z);
    }
    layRailTracks(b);
    int railsInWorld = 0;
    for (int z = 0; z < b.sz; ++z)
      for (int x = 0; x < b.sx; ++x)
        for (int y = 0; y < b.sy; ++y) railsInWorld += isRailBlock(b.get(x, y, z));
    EXPECT_GT(railsInWorld, 0) << blocked;
    if (blocked) {
      EXPECT_TRUE(b.record.tracks.empty());
      continue;
    }
    ASSERT_FALSE(b.record.tracks.empty());
    for (const TrackRecord& t : b.record.tracks) {
      ASSERT_GE(t.rails.size(), 30u);
      ASSERT_TRUE(t.carts.size() == 1 || t.carts.size() == 2);
      EXPECT_EQ(t.carts.front(), t.rails.front());
      if (t.carts.size() == 2) {
        EXPECT_EQ(t.carts.back(), t.rails.back());
      }
      for (const MapPoint& r : t.rails) {
        const int x = static_cast<int>(std::floor(r.x));
        const int y = static_cast<int>(r.y);
        const int z = static_cast<int>(std::floor(r.z));
        EXPECT_TRUE(isRailBlock(b.get(x, y, z)));
        EXPECT_TRUE(isFilledBlock(b.get(x, y - 1, z)));
        bool joined = false;
        for (const MapPoint& o : t.rails) {
          const double dx = std::abs(o.x - r.x), dz = std::abs(o.z - r.z), dy = std::abs(o.y - r.y);
          joined = joined || (dx + dz == 1 && dy <= 1);
        }
        EXPECT_TRUE(joined) << "a rail without a neighbour at " << x << "," << y << "," << z;
      }
    }
  }
}

// Columns of brick (never host) and layers of concrete (never host) between stone: ore lands only
// in the stone, near the centre, at depth.
TEST(FeaturePasses, OreVeinsReplaceOnlyHostStones) {
  MapBuild b("ore", *findMapTheme("grass"), {});
  constexpr int kTop = 20;
  for (int z = 0; z < b.sz; ++z)
    for (int x = 0; x < b.sx; ++x)
      for (int y = 0; y <= kTop; ++y) b.put(x, y, z, x % 3 == 0 ? BRICK : (y % 4 == 0 ? CONCRETE : STONE));
  computeFinalHeights(b);
  EXPECT_EQ(b.finalHeight(40, 40), kTop);
  const std::vector<BlockId> before = cellsOf(b);
  seedOreVeins(b);
  int ore = 0;
  forEachChange(b, before, [&](int x, int y, int z, BlockId was, BlockId now) {
    ++ore;
    EXPECT_TRUE(isOreBlock(now)) << int{now};
    EXPECT_EQ(was, STONE) << "at " << x << "," << y << "," << z;
    EXPECT_LE(b.centreDistance(x, z), 42 + std::sqrt(2.0));
    EXPECT_TRUE(y >= 4 && y <= kTop - 4) << y;
  });
  EXPECT_GT(ore, 0);
}

TEST(FeaturePasses, DiamondsSettle) {
  MapBuild b("gems", *findMapTheme("grass"), {});
  flatGround(b, 10, STONE);
  const auto gem = [&](int x, int y, int z, bool inWorld) {
    if (inWorld) b.put(x, y, z, DIAMOND);
    b.record.gems.push_back({x + 0.5, static_cast<double>(y), z + 0.5});
  };
  gem(20, 11, 20, true);  // on stone: stays
  gem(30, 15, 30, true);  // over air: gets stone under it
  gem(40, 15, 40, true);  // over a reserved gap: goes
  b.reserve(40, 14, 40);
  gem(50, 11, 50, false);  // gone outside the village: dropped
  gem(60, 14, 60, false);  // gone from a village column with ore further down: moves there
  b.markVillageColumn(60, 60);
  b.put(60, 8, 60, DIAMOND);
  gem(70, 14, 70, false);  // gone from a village column: a new one is buried
  b.markVillageColumn(70, 70);
  computeFinalHeights(b);
  settleDiamonds(b);

  const std::vector<MapPoint> expected = {{20.5, 11, 20.5}, {30.5, 15, 30.5}, {60.5, 8, 60.5}, {70.5, 8, 70.5}};
  EXPECT_EQ(b.record.gems, expected);
  EXPECT_EQ(b.get(30, 14, 30), STONE);
  EXPECT_EQ(b.get(40, 15, 40), AIR);
  EXPECT_EQ(b.get(70, 8, 70), DIAMOND);
}

TEST(FeaturePasses, MapRim) {
  const MapRecord grass = generateMap("rim", "grass");
  for (int i = 0; i < grass.sx; ++i) {
    for (int y = 0; y <= 7; ++y) {
      ASSERT_EQ(cellAt(grass, i, y, 0), STONE) << i << "," << y;
      ASSERT_EQ(cellAt(grass, i, y, grass.sz - 1), STONE) << i << "," << y;
      ASSERT_EQ(cellAt(grass, 0, y, i), STONE) << i << "," << y;
      ASSERT_EQ(cellAt(grass, grass.sx - 1, y, i), STONE) << i << "," << y;
    }
  }
  // The end's island is cut free of the map edge.
  const MapRecord end = generateMap("rim", "end");
  for (int y = 0; y < end.sy; ++y) EXPECT_EQ(cellAt(end, 0, y, 0), AIR) << y;
}

// The lights mode plays on its bare arena: no dressing, no rim (its corners stay low) and no ore.
TEST(FeaturePasses, LightsModeHasNoDressing) {
  for (const char* theme : {"grass", "tunnels", "nether", "water"}) {
    MapOptions o = lightsOptions();
    o.diamonds = 20;
    const MapRecord m = generateMap("dark", theme, o);
    EXPECT_TRUE(m.gems.empty()) << theme;
    EXPECT_TRUE(m.tracks.empty()) << theme;
    EXPECT_TRUE(m.portals.empty()) << theme;
    EXPECT_TRUE(m.boats.empty()) << theme;
    EXPECT_EQ(cellAt(m, 0, 7, 0), AIR) << theme;
    for (std::size_t i = 0; i < m.blocks.size(); ++i) {
      const auto id = static_cast<BlockId>(m.blocks.data()[i]);
      ASSERT_FALSE(isOreBlock(id) || id == DIAMOND || id == WOOD || isRailBlock(id)) << theme << " " << int{id};
    }
  }
}

}  // namespace
}  // namespace cf
