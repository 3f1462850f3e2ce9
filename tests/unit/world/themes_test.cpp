/*
 * Checks the map theme table: row count and order, the picker list without the lights row, and
 * lookup by id. It verifies that published numbers come from kThemeBalance, samples field values,
 * and checks basic validity of every row. It then covers how pickTheme resolves a seed and theme
 * name, what lightsVariant strips, and how weightedKind turns a fraction into a structure kind.
 * All tests read the rows through mapThemes, pickerThemes and findMapTheme.
 */
#include "world/themes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "config/themes.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

// The lights row is last and is left out of the sixteen picker themes. findMapTheme still finds
// it, returning a pointer into the same array mapThemes exposes. The ids "random", unknown names
// and the empty string give nullptr.
TEST(Themes, SeventeenRowsInPickerOrderThenLights) {
  const auto all = mapThemes();
  ASSERT_EQ(all.size(), kMapThemeCount);
  const char* order[] = {"grass", "sand",    "brick",   "slime",     "snow", "stone", "lava",     "water", "tunnels",
                         "nether", "village", "skycastle", "end", "rust", "shipment", "qubed", "lights"};
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].id, order[i]) << i;
  ASSERT_EQ(pickerThemes().size(), 16u);
  for (const MapTheme& t : pickerThemes()) EXPECT_NE(t.id, "lights");
  EXPECT_EQ(findMapTheme("lights"), &all[16]);
  EXPECT_EQ(findMapTheme("random"), nullptr);
  EXPECT_EQ(findMapTheme(""), nullptr);
}

// The published numbers reach the generator's rows from the balance table, not from copies.
TEST(Themes, PublishedFieldsComeFromTheBalanceTable) {
  // Every balance row must name an existing theme, and its structureKinds must equal the length of
  // that theme's structure list.
  for (const ThemeBalance& bal : kThemeBalance) {
    const MapTheme* t = findMapTheme(bal.id);
    ASSERT_NE(t, nullptr) << bal.id;
    EXPECT_EQ(t->structCount, bal.structCount) << bal.id;
    EXPECT_EQ(static_cast<int>(t->structures.size()), bal.structureKinds) << bal.id;
    EXPECT_EQ(t->lavaSites.lo, bal.lavaSites.lo) << bal.id;
    EXPECT_EQ(t->lavaSites.hi, bal.lavaSites.hi) << bal.id;
    EXPECT_EQ(t->lavaRadius.hi, bal.lavaRadius.hi) << bal.id;
    EXPECT_EQ(t->water.pondSites.hi, bal.pondSites.hi) << bal.id;
    EXPECT_EQ(t->chests.lo, bal.chests.lo) << bal.id;
    EXPECT_EQ(t->chests.hi, bal.chests.hi) << bal.id;
    EXPECT_EQ(t->build.wall, bal.wallBlock) << bal.id;
  }
  // Pointer equality shows these two themes refer to the shared plate and town objects themselves.
  EXPECT_EQ(findMapTheme("skycastle")->plate, &kSkyPlate);
  EXPECT_EQ(findMapTheme("village")->town, &kTown);
}

