// The map sweep: every theme over twenty seeds, generated in process, one test per theme so the
// themes run side by side. Each map has the default size and its own theme, a sea exactly when
// the theme has water, at most eight spawns in distinct columns, and every spawn is a floor block
// with two cells above it that a body can stand in.
#include <gtest/gtest.h>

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

struct SweepTheme {
  const char* id;
  bool sea;             // its maps have a sea level
  bool spawnsRequired;  // at least one spawn on every map
  bool fluidFloorOk;    // a spawn may stand on a fluid block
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
    {"skycastle", false, false, false},
    {"end", false, true, false},
    {"rust", false, true, false},
    {"shipment", false, true, false},
    {"qubed", false, true, false},
    // Its open ground is a lava sea; its spawns come from its arena.
    {"lights", false, true, true},
};

constexpr int kSeeds = 20;

// A body can stand in air or wade in water or lava.
bool isOpenForBody(BlockId id) { return id == AIR || id == WATER || id == LAVA; }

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
    EXPECT_LE(m.spawns.size(), kMaxSpawns);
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
    }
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
