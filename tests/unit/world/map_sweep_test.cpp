// The map sweep: every theme over twenty seeds, generated in process, one test per theme so the
// themes run side by side. Each map has the default size and its own theme, a sea exactly when
// the theme has water, at most eight spawns (eighteen for the two yards that lay their own) in
// distinct columns; every spawn is a filled block with two cells above it that a body can stand
// in, from which a body can walk at least 8 m; every container is a free cell on a solid floor;
// portal frames stand whole and no diamond ore lies on a map that did not ask for it.
#include <gtest/gtest.h>

#include <vector>

#include <tuple>

#include <cmath>

#include <cstddef>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "world/blocks.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"
#include "world/themes.hpp"
#include "world/world.hpp"

namespace cf {
namespace {

bool isOpenForBody(BlockId id) { return id == AIR || id == WATER || id == LAVA; }

// Whether a body standing on (x, y, z) can walk (stepping up one cell, or dropping off an edge) to a
// standing cell at least 8 m away horizontally.
bool walksAway(const World& w, int x0, int y0, int z0) {
  const auto standable = [&](int x, int y, int z) {
    return x >= 0 && z >= 0 && x < w.sx() && z < w.sz() && y >= 0 && y + 2 < w.sy() && w.getBlock(x, y, z) != AIR &&
           isOpenForBody(w.getBlock(x, y + 1, z)) && isOpenForBody(w.getBlock(x, y + 2, z));
  };
  std::set<std::tuple<int, int, int>> seen{{x0, y0, z0}};
  std::vector<std::tuple<int, int, int>> open{{x0, y0, z0}};
  while (!open.empty()) {
    const auto [x, y, z] = open.back();
    open.pop_back();
    if ((x - x0) * (x - x0) + (z - z0) * (z - z0) >= 64) return true;
    constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : kSteps) {
      for (int dy = 1; y + dy >= 0; --dy) {
        const int nx = x + d[0], ny = y + dy, nz = z + d[1];
        // A fall goes on only through open cells.
        if (dy < 0 && !isOpenForBody(w.getBlock(nx, ny + 3, nz))) break;
        // Stepping up needs the head room over the cell left behind.
        if (dy == 1 && !isOpenForBody(w.getBlock(x, y + 3, z))) continue;
        if (!standable(nx, ny, nz)) continue;
        if (seen.insert({nx, ny, nz}).second) open.push_back({nx, ny, nz});
        break;
      }
    }
  }
  return false;
}

struct SweepTheme {
  const char* id;
  bool sea;             // its maps have a sea level
  bool spawnsRequired;  // at least one spawn on every map
  bool fluidFloorOk;    // a spawn may stand on a fluid block
  std::size_t maxSpawns = kMaxSpawns;
};

// Failure messages name the theme.
void PrintTo(const SweepTheme& theme, std::ostream* os) { *os << theme.id; }

constexpr SweepTheme kSweepThemes[] = {
    {"grass", true, true, false},
    {"sand", true, true, false},
    {"brick", true, true, false},
    {"slime", true, true, false},
    {"snow", true, true, false},
    {"stone", true, true, false},
    {"lava", true, true, false},
    {"water", true, true, false},
    {"tunnels", true, true, false},
    {"nether", true, true, false},
    {"village", true, true, false},
    // Its spawns are on the plate, which its own builder lays.
    {"skycastle", false, true, false},
    {"end", false, true, false},
    // The oil works and the container yard carry their own 18 spawn cells.
    {"rust", false, true, false, 18},
    {"shipment", false, true, false, 18},
    {"qubed", false, true, false},
    // Its open ground is a lava sea; its spawns come from its arena.
    {"lights", false, true, false},
};

constexpr int kSeeds = 20;

// A body can stand in air or wade in water or lava.

class MapSweep : public ::testing::TestWithParam<SweepTheme> {};

TEST_P(MapSweep, EverySeedMakesAPlayableMap) {
  const SweepTheme& theme = GetParam();
  for (int i = 0; i < kSeeds; ++i) {
    const std::string seed = "sweep-" + std::to_string(i);
    SCOPED_TRACE(seed + " " + theme.id);
    const MapRecord m = generateMap(seed, theme.id);
    EXPECT_EQ(m.sx, kMapSize);
    EXPECT_EQ(m.sy, kMapHeight);
    EXPECT_EQ(m.sz, kMapSize);
    EXPECT_EQ(m.theme, theme.id);
    EXPECT_EQ(m.seaLevel >= 0, theme.sea) << "seaLevel " << m.seaLevel;
    EXPECT_LE(m.spawns.size(), theme.maxSpawns);
    if (theme.spawnsRequired) {
      EXPECT_FALSE(m.spawns.empty());
    }

    const std::optional<World> world = openWorld(m);
    ASSERT_TRUE(world.has_value());
    std::set<std::pair<int, int>> columns;
    for (const CellPos& s : m.spawns) {
      SCOPED_TRACE("spawn " + std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(s.z));
      EXPECT_TRUE(columns.insert({s.x, s.z}).second) << "a second spawn in the column";
      EXPECT_TRUE(s.x >= 0 && s.x < m.sx && s.z >= 0 && s.z < m.sz && s.y >= 3 && s.y < m.sy - 2);
      const BlockId floor = world->getBlock(s.x, s.y, s.z);
      EXPECT_NE(floor, AIR);
      if (!theme.fluidFloorOk) {
        EXPECT_FALSE(isFluidBlock(floor)) << "floor " << int{floor};
      }
      EXPECT_TRUE(isOpenForBody(world->getBlock(s.x, s.y + 1, s.z))) << int{world->getBlock(s.x, s.y + 1, s.z)};
      EXPECT_TRUE(isOpenForBody(world->getBlock(s.x, s.y + 2, s.z))) << int{world->getBlock(s.x, s.y + 2, s.z)};
      EXPECT_TRUE(walksAway(*world, s.x, s.y, s.z)) << "walled in";
    }
    for (const MapPoint& c : m.chests) {
      const int x = static_cast<int>(std::floor(c.x)), y = static_cast<int>(c.y), z = static_cast<int>(std::floor(c.z));
      SCOPED_TRACE("container " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
      EXPECT_EQ(world->getBlock(x, y, z), AIR);
      EXPECT_TRUE(isFilledBlock(world->getBlock(x, y - 1, z))) << int{world->getBlock(x, y - 1, z)};
    }
    for (const PortalRecord& p : m.portals) {
      // The frame's lower corners, which every later pass leaves alone.
      const int dx = p.axis == 'x' ? 1 : 0, dz = p.axis == 'z' ? 1 : 0;
      EXPECT_EQ(world->getBlock(p.x - dx, p.y - 1, p.z - dz), OBSIDIAN);
      EXPECT_EQ(world->getBlock(p.x + 2 * dx, p.y + 2, p.z + 2 * dz), OBSIDIAN);
    }
    EXPECT_TRUE(m.gems.empty()) << "diamond ore without the option";
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, MapSweep, ::testing::ValuesIn(kSweepThemes),
                         [](const ::testing::TestParamInfo<SweepTheme>& info) { return std::string(info.param.id); });

// A theme added to the table but not here would go unswept.
TEST(MapSweepThemes, EveryThemeIsSwept) {
  std::set<std::string_view> swept;
  for (const SweepTheme& t : kSweepThemes) swept.insert(t.id);
  EXPECT_EQ(swept.size(), std::size(kSweepThemes));
  for (const MapTheme& t : mapThemes()) EXPECT_TRUE(swept.contains(t.id)) << t.id;
  EXPECT_EQ(mapThemes().size(), std::size(kSweepThemes));
}

}  // namespace
}  // namespace cf