TEST(Themes, RowsReadAsTheTablesSay) {
  const struct {
    const char* id;
    std::uint32_t sky;
    int tintR;
    BlockId surface, sub, deep, shore;
    double waterFrac;  // -1: no sea
    int waterLift;
    BlockId treeBlock, roof;
    int structMinDist;
    Precip precip;
    bool uniformGround, handBuilt, vines, portalsLit;
  } cases[] = {
      // clang-format off
      {"grass", 0x87b5e0, 58, GRASS, DIRT, STONE, SAND, 0.08, 1, WOOD, PLANK, 12, Precip::Rain, false, false, false, false},
      {"water", 0x6fb4d8, 46, SAND, DIRT, STONE, SAND, 0.46, 2, WOOD, SPRUCE_PLANK, 12, Precip::Rain, false, false, false, false},
      {"nether", 0x5c2a34, 88, NETHERITE, NETHERITE, STONE, OBSIDIAN, 0.03, 0, CRIMSON_STEM, MUSHROOM_CAP, 13, Precip::Ember, false, false, true, false},
      {"snow", 0xc9dbe8, 116, SNOW, DIRT, STONE, STONE, 0.07, 0, SPRUCE_LOG, SNOW, 13, Precip::Snow, false, false, false, false},
      {"end", 0x0b0a14, 62, END_STONE, END_STONE, END_STONE, END_STONE, -1, 0, WOOD, OBSIDIAN, 15, Precip::None, false, false, false, true},
      {"rust", 0xc2d4e6, 198, SAND, SAND, COBBLESTONE, SAND, -1, 0, WOOD, METAL, 14, Precip::Sand, true, true, false, false},
      {"qubed", 0x0a0b10, 44, STONE, STONE, STONE, STONE, -1, 0, WOOD, STONE, 14, Precip::None, true, true, false, false},
      {"lights", 0x0a0e18, 52, LAVA, LAVA, STONE, SAND, -1, 0, WOOD, COBBLESTONE, 12, Precip::None, true, true, false, false},
      // clang-format on
  };
  // Only a sample of rows is spelled out in the table; the checks after the loop cover single
  // fields of other rows.
  for (const auto& c : cases) {
    const MapTheme* t = findMapTheme(c.id);
    ASSERT_NE(t, nullptr) << c.id;
    EXPECT_EQ(t->sky, c.sky) << c.id;
    EXPECT_EQ(t->mapTint.r, c.tintR) << c.id;
    EXPECT_EQ(t->surface, c.surface) << c.id;
    EXPECT_EQ(t->sub, c.sub) << c.id;
    EXPECT_EQ(t->deep, c.deep) << c.id;
    EXPECT_EQ(t->shore, c.shore) << c.id;
    // value_or(-1) folds a missing sea into the table's -1 marker, so one comparison covers both
    // the sea and no-sea cases.
    EXPECT_EQ(t->waterFrac.value_or(-1), c.waterFrac) << c.id;
    EXPECT_EQ(t->waterLift, c.waterLift) << c.id;
    EXPECT_EQ(t->treeBlock, c.treeBlock) << c.id;
    EXPECT_EQ(t->build.roof, c.roof) << c.id;
    EXPECT_EQ(t->structMinDist, c.structMinDist) << c.id;
    EXPECT_EQ(t->precip, c.precip) << c.id;
    EXPECT_EQ(t->uniformGround, c.uniformGround) << c.id;
    EXPECT_EQ(t->handBuilt, c.handBuilt) << c.id;
    EXPECT_EQ(t->vines, c.vines) << c.id;
    EXPECT_EQ(t->portalsLit, c.portalsLit) << c.id;
  }
  const MapTheme& water = *findMapTheme("water");
  EXPECT_TRUE(water.water.pondOuter);
  EXPECT_TRUE(water.water.falls);
  EXPECT_EQ(water.water.pondMinDist, 5);
  EXPECT_EQ(water.boats, 2);
  EXPECT_EQ(findMapTheme("grass")->water.pondMinDist, 10);
  EXPECT_EQ(findMapTheme("stone")->railTracks->hi, 3);
  EXPECT_FALSE(findMapTheme("grass")->railTracks.has_value());
  EXPECT_EQ(findMapTheme("nether")->portals->lo, 3);
  EXPECT_EQ(findMapTheme("grass")->caves.lo, 2);
  EXPECT_EQ(findMapTheme("skycastle")->caves.hi, 0);
  EXPECT_TRUE(findMapTheme("qubed")->indoor);
  ASSERT_TRUE(findMapTheme("rust")->weather.has_value());
  EXPECT_EQ(findMapTheme("rust")->weather->calmLength.hi, 165);
  EXPECT_EQ(findMapTheme("rust")->weather->intensity.lo, 0.28);
  EXPECT_EQ(findMapTheme("grass")->name, "GREENFIELD");
  // The blurb is compared as a std::string, so the em dash must match its UTF-8 bytes exactly.
  EXPECT_EQ(std::string(findMapTheme("grass")->blurb), "Rolling meadows, forests and ponds \u2014 the classic arena.");
}

TEST(Themes, EveryRowIsUsable) {
  std::set<std::string_view> ids;
  for (const MapTheme& t : mapThemes()) {
    // insert reports false in .second for an id already in the set, so any duplicate id fails
    // here.
    EXPECT_TRUE(ids.insert(t.id).second) << t.id;
    for (BlockId b : {t.surface, t.sub, t.deep, t.shore, t.treeBlock, t.leafBlock, t.build.wall, t.build.wallAlt,
                      t.build.floor, t.build.trim, t.build.roof}) {
      // Every block a row uses must have a row in the block table and must not be AIR.
      EXPECT_TRUE(hasBlockRow(b) && b != AIR) << t.id;
    }
    for (const CountRange& r :
         {t.lavaSites, t.lavaRadius, t.slimeSites, t.chests, t.caves, t.water.pondSites, t.water.pondRadius}) {
      // Each count range must be non-empty, with lo not above hi.
      EXPECT_LE(r.lo, r.hi) << t.id;
    }
    for (const StructureWeight& w : t.structures) EXPECT_GT(w.weight, 0) << t.id << " " << w.kind;
    EXPECT_GT(t.hillFreq, 0) << t.id;
    EXPECT_FALSE(t.name.empty()) << t.id;
    EXPECT_FALSE(t.blurb.empty()) << t.id;
  }
}

