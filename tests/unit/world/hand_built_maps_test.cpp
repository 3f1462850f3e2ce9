// The hand-built maps: the sky castle, the end's pillars, the oil works with its sump, the container
// yard, the sealed cube and the lights arena. Whole maps are checked where the generator's own
// order matters (spawns, reservations); the builders are run on a bare MapBuild where the other
// passes would only blur what is being checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "world/blocks.hpp"
#include "world/cell_grid.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"
#include "world/themes.hpp"

namespace cf {
namespace {

BlockId cellAt(const MapRecord& m, int x, int y, int z) {
  const CellGrid grid{m.sx, m.sy, m.sz};
  return grid.contains(x, y, z) ? static_cast<BlockId>(m.blocks.data()[grid.cellIndex(x, y, z)]) : AIR;
}

bool open(const MapRecord& m, int x, int y, int z) { return !isSolidBlock(cellAt(m, x, y, z)); }

// A body standing on (x, y, z) can leave it: a neighbour it walks or drops into, or one it steps
// up onto.
bool canLeave(const MapRecord& m, const CellPos& s) {
  constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& d : kSteps) {
    const int x = s.x + d[0];
    const int z = s.z + d[1];
    if (open(m, x, s.y + 1, z) && open(m, x, s.y + 2, z)) return true;
    if (!open(m, x, s.y + 1, z) && open(m, x, s.y + 2, z) && open(m, x, s.y + 3, z)) return true;
  }
  return false;
}

int mirror(int v) { return 127 - v; }

bool hasChestAt(const MapRecord& m, int x, int y, int z) {
  return std::any_of(m.chests.begin(), m.chests.end(),
                     [&](const MapPoint& c) { return c == MapPoint{x + 0.5, static_cast<double>(y), z + 0.5}; });
}

bool hasCell(const std::vector<CellPos>& list, int x, int y, int z) {
  return std::find(list.begin(), list.end(), CellPos{x, y, z}) != list.end();
}

MapOptions lightsMode(int size) {
  MapOptions o;
  o.lights = true;
  o.size = size;
  return o;
}

// A MapBuild whose terrain is flat: `deep` up to `top - 4`, then `sub`, with `surface` on top.
void flatGround(MapBuild& b, int top, BlockId deep, BlockId sub, BlockId surface) {
  for (int x = 0; x < b.sx; ++x) {
    for (int z = 0; z < b.sz; ++z) {
      for (int y = 0; y <= top; ++y) b.put(x, y, z, y == top ? surface : (y >= top - 3 ? sub : deep));
      b.setBaseHeight(x, z, top);
      b.setSurfaceBlock(x, z, surface);
    }
  }
}

struct MapCase {
  const char* theme;
  MapOptions options;
  std::size_t spawns;  // how many the map's own plan lays
  bool ownContainers;  // every container on the map is the plan's (no loose ones)
};

const MapCase kMapCases[] = {
    {"skycastle", {}, 8, false},
    {"rust", {}, 18, true},
    {"shipment", {}, 18, true},
    {"qubed", {}, 8, true},
    {"lights", {}, 4, true},
    {"grass", lightsMode(kLightsMapSize), 4, true},
    {"stone", lightsMode(64), 4, true},
};

// Every plan's spawns stand on a filled block with two open cells above, in their own columns, and
// the body can walk off; its containers stand in open cells on a filled floor.
TEST(HandBuiltMaps, SpawnsAndContainersAreUsable) {
  for (const MapCase& c : kMapCases) {
    for (const char* seed : {"s1", "s2", "hb-3"}) {
      const MapRecord m = generateMap(seed, c.theme, c.options);
      const std::string label = std::string(c.theme) + " " + seed + " size " + std::to_string(c.options.size);
      EXPECT_EQ(m.spawns.size(), c.spawns) << label;
      std::set<std::pair<int, int>> columns;
      for (const CellPos& s : m.spawns) {
        SCOPED_TRACE(label + " spawn " + std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(s.z));
        EXPECT_TRUE(columns.insert({s.x, s.z}).second);
        EXPECT_TRUE(isFilledBlock(cellAt(m, s.x, s.y, s.z)));
        EXPECT_TRUE(open(m, s.x, s.y + 1, s.z));
        EXPECT_TRUE(open(m, s.x, s.y + 2, s.z));
        EXPECT_TRUE(canLeave(m, s));
      }
      if (!c.ownContainers) continue;
      EXPECT_FALSE(m.chests.empty()) << label;
      for (const MapPoint& p : m.chests) {
        const int x = static_cast<int>(p.x - 0.5);
        const int y = static_cast<int>(p.y);
        const int z = static_cast<int>(p.z - 0.5);
        SCOPED_TRACE(label + " container " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
        EXPECT_EQ(cellAt(m, x, y, z), AIR);
        EXPECT_TRUE(open(m, x, y + 1, z));
        EXPECT_TRUE(isFilledBlock(cellAt(m, x, y - 1, z)));
      }
    }
  }
}

TEST(HandBuiltMaps, SkyCastlePiecesLandWhereTheyArePlanned) {
  for (const char* seed : {"s1", "s2"}) {
    const MapRecord m = generateMap(seed, "skycastle");
    SCOPED_TRACE(seed);
    // The slab spans 14..113 on layers 28..30 (the rim is ragged only on its outer two columns).
    for (int y = 28; y <= 30; ++y) {
      EXPECT_EQ(cellAt(m, 16, y, 40), COBBLESTONE) << y;
      EXPECT_EQ(cellAt(m, 111, y, 90), COBBLESTONE) << y;
    }
    EXPECT_EQ(cellAt(m, 13, 30, 40), AIR);
    EXPECT_EQ(cellAt(m, 114, 30, 40), AIR);
    // The keep: its containers and torches, a doorway, the roof and its hatch.
    for (const auto& [x, y, z] : {std::tuple{60, 31, 60}, std::tuple{66, 31, 66}, std::tuple{60, 35, 66}})
      EXPECT_TRUE(hasChestAt(m, x, y, z)) << x << "," << y << "," << z;
    for (const auto& [x, y, z] : {std::tuple{59, 35, 59}, std::tuple{67, 35, 59}, std::tuple{67, 35, 67}}) {
      EXPECT_TRUE(hasCell(m.torches, x, y, z)) << x << "," << y << "," << z;
      EXPECT_EQ(cellAt(m, x, y, z), TORCH) << x << "," << y << "," << z;
    }
    EXPECT_EQ(cellAt(m, 57, 32, 62), AIR);  // west doorway
    EXPECT_EQ(cellAt(m, 57, 35, 62), COBBLESTONE);
    EXPECT_EQ(cellAt(m, 64, 38, 64), COBBLESTONE);
    EXPECT_EQ(cellAt(m, 67, 38, 60), AIR);
    EXPECT_EQ(cellAt(m, 61, 34, 65), AIR);  // the inner floor's hatch
    EXPECT_EQ(cellAt(m, 64, 34, 64), COBBLESTONE);
    // A corner tower's roof with its hatch, and the curtain wall's gateway.
    EXPECT_EQ(cellAt(m, 15, 41, 15), COBBLESTONE);
    EXPECT_EQ(cellAt(m, 17, 41, 17), AIR);
    EXPECT_TRUE(hasChestAt(m, 18, 31, 18));
    EXPECT_EQ(cellAt(m, 63, 32, 17), AIR);
    EXPECT_EQ(cellAt(m, 63, 34, 17), COBBLESTONE);
    EXPECT_EQ(cellAt(m, 40, 33, 17), COBBLESTONE);
    // The dungeon under its trapdoor.
    EXPECT_TRUE(hasCell(m.trapdoors, 52, 30, 73));
    EXPECT_TRUE(hasChestAt(m, 55, 24, 74));
    EXPECT_TRUE(hasChestAt(m, 52, 24, 75));
    // Trapdoors sit in the slab's top over a clear drop to layer 26; spawns keep off the centre lines.
    EXPECT_GT(m.trapdoors.size(), 5u);  // more than the towers' four and the dungeon's
    for (const CellPos& t : m.trapdoors) {
      EXPECT_EQ(cellAt(m, t.x, 30, t.z), TRAPDOOR) << t.x << "," << t.z;
      for (int y = 26; y <= 29; ++y) EXPECT_EQ(cellAt(m, t.x, y, t.z), AIR) << t.x << "," << y << "," << t.z;
    }
    for (const CellPos& s : m.spawns) {
      EXPECT_EQ(s.y, 30);
      EXPECT_GT(std::abs(s.x - 63), 2);
      EXPECT_GT(std::abs(s.z - 63), 2);
    }
    EXPECT_GE(m.torches.size(), 90u);
  }
}

TEST(HandBuiltMaps, OilWorksPiecesAndMirrors) {
  const MapRecord m = generateMap("s1", "rust");
  // The tower's roof container, the derrick's mast torch, a platform spawn and their mirrors.
  EXPECT_TRUE(hasChestAt(m, 69, 25, 69));
  EXPECT_TRUE(hasChestAt(m, 82, 13, 44));
  EXPECT_EQ(cellAt(m, 81, 35, 43), METAL);
  EXPECT_TRUE(hasCell(m.torches, 81, 36, 43));
  EXPECT_EQ(cellAt(m, 64, 12, 64), CONCRETE);  // the tower's base
  EXPECT_EQ(cellAt(m, 40, 12, 40), SAND);      // a yard line
  EXPECT_EQ(cellAt(m, 41, 12, 45), CONCRETE);  // between the lines
  EXPECT_EQ(cellAt(m, 34, 14, 63), AIR);       // the west gate
  EXPECT_EQ(cellAt(m, 34, 14, 50), CONCRETE);
  EXPECT_EQ(cellAt(m, 34, 15, 50), COBBLESTONE);
  // Every spawn has its mirror, and the platform's nine include (39, 15, 40).
  EXPECT_TRUE(hasCell(m.spawns, 39, 15, 40));
  for (const CellPos& s : m.spawns) EXPECT_TRUE(hasCell(m.spawns, mirror(s.x), s.y, mirror(s.z))) << s.x << "," << s.z;
  // The mirrored pieces: platform, shed, canopy and a plank stack, cell for cell.
  const struct {
    int x0, x1, y0, y1, z0, z1;
  } pieces[] = {{37, 48, 13, 18, 37, 46}, {40, 48, 13, 16, 52, 54}, {36, 43, 13, 18, 66, 73}, {48, 49, 13, 16, 50, 51}};
  for (const auto& p : pieces)
    for (int x = p.x0; x <= p.x1; ++x)
      for (int y = p.y0; y <= p.y1; ++y)
        for (int z = p.z0; z <= p.z1; ++z)
          EXPECT_EQ(cellAt(m, x, y, z), cellAt(m, mirror(x), y, mirror(z))) << x << "," << y << "," << z;
  EXPECT_EQ(cellAt(m, 48, 15, 50), PLANK);
  EXPECT_EQ(cellAt(m, 79, 15, 77), PLANK);
}

// The compound is the same for every seed; the sump under it is not.
TEST(HandBuiltMaps, SumpChangesWithTheSeedUnderAFixedCompound) {
  const MapTheme& rust = *findMapTheme("rust");
  const auto build = [&](const char* seed) {
    auto b = std::make_unique<MapBuild>(seed, rust, MapOptions{});
    flatGround(*b, 12, COBBLESTONE, SAND, SAND);
    buildOilWorks(*b);
    digSump(*b);
    return b;
  };
  const auto a = build("s1");
  const auto b = build("s2");
  int below = 0;
  for (int x = 0; x < 128; ++x) {
    for (int z = 0; z < 128; ++z) {
      for (int y = 9; y < 48; ++y) ASSERT_EQ(a->get(x, y, z), b->get(x, y, z)) << x << "," << y << "," << z;
      for (int y = 3; y <= 8; ++y) below += a->get(x, y, z) != b->get(x, y, z);
    }
  }
  EXPECT_GT(below, 0);  // the ring's size and the side rooms come from the seed
  // The hall and its container are fixed; the sump is floored, open and roofed.
  for (const MapBuild* s : {a.get(), b.get()}) {
    EXPECT_EQ(s->get(64, 4, 64), rust.build.wallAlt);
    for (int y = 5; y <= 6; ++y) EXPECT_EQ(s->get(64, y, 64), AIR);
    EXPECT_EQ(s->get(64, 8, 64), rust.build.floor);
    EXPECT_EQ(s->get(61, 6, 61), rust.build.wall);
    EXPECT_TRUE(hasChestAt(s->record, 64, 5, 67));
    // The ramp down from the tower meets the link corridor at the sump's floor.
    EXPECT_EQ(s->get(58, 5, 70), AIR);
    EXPECT_TRUE(isFilledBlock(s->get(58, 4, 70)));
  }
}

// On whole maps too: the compound above layer 12 does not move with the seed.
TEST(HandBuiltMaps, OilWorksCompoundIsTheSameOnEveryMap) {
  const MapRecord a = generateMap("s1", "rust");
  const MapRecord b = generateMap("s2", "rust");
  for (int x = 32; x <= 95; ++x)
    for (int z = 32; z <= 95; ++z)
      for (int y = 12; y < 48; ++y) ASSERT_EQ(cellAt(a, x, y, z), cellAt(b, x, y, z)) << x << "," << y << "," << z;
  EXPECT_EQ(a.spawns, b.spawns);
}

TEST(HandBuiltMaps, ContainerYardPiecesAndMirrors) {
  const MapRecord m = generateMap("s1", "shipment");
  EXPECT_EQ(cellAt(m, 25, 20, 60), BARRIER);
  EXPECT_EQ(cellAt(m, 60, 38, 102), BARRIER);
  EXPECT_EQ(cellAt(m, 48, 15, 52), CONTAINER_RED);  // stack 1 and its mirror
  EXPECT_EQ(cellAt(m, 79, 15, 75), CONTAINER_RED);
  EXPECT_EQ(cellAt(m, 48, 16, 52), AIR);
  EXPECT_EQ(cellAt(m, 66, 16, 48), CONTAINER_BLUE);  // stack 24, four high
  EXPECT_EQ(cellAt(m, 34, 13, 31), CONTAINER_GREEN);  // floor(|34 - 63.5|) = 29
  EXPECT_EQ(cellAt(m, 35, 13, 31), CONTAINER_BLUE);
  EXPECT_EQ(cellAt(m, 63, 13, 31), AIR);  // the lane
  EXPECT_EQ(cellAt(m, 90, 18, 49), PLANK);  // a watch stand's deck and the mirrored one
  EXPECT_EQ(cellAt(m, 37, 18, 78), PLANK);
  EXPECT_TRUE(hasCell(m.spawns, 36, 12, 36));
  EXPECT_TRUE(hasCell(m.spawns, 91, 12, 91));
  for (const CellPos& s : m.spawns) EXPECT_TRUE(hasCell(m.spawns, mirror(s.x), s.y, mirror(s.z))) << s.x << "," << s.z;
  EXPECT_TRUE(hasChestAt(m, 34, 13, 29));
  EXPECT_TRUE(hasChestAt(m, 93, 13, 98));
  EXPECT_TRUE(hasChestAt(m, 44, 5, 60));  // the basement
  EXPECT_EQ(cellAt(m, 40, 9, 60), CONCRETE);
  EXPECT_EQ(cellAt(m, 40, 6, 60), AIR);
  // Above the yard floor everything solid is point-symmetric, but for the basement's mouth.
  for (int x = 26; x <= 101; ++x) {
    for (int z = 26; z <= 101; ++z) {
      const bool mouth = (x == 34 || x == 35) && z >= 44 && z <= 47;
      const bool mouthMirror = (mirror(x) == 34 || mirror(x) == 35) && mirror(z) >= 44 && mirror(z) <= 47;
      if (mouth || mouthMirror) continue;
      for (int y = 12; y <= 19; ++y) {
        const BlockId here = cellAt(m, x, y, z);
        const BlockId there = cellAt(m, mirror(x), y, mirror(z));
        if (here == TORCH || there == TORCH) continue;  // the wall and lane torches are not mirrored
        ASSERT_EQ(isSolidBlock(here), isSolidBlock(there)) << x << "," << y << "," << z;
      }
    }
  }
}

TEST(HandBuiltMaps, SealedCubeShellAndLamps) {
  for (const char* seed : {"s1", "s2"}) {
    const MapRecord m = generateMap(seed, "qubed");
    SCOPED_TRACE(seed);
    for (int x = 0; x < m.sx; ++x) {
      for (int z = 0; z < m.sz; ++z) {
        const bool side = x <= 1 || z <= 1 || x >= m.sx - 2 || z >= m.sz - 2;
        for (int y = 0; y < m.sy; ++y) {
          if (side || y <= 1 || y >= m.sy - 2) ASSERT_EQ(cellAt(m, x, y, z), BEDROCK) << x << "," << y << "," << z;
        }
      }
    }
    EXPECT_EQ(cellAt(m, 6, 45, 6), GLOWSTONE);
    EXPECT_EQ(cellAt(m, 114, 45, 114), GLOWSTONE);
    EXPECT_EQ(cellAt(m, 12, 45, 6), AIR);
    const std::vector<std::pair<int, int>> planned = {{30, 30}, {97, 30}, {30, 97}, {97, 97},
                                                      {64, 26}, {63, 101}, {26, 64}, {101, 63}};
    ASSERT_EQ(m.spawns.size(), planned.size());
    for (std::size_t i = 0; i < planned.size(); ++i) {
      EXPECT_EQ(m.spawns[i].x, planned[i].first);
      EXPECT_EQ(m.spawns[i].z, planned[i].second);
      EXPECT_EQ(cellAt(m, m.spawns[i].x, m.spawns[i].y, m.spawns[i].z), STONE);  // the cube's floor block
    }
    // Each alcove: a container beside a torch on a floor pad.
    for (const auto& alcove : {std::pair{34, 40}, std::pair{93, 87}}) {
      const int x = alcove.first, z = alcove.second;
      const auto chest = std::find_if(m.chests.begin(), m.chests.end(),
                                      [&](const MapPoint& c) { return c.x == x + 0.5 && c.z == z - 1 + 0.5; });
      ASSERT_NE(chest, m.chests.end()) << x << "," << z;
      const int y = static_cast<int>(chest->y);
      EXPECT_EQ(cellAt(m, x, y, z), TORCH);
      EXPECT_EQ(cellAt(m, x - 1, y, z - 1), GLOWSTONE);
      EXPECT_EQ(cellAt(m, x + 1, y, z + 1), GLOWSTONE);
      EXPECT_EQ(cellAt(m, x, y - 1, z), STONE);
    }
  }
}

TEST(HandBuiltMaps, EndPillarsCarryTheirCrystals) {
  const MapTheme& end = *findMapTheme("end");
  for (const char* seed : {"s1", "s2", "s3"}) {
    auto b = std::make_unique<MapBuild>(seed, end, MapOptions{});
    flatGround(*b, 12, END_STONE, END_STONE, END_STONE);
    buildEndPillars(*b);
    const auto& crystals = b->record.crystals;
    // 7..10 pillars and 14..22 spikes, each crowned with a crystal on obsidian.
    EXPECT_GE(crystals.size(), 7u + 14u) << seed;
    EXPECT_LE(crystals.size(), 10u + 22u) << seed;
    int tall = 0;
    for (const CellPos& c : crystals) {
      EXPECT_EQ(b->get(c.x, c.y, c.z), CRYSTAL);
      EXPECT_EQ(b->get(c.x, c.y - 1, c.z), OBSIDIAN);
      EXPECT_TRUE(b->isReserved(c.x, c.y, c.z));
      if (c.y - 12 - 1 >= 11) ++tall;
    }
    EXPECT_GE(tall, 7) << seed;  // the pillars are 11..22 tall
    // The shrines: 3..5 torches on obsidian pads.
    EXPECT_GE(b->record.torches.size(), 3u);
    EXPECT_LE(b->record.torches.size(), 5u);
    for (const CellPos& t : b->record.torches) {
      EXPECT_EQ(b->get(t.x, t.y, t.z), TORCH);
      EXPECT_EQ(b->get(t.x - 2, t.y - 1, t.z - 2), OBSIDIAN);
    }
  }
}

TEST(HandBuiltMaps, LightsArenaAtEverySize) {
  const struct {
    const char* theme;
    MapOptions options;
    int corner;
    int floorY;
  } cases[] = {
      {"grass", lightsMode(kLightsMapSize), 12, 13},  // one above the flat ground
      {"stone", lightsMode(64), 20, 13},
      {"lights", {}, 52, 30},  // the theme on its own: the default height over its lava sea
  };
  for (const auto& c : cases) {
    const MapRecord m = generateMap("s1", c.theme, c.options);
    SCOPED_TRACE(std::string(c.theme) + " " + std::to_string(m.sx));
    ASSERT_TRUE(m.lights.has_value());
    const LightsArenaRecord& a = *m.lights;
    EXPECT_EQ(a.size, 24);
    EXPECT_EQ(a.x0, c.corner);
    EXPECT_EQ(a.z0, c.corner);
    EXPECT_EQ(a.y, c.floorY);
    EXPECT_EQ(m.arenaFloorY, c.floorY);
    const int lo = c.corner;
    const int hi = c.corner + 23;
    const int y = c.floorY;
    const std::vector<CellPos> gates = {{lo + 12, y + 1, lo}, {lo + 12, y + 1, hi}, {lo, y + 1, lo + 12}, {hi, y + 1, lo + 12}};
    EXPECT_EQ(a.gates, gates);
    const MapTheme& theme = *findMapTheme(c.theme);
    EXPECT_EQ(cellAt(m, lo, y, lo), theme.build.floor);
    EXPECT_EQ(cellAt(m, hi, y - 1, hi), DIRT);
    EXPECT_EQ(cellAt(m, lo + 5, y - 2, hi), STONE);
    for (int dy = 1; dy <= 5; ++dy) EXPECT_EQ(cellAt(m, lo + 7, y + dy, lo + 9), AIR);
    EXPECT_EQ(cellAt(m, lo - 1, y + 2, lo + 7), theme.build.wall);  // the ring
    EXPECT_EQ(cellAt(m, lo - 1, y + 3, lo + 7), AIR);
    EXPECT_EQ(cellAt(m, lo - 1, y + 3, lo - 1), GLOWSTONE);  // its corner lamps
    EXPECT_EQ(cellAt(m, hi + 1, y + 3, hi + 1), GLOWSTONE);
    const std::vector<CellPos> spawns = {{lo + 2, y, lo + 2}, {lo + 2, y, hi - 2}, {hi - 2, y, lo + 2}, {hi - 2, y, hi - 2}};
    EXPECT_EQ(m.spawns, spawns);
    EXPECT_TRUE(hasChestAt(m, lo + 2, y + 1, lo + 12));
    EXPECT_TRUE(hasChestAt(m, hi - 2, y + 1, lo + 12));
  }
}

}  // namespace
}  // namespace cf