// A theme name that matches an id exactly, lights included, is returned as is; anything else,
// including "random", draws from the picker list.
TEST(Themes, PickTheme) {
  const struct {
    const char* seed;
    const char* theme;
    const char* expected;
  } cases[] = {
      {"s1", "grass", "grass"},
      {"s1", "lights", "lights"},  // reached only when named
      // First draw of Rng("theme:" + seed) × 16, floored, indexes the picker list.
      {"s1", "random", "rust"},          // 0.8247…
      {"s2", "random", "skycastle"},     // 0.7409…
      {"cf-abc", "random", "sand"},      // 0.1191…
      {"", "random", "village"},         // 0.6280…
      {"x", "random", "snow"},           // 0.2758…
      {"\xF0\x9F\x99\x82", "random", "qubed"},  // 0.9486…
      {"s1", "no-such-theme", "rust"},   // an unknown id picks as "random" does
      {"s1", "", "rust"},
      {"s1", "GRASS", "rust"},           // ids are exact
  };
  for (const auto& c : cases) EXPECT_EQ(pickTheme(c.seed, c.theme), c.expected) << c.seed << " / " << c.theme;
}

TEST(Themes, RandomPickCoversThePickerAndNeverLights) {
  std::set<std::string_view> seen;
  // The 600 seeds from cf-0 to cf-599 must together reach all sixteen picker themes, and none may
  // land on lights.
  for (int i = 0; i < 600; ++i) seen.insert(pickTheme("cf-" + std::to_string(i), "random"));
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(seen.count("lights"), 0u);
}

// Applied to every row, lights itself included, so the variant must strip features whatever row it
// starts from.
TEST(Themes, LightsVariantEmptiesTheFeaturesButKeepsTheLook) {
  for (const MapTheme& t : mapThemes()) {
    const MapTheme v = lightsVariant(t);
    // The variant has flat ground and no generated content: no terrain amplitude, plate, town,
    // structures, caves, trees, lava, slime, sea, ponds, falls, chests, rails, portals or boats.
    EXPECT_EQ(v.baseAmp, 0) << t.id;
    EXPECT_EQ(v.hillAmp, 0) << t.id;
    EXPECT_TRUE(v.uniformGround && v.handBuilt) << t.id;
    EXPECT_EQ(v.plate, nullptr) << t.id;
    EXPECT_EQ(v.town, nullptr) << t.id;
    EXPECT_EQ(v.structCount, 0) << t.id;
    EXPECT_TRUE(v.structures.empty()) << t.id;
    EXPECT_EQ(v.caves.hi, 0) << t.id;
    EXPECT_EQ(v.treeAttempts, 0) << t.id;
    EXPECT_EQ(v.lavaSites.hi, 0) << t.id;
    EXPECT_EQ(v.slimeSites.hi, 0) << t.id;
    EXPECT_EQ(v.slimeSurface, 0) << t.id;
    EXPECT_FALSE(v.waterFrac.has_value()) << t.id;
    EXPECT_EQ(v.water.pondSites.hi, 0) << t.id;
    EXPECT_FALSE(v.water.falls) << t.id;
    EXPECT_EQ(v.chests.hi, 0) << t.id;
    EXPECT_FALSE(v.railTracks.has_value()) << t.id;
    EXPECT_FALSE(v.portals.has_value()) << t.id;
    EXPECT_EQ(v.boats, 0) << t.id;
    // What stays: the look and the blocks.
    EXPECT_EQ(v.id, t.id);
    EXPECT_EQ(v.sky, t.sky) << t.id;
    EXPECT_EQ(v.surface, t.surface) << t.id;
    EXPECT_EQ(v.deep, t.deep) << t.id;
    EXPECT_EQ(v.build.wall, t.build.wall) << t.id;
    EXPECT_EQ(v.build.floor, t.build.floor) << t.id;
    EXPECT_EQ(v.precip, t.precip) << t.id;
  }
}

TEST(Themes, WeightedKind) {
  const MapTheme& village = *findMapTheme("village");  // warehouse 3, tower 2, ruins 2, ... mineshaft 2; total 16
  const double nan = std::nan("");
  const struct {
    double fraction;
    const char* expected;
  } cases[] = {
      {0, "warehouse"},
      {3.0 / 16, "warehouse"},  // s = 3 reaches 0 on the first kind
      {3.0 / 16 + 1e-9, "tower"},
      {5.0 / 16, "tower"},
      {0.5, "monument"},  // s = 8: 3 + 2 + 2 = 7 < 8 ≤ 9
      {0.999, "mineshaft"},
      {1, "mineshaft"},
      {7, "mineshaft"},
      {-3, "warehouse"},
      {nan, "warehouse"},
  };
  // The fraction is scaled by the total weight, then the kinds are walked in order, subtracting
  // each weight until the remainder is at most 0. For example, 5/16 gives s = 5; warehouse leaves
  // 2 and tower leaves 0, so the result is tower. Fractions of 1 or more stay on the last kind,
  // and negative or NaN fractions stay on the first.
  for (const auto& c : cases) EXPECT_EQ(weightedKind(village, c.fraction), c.expected) << c.fraction;
  // The lights variant has an empty structure list, as the test above shows, yet crateWall still
  // comes back, so an empty list resolves to crateWall; rust also resolves 0.5 to crateWall.
  EXPECT_EQ(weightedKind(*findMapTheme("rust"), 0.5), "crateWall");
  EXPECT_EQ(weightedKind(lightsVariant(*findMapTheme("grass")), 0.5), "crateWall");
}

}  // namespace
}  // namespace cf
