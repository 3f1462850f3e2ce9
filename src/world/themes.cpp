/*
 * Builds the compile-time list of map themes by joining seven per-theme tables, one MapTheme per
 * theme, in the order of kThemeBalance. The balance figures (lava sites and radius, structure
 * count, pond sites, chests, wall block) come from kThemeBalance during the join; everything else
 * comes from these rows. A constexpr check fails the build if any table names a different theme at
 * the same index, or if a structure list's length differs from the published kind count. The
 * public functions then only read the joined array: listing, lookup by id, seeded theme choice,
 * the "lights" variant, weighted structure draws and precipitation ids.
 */
#include "world/themes.hpp"

#include <array>
#include <cmath>
#include <string>

#include "core/rng.hpp"

namespace cf {
namespace {

// The theme table is kept as the seven tables it is read by (look, terrain, features, water,
// palette, structures, plans), one row per theme in the order of kThemeBalance. The numbers the
// balance stamp publishes (structure budget and kind count, lava, ponds, chests, wall block) are
// read from kThemeBalance when the rows are joined, never repeated here.

struct LookRow {
  // Each table's id column exists only for tablesAgree, which requires it to equal
  // kThemeBalance[i].id at the same index; joinRow takes the theme's id from this table.
  std::string_view id;
  std::string_view name;
  std::uint32_t sky;
  MapTint mapTint;
  std::string_view blurb;
};

// clang-format off
constexpr std::array<LookRow, kMapThemeCount> kLooks = {{
    {"grass", "GREENFIELD", 0x87b5e0, {58, 104, 52}, "Rolling meadows, forests and ponds \u2014 the classic arena."},
    {"sand", "DUNES", 0xdcc48a, {148, 122, 62}, "Open desert: pyramids, ruins and long sight lines. Little cover."},
    {"brick", "URBAN BLOCK", 0x9aa6b2, {104, 96, 92}, "Concrete streets, houses and bunkers. Close quarters fighting."},
    {"slime", "BOUNCE YARD", 0x7fd0a8, {86, 148, 74}, "Slime everywhere \u2014 every step is a launch pad. Vertical chaos."},
    {"snow", "TUNDRA", 0xc9dbe8, {116, 132, 148}, "Frozen highlands: deep drifts, spruce stands and thin ice."},
    {"stone", "HIGHLANDS", 0x93a2ad, {98, 102, 108}, "Bare rock ridges and deep cuts \u2014 cover is whatever you build."},
    {"lava", "VOLCANIC", 0x8a5a4a, {122, 66, 48}, "Molten scars across burned ground. Terrain kills as often as players."},
    {"water", "ARCHIPELAGO", 0x6fb4d8, {46, 92, 122}, "Flooded flats: islands linked by bridges. Drowning is a real risk."},
    {"tunnels", "DEEP LINE", 0x7d8794, {74, 70, 66}, "A mining network: rail tunnels and shafts in every direction. Find a cart and ride."},
    {"nether", "NETHER", 0x5c2a34, {88, 40, 46}, "Obsidian, lava seas and portal frames. Light one with flint and steel to travel."},
    {"village", "THE VILLAGE", 0x8fc0e8, {92, 118, 62}, "A dense plank town \u2014 streets, cabins, farms and a well, with residents who live here. Mind who you shoot: killing a civilian costs your team a point."},
    {"skycastle", "SKY CASTLE", 0x9fc9ee, {96, 112, 132}, "Two maps in one: a cobblestone fortress in the clouds, and a sea of lava far below it that nobody survives landing in. Watch the floor \u2014 some of it is trapdoors."},
    {"end", "THE END", 0x0b0a14, {62, 58, 78}, "A pale end-stone plain under a black sky: obsidian pillars crowned with crystals, and end portals that throw you clean across the map. Endermen live here \u2014 do not look away from one you have shot."},
    {"rust", "RUSTED", 0xc2d4e6, {198, 176, 130}, "A desert oil works: one fixed compound \u2014 a derrick, a walkable pipe and a central tower \u2014 over a sump that is never the same twice. Sand storms roll in, blow for half a minute, and are gone."},
    {"shipment", "SHIPMENT", 0x9fb0c4, {92, 96, 104}, "One square container yard: stacked steel boxes, one lane through the middle and a wall you cannot see at the edge. Tiny, fast and always close."},
    {"qubed", "QUBED", 0x0a0b10, {44, 46, 56}, "Sealed in a bedrock cube: walls, floor and a ceiling with no sky above it at all. The dark is broken only by glowstone \u2014 along the walls, across the ceiling and down every tunnel. No weather ever reaches inside."},
    {"lights", "THE DARK FIELD", 0x0a0e18, {52, 56, 74}, "A grass field ringed in cobblestone over a lava sea \u2014 LIGHTS OFF's own map, for a field that means to be dark."},
}};
// clang-format on

enum TerrainFlag : std::uint8_t {
  // Bits packed into TerrainRow::flags; joinRow tests each bit and turns it into its own MapTheme
  // bool.
  kVines = 1 << 0,
  kPortalsLit = 1 << 1,
  kUniformGround = 1 << 2,
  kHandBuilt = 1 << 3,
  kIndoor = 1 << 4,
};

struct TerrainRow {
  std::string_view id;
  double baseAmp;
  double hillAmp;
  double hillFreq;
  BlockId surface;
  BlockId sub;
  BlockId deep;
  BlockId shore;
  // kNoSea (nullopt) is used by every theme from skycastle onward; joinRow copies the optional
  // unchanged.
  std::optional<double> waterFrac;
  int waterLift;
  // An OR of TerrainFlag bits; for example qubed holds kUniformGround | kHandBuilt | kIndoor, that
  // is 4 | 8 | 16 = 28.
  std::uint8_t flags;
};

// Named empty value so rows with no sea read as such, not as a fraction of 0.
constexpr std::optional<double> kNoSea = std::nullopt;

// clang-format off
constexpr std::array<TerrainRow, kMapThemeCount> kTerrain = {{
    {"grass", 9, 4, 0.06, GRASS, DIRT, STONE, SAND, 0.08, 1, 0},
    {"sand", 7, 7, 0.045, SAND, SAND, STONE, SAND, 0.03, 0, 0},
    {"brick", 4, 2.5, 0.05, BRICK, CONCRETE, STONE, CONCRETE, 0.05, 0, 0},
    {"slime", 7, 5, 0.055, SLIME, DIRT, STONE, SAND, 0.06, 1, 0},
    {"snow", 11, 6, 0.05, SNOW, DIRT, STONE, STONE, 0.07, 0, 0},
    {"stone", 14, 8, 0.04, STONE, STONE, STONE, SAND, 0.06, 0, kVines},
    {"lava", 10, 7, 0.045, STONE, STONE, STONE, CONCRETE, 0.04, 0, 0},
    {"water", 5, 3.5, 0.06, SAND, DIRT, STONE, SAND, 0.46, 2, 0},
    {"tunnels", 9, 9, 0.038, STONE, DIRT, STONE, SAND, 0.05, 0, kVines},
    {"nether", 12, 8, 0.042, NETHERITE, NETHERITE, STONE, OBSIDIAN, 0.03, 0, kVines},
    {"village", 5, 2.5, 0.05, GRASS, DIRT, STONE, PATH, 0.05, 0, 0},
    {"skycastle", 0, 0, 0.05, LAVA, LAVA, STONE, SAND, kNoSea, 0, 0},
    {"end", 2.4, 1.6, 0.03, END_STONE, END_STONE, END_STONE, END_STONE, kNoSea, 0, kPortalsLit},
    {"rust", 0, 0, 0.04, SAND, SAND, COBBLESTONE, SAND, kNoSea, 0, kUniformGround | kHandBuilt},
    {"shipment", 0, 0, 0.05, CONCRETE, CONCRETE, STONE, CONCRETE, kNoSea, 0, kUniformGround | kHandBuilt},
    {"qubed", 10, 6, 0.05, STONE, STONE, STONE, STONE, kNoSea, 0, kUniformGround | kHandBuilt | kIndoor},
    {"lights", 0, 0, 0.05, LAVA, LAVA, STONE, SAND, kNoSea, 0, kUniformGround | kHandBuilt},
}};
// clang-format on

struct FeatureRow {
  std::string_view id;
  int lavaMinDist;
  CountRange slimeSites;
  double slimeSurface;
  int treeAttempts;
  // Rows with treeAttempts 0 carry a chance of 1, the same value lightsVariant writes when it
  // removes trees.
  double treeChance;
  BlockId treeBlock;
  BlockId leafBlock;
  // Only stone, tunnels and nether set rail tracks; kNone elsewhere.
  std::optional<CountRange> railTracks;
  CountRange caves;
  // Only nether and end set portals; every other row is kNone.
  std::optional<CountRange> portals;
  int boats;
  Precip precip;
};

constexpr std::optional<CountRange> kNone = std::nullopt;
// Shared by most rows; rust, shipment, qubed, skycastle and lights set their own cave range, the
// last two {0, 0}.
constexpr CountRange kDefaultCaves = {2, 3};

// clang-format off
constexpr std::array<FeatureRow, kMapThemeCount> kFeatures = {{
    {"grass", 22, {2, 4}, 0, 74, 0.35, WOOD, LEAVES, kNone, kDefaultCaves, kNone, 0, Precip::Rain},
    {"sand", 22, {1, 3}, 0, 26, 0.5, ACACIA_LOG, LEAVES, kNone, kDefaultCaves, kNone, 0, Precip::Rain},
    {"brick", 22, {1, 2}, 0, 14, 0.6, WOOD, LEAVES, kNone, kDefaultCaves, kNone, 0, Precip::Rain},
    {"slime", 22, {8, 14}, 0.22, 34, 0.4, WOOD, LEAVES, kNone, kDefaultCaves, kNone, 0, Precip::Rain},
    {"snow", 22, {1, 2}, 0, 104, 0.34, SPRUCE_LOG, LEAVES, kNone, kDefaultCaves, kNone, 0, Precip::Snow},
    {"stone", 20, {1, 2}, 0, 34, 0.5, WOOD, LEAVES, CountRange{2, 3}, {4, 6}, kNone, 0, Precip::Rain},
    {"lava", 9, {1, 2}, 0, 20, 0.55, WOOD, LEAVES, kNone, kDefaultCaves, kNone, 0, Precip::Ember},
    {"water", 22, {2, 4}, 0.02, 40, 0.35, WOOD, LEAVES, kNone, kDefaultCaves, kNone, 2, Precip::Rain},
    {"tunnels", 22, {1, 2}, 0, 18, 0.4, WOOD, LEAVES, CountRange{7, 10}, {5, 7}, kNone, 1, Precip::Rain},
    {"nether", 11, {1, 2}, 0, 44, 0.34, CRIMSON_STEM, MUSHROOM_CAP, CountRange{1, 2}, {4, 6}, CountRange{3, 4}, 0, Precip::Ember},
    {"village", 24, {1, 2}, 0, 46, 0.45, BIRCH_LOG, LEAVES, kNone, kDefaultCaves, kNone, 0, Precip::Rain},
    {"skycastle", 22, {0, 0}, 0, 0, 1, WOOD, LEAVES, kNone, {0, 0}, kNone, 0, Precip::Rain},
    {"end", 22, {0, 0}, 0, 0, 1, WOOD, LEAVES, kNone, kDefaultCaves, CountRange{3, 4}, 0, Precip::None},
    {"rust", 22, {0, 0}, 0, 0, 1, WOOD, LEAVES, kNone, {3, 5}, kNone, 0, Precip::Sand},
    {"shipment", 22, {0, 0}, 0, 0, 1, WOOD, LEAVES, kNone, {2, 3}, kNone, 0, Precip::Rain},
    {"qubed", 22, {0, 0}, 0, 0, 1, WOOD, LEAVES, kNone, {4, 6}, kNone, 0, Precip::None},
    {"lights", 22, {0, 0}, 0, 0, 1, WOOD, LEAVES, kNone, {0, 0}, kNone, 0, Precip::None},
}};
// clang-format on

// Pond sites are published; the rest of the water settings are the generator's.
struct WaterRow {
  // joinRow fills the first member of MapTheme::water, pond sites, from kThemeBalance, followed by
  // these five fields in this order.
  std::string_view id;
  CountRange pondRadius;
  int pondLift;
  // falls and pondOuter are true only for the water theme, which is also the only row with a pond
  // spacing below the default.
  bool falls;
  int pondMinDist;
  bool pondOuter;
};

constexpr int kDefaultPondMinDist = 10;

// clang-format off
constexpr std::array<WaterRow, kMapThemeCount> kWater = {{
    {"grass", {2, 4}, 1, false, kDefaultPondMinDist, false},
    {"sand", {2, 3}, 0, false, kDefaultPondMinDist, false},
    {"brick", {3, 5}, 0, false, kDefaultPondMinDist, false},
    {"slime", {2, 4}, 1, false, kDefaultPondMinDist, false},
    {"snow", {2, 4}, 0, false, kDefaultPondMinDist, false},
    {"stone", {2, 4}, 0, false, kDefaultPondMinDist, false},
    {"lava", {2, 3}, 0, false, kDefaultPondMinDist, false},
    {"water", {2, 4}, 1, true, 5, true},
    {"tunnels", {2, 4}, 0, false, kDefaultPondMinDist, false},
    {"nether", {2, 3}, 0, false, kDefaultPondMinDist, false},
    {"village", {3, 5}, 1, false, kDefaultPondMinDist, false},
    {"skycastle", {2, 3}, 0, false, kDefaultPondMinDist, false},
    {"end", {2, 3}, 0, false, kDefaultPondMinDist, false},
    {"rust", {2, 3}, 0, false, kDefaultPondMinDist, false},
    {"shipment", {2, 3}, 0, false, kDefaultPondMinDist, false},
    {"qubed", {2, 3}, 0, false, kDefaultPondMinDist, false},
    {"lights", {2, 3}, 0, false, kDefaultPondMinDist, false},
}};
// clang-format on

// The wall block is published; the other four are the generator's.
struct PaletteRow {
  // joinRow builds MapTheme::build as {wall block from kThemeBalance, wallAlt, floor, trim, roof},
  // so these four fill its last four slots.
  std::string_view id;
  BlockId wallAlt;
  BlockId floor;
  BlockId trim;
  BlockId roof;
};

// clang-format off
constexpr std::array<PaletteRow, kMapThemeCount> kPalettes = {{
    {"grass", PLANK, BIRCH_PLANK, WOOD, PLANK},
    {"sand", RED_SAND, TERRACOTTA, ACACIA_PLANK, ACACIA_PLANK},
    {"brick", CONCRETE, CONCRETE, METAL, CONCRETE},
    {"slime", SLIME, PLANK, WOOD, PLANK},
    {"snow", WOOD, SPRUCE_PLANK, WOOD, SNOW},
    {"stone", STONE, STONE, WOOD, STONE},
    {"lava", STONE, CONCRETE, METAL, CONCRETE},
    {"water", WOOD, BIRCH_PLANK, WOOD, SPRUCE_PLANK},
    {"tunnels", STONE, PLANK, METAL, STONE},
    {"nether", OBSIDIAN, TERRACOTTA, METAL, MUSHROOM_CAP},
    {"village", BIRCH_PLANK, PLANK, WOOD, SPRUCE_PLANK},
    {"skycastle", COBBLESTONE, COBBLESTONE, COBBLESTONE, COBBLESTONE},
    {"end", END_STONE, END_STONE, CRYSTAL, OBSIDIAN},
    {"rust", COBBLESTONE, CONCRETE, METAL, METAL},
    {"shipment", CONTAINER_BLUE, CONCRETE, METAL, METAL},
    {"qubed", COBBLESTONE, STONE, METAL, STONE},
    {"lights", STONE, GRASS, DIRT, COBBLESTONE},
}};

// Weighted structure kinds, in draw order.
constexpr StructureWeight kGrassKinds[] = {
    {"house", 5}, {"shack", 4}, {"tower", 2}, {"bunker", 2}, {"crateWall", 3}, {"ramp", 2}, {"ruins", 2},
    {"monument", 2}, {"camp", 2}, {"warehouse", 2}, {"watchtower", 3}, {"underground", 4}, {"mineshaft", 2},
    {"cabin", 4}, {"farm", 3}, {"well", 2}, {"bigMushroom", 1}, {"treeHouse", 1}, {"lantern", 2},
    {"courtyard", 3}, {"outpost", 3}};
// Order matters: weightedKind walks each list front to back, so reordering entries changes which
// kind a given fraction selects even when the weights stay the same.
constexpr StructureWeight kSandKinds[] = {
    {"pyramid", 5}, {"ruins", 4}, {"camp", 3}, {"monument", 3}, {"crateWall", 2}, {"shack", 3}, {"watchtower", 2},
    {"underground", 5}, {"mineshaft", 3}, {"terrace", 4}, {"cabin", 3}, {"farm", 2}, {"well", 2}, {"lantern", 2},
    {"courtyard", 4}, {"outpost", 2}};
constexpr StructureWeight kBrickKinds[] = {
    {"house", 5}, {"warehouse", 4}, {"shack", 3}, {"tower", 4}, {"crateWall", 4}, {"bridge", 2},
    {"underground", 5}, {"mineshaft", 3}, {"ruins", 3}, {"watchtower", 3}, {"monument", 2}, {"cabin", 4},
    {"lantern", 3}, {"well", 1}, {"courtyard", 3}, {"outpost", 4}};
constexpr StructureWeight kSlimeKinds[] = {
    {"tower", 4}, {"crateWall", 3}, {"ramp", 4}, {"monument", 3}, {"camp", 2}, {"house", 3}, {"shack", 3},
    {"warehouse", 3}, {"watchtower", 3}, {"underground", 4}, {"mineshaft", 3}, {"bigMushroom", 3},
    {"lantern", 2}, {"cabin", 2}};
constexpr StructureWeight kSnowKinds[] = {
    {"house", 4}, {"shack", 4}, {"tower", 3}, {"camp", 4}, {"watchtower", 3}, {"ruins", 3}, {"monument", 2},
    {"underground", 5}, {"mineshaft", 4}, {"spruce", 6}, {"iceSpike", 4}, {"cabin", 4}, {"well", 1},
    {"lantern", 2}, {"courtyard", 3}, {"outpost", 3}};
constexpr StructureWeight kStoneKinds[] = {
    {"tower", 5}, {"monument", 4}, {"ruins", 3}, {"bridge", 4}, {"ramp", 3}, {"shack", 3}, {"warehouse", 3},
    {"watchtower", 4}, {"underground", 6}, {"mineshaft", 5}, {"bigMushroom", 3}, {"spruce", 3}, {"well", 1},
    {"cabin", 1}, {"courtyard", 3}, {"outpost", 4}};
constexpr StructureWeight kLavaKinds[] = {
    {"ruins", 5}, {"monument", 3}, {"underground", 4}, {"ramp", 3}, {"crateWall", 2}, {"tower", 3},
    {"shack", 2}, {"watchtower", 3}, {"mineshaft", 3}, {"lantern", 3}, {"camp", 2}, {"cabin", 2}};
constexpr StructureWeight kWaterKinds[] = {
    {"bridge", 6}, {"house", 4}, {"shack", 3}, {"camp", 3}, {"tower", 3}, {"crateWall", 3}, {"warehouse", 3},
    {"watchtower", 3}, {"monument", 2}, {"underground", 3}, {"mineshaft", 2}, {"stiltHut", 6},
    {"treeHouse", 3}, {"well", 1}, {"bigMushroom", 1}};
constexpr StructureWeight kTunnelsKinds[] = {
    {"mineshaft", 6}, {"underground", 7}, {"warehouse", 3}, {"watchtower", 3}, {"crateWall", 3}, {"ramp", 2},
    {"shack", 3}, {"ruins", 2}, {"camp", 2}, {"lantern", 3}, {"cabin", 3}, {"bigMushroom", 2},
    {"courtyard", 3}, {"outpost", 3}};
constexpr StructureWeight kNetherKinds[] = {
    {"ruins", 5}, {"tower", 4}, {"monument", 3}, {"crateWall", 3}, {"shack", 2}, {"ramp", 2},
    {"underground", 5}, {"mineshaft", 3}, {"bigMushroom", 3}, {"lantern", 2}, {"cabin", 2}, {"courtyard", 3},
    {"outpost", 3}};
// Village has the shortest list and no houses or cabins; tablesAgree still requires its length to
// equal the published kind count.
constexpr StructureWeight kVillageKinds[] = {
    {"warehouse", 3}, {"tower", 2}, {"ruins", 2}, {"monument", 2}, {"camp", 1}, {"well", 1},
    {"underground", 3}, {"mineshaft", 2}};
// Skycastle, rust, shipment, qubed and lights have no list; they use kNoKinds.
constexpr StructureWeight kEndKinds[] = {
    {"tower", 5}, {"bridge", 4}, {"monument", 3}, {"watchtower", 4}, {"ruins", 3}, {"crateWall", 2},
    {"warehouse", 2}, {"cabin", 3}, {"lantern", 3}, {"underground", 5}, {"mineshaft", 3}, {"courtyard", 3},
    {"outpost", 4}};
// clang-format on

// The structure budget is published; the spacing and the weighted kinds are the generator's.
struct StructureRow {
  std::string_view id;
  int structMinDist;
  // A view into one of the static arrays above, so MapTheme::structures stays valid for the
  // program's lifetime.
  std::span<const StructureWeight> kinds;
};

// An empty span; weightedKind returns kFallbackKind for any theme holding it.
constexpr std::span<const StructureWeight> kNoKinds = {};

constexpr std::array<StructureRow, kMapThemeCount> kStructures = {{
    {"grass", 12, kGrassKinds},
    {"sand", 15, kSandKinds},
    {"brick", 11, kBrickKinds},
    {"slime", 12, kSlimeKinds},
    {"snow", 13, kSnowKinds},
    {"stone", 14, kStoneKinds},
    {"lava", 13, kLavaKinds},
    {"water", 12, kWaterKinds},
    {"tunnels", 12, kTunnelsKinds},
    {"nether", 13, kNetherKinds},
    {"village", 20, kVillageKinds},
    {"skycastle", 12, kNoKinds},
    {"end", 15, kEndKinds},
    {"rust", 14, kNoKinds},
    {"shipment", 14, kNoKinds},
    {"qubed", 14, kNoKinds},
    {"lights", 12, kNoKinds},
}};

// The records only some themes carry. The sky plate and the town are published, so they are
// pointed at in game/config; the oil works' storm timing is the generator's own.
struct PlanRow {
  // Optional extras: only village points at kTown, only skycastle at kSkyPlate, and only rust
  // carries its own storm timing.
  std::string_view id;
  const SkyPlate* plate;
  const TownLayout* town;
  std::optional<StormTiming> weather;
};

constexpr std::optional<StormTiming> kOwnWeatherNone = std::nullopt;
// Used only by the rust row of kPlans.
constexpr StormTiming kRustStorms = {{95, 165}, {14, 26}, {0.28, 0.55}};

constexpr std::array<PlanRow, kMapThemeCount> kPlans = {{
    {"grass", nullptr, nullptr, kOwnWeatherNone},
    {"sand", nullptr, nullptr, kOwnWeatherNone},
    {"brick", nullptr, nullptr, kOwnWeatherNone},
    {"slime", nullptr, nullptr, kOwnWeatherNone},
    {"snow", nullptr, nullptr, kOwnWeatherNone},
    {"stone", nullptr, nullptr, kOwnWeatherNone},
    {"lava", nullptr, nullptr, kOwnWeatherNone},
    {"water", nullptr, nullptr, kOwnWeatherNone},
    {"tunnels", nullptr, nullptr, kOwnWeatherNone},
    {"nether", nullptr, nullptr, kOwnWeatherNone},
    {"village", nullptr, &kTown, kOwnWeatherNone},
    {"skycastle", &kSkyPlate, nullptr, kOwnWeatherNone},
    {"end", nullptr, nullptr, kOwnWeatherNone},
    {"rust", nullptr, nullptr, kRustStorms},
    {"shipment", nullptr, nullptr, kOwnWeatherNone},
    {"qubed", nullptr, nullptr, kOwnWeatherNone},
    {"lights", nullptr, nullptr, kOwnWeatherNone},
}};

// Every other table is declared with kMapThemeCount rows, so this also ties the balance table to
// the same length before tablesAgree indexes it.
static_assert(kThemeBalance.size() == kMapThemeCount);

// Every table lists the themes in the balance table's order, and each theme's structure list has
// as many kinds as the stamp publishes.
constexpr bool tablesAgree() {
  // Runs at compile time; any mismatch returns false and the static_assert below stops the build.
  for (std::size_t i = 0; i < kMapThemeCount; ++i) {
    const std::string_view id = kThemeBalance[i].id;
    if (kLooks[i].id != id || kTerrain[i].id != id || kFeatures[i].id != id || kWater[i].id != id ||
        kPalettes[i].id != id || kStructures[i].id != id || kPlans[i].id != id)
      return false;
    // For example, grass lists 21 weighted kinds, so kThemeBalance must publish 21 for grass.
    if (kStructures[i].kinds.size() != static_cast<std::size_t>(kThemeBalance[i].structureKinds)) return false;
    // The published wall block must also pass hasBlockRow.
    if (!hasBlockRow(kThemeBalance[i].wallBlock)) return false;
  }
  return true;
}
// A single mismatch, for example two rows swapped in one table, fails here instead of giving a
// theme another theme's settings.
static_assert(tablesAgree(), "theme tables out of step with each other or with kThemeBalance");

// i must be below kMapThemeCount; callers are limited to joinAll's loop.
constexpr MapTheme joinRow(std::size_t i) {
  const ThemeBalance& bal = kThemeBalance[i];
  const LookRow& look = kLooks[i];
  const TerrainRow& terrain = kTerrain[i];
  const FeatureRow& feat = kFeatures[i];
  const WaterRow& water = kWater[i];
  const PaletteRow& palette = kPalettes[i];
  const PlanRow& plan = kPlans[i];
  // Every MapTheme field is assigned below, so nothing relies on its defaults apart from what the
  // struct itself sets.
  MapTheme t;
  t.id = look.id;
  t.name = look.name;
  t.blurb = look.blurb;
  t.sky = look.sky;
  t.mapTint = look.mapTint;
  t.baseAmp = terrain.baseAmp;
  t.hillAmp = terrain.hillAmp;
  t.hillFreq = terrain.hillFreq;
  t.surface = terrain.surface;
  t.sub = terrain.sub;
  t.deep = terrain.deep;
  t.shore = terrain.shore;
  t.waterFrac = terrain.waterFrac;
  t.waterLift = terrain.waterLift;
  // Each flag becomes a bool independently; a row with flags 0 leaves all five false.
  t.vines = (terrain.flags & kVines) != 0;
  t.portalsLit = (terrain.flags & kPortalsLit) != 0;
  t.uniformGround = (terrain.flags & kUniformGround) != 0;
  t.handBuilt = (terrain.flags & kHandBuilt) != 0;
  t.indoor = (terrain.flags & kIndoor) != 0;
  // Lava sites and radius come from the balance table, while the minimum lava spacing comes from
  // the feature row.
  t.lavaSites = bal.lavaSites;
  t.lavaRadius = bal.lavaRadius;
  t.lavaMinDist = feat.lavaMinDist;
  t.slimeSites = feat.slimeSites;
  t.slimeSurface = feat.slimeSurface;
  t.treeAttempts = feat.treeAttempts;
  t.treeChance = feat.treeChance;
  t.treeBlock = feat.treeBlock;
  t.leafBlock = feat.leafBlock;
  // The structure count is the balance table's; the spacing and the kinds to draw from come from
  // kStructures.
  t.structCount = bal.structCount;
  t.structMinDist = kStructures[i].structMinDist;
  t.structures = kStructures[i].kinds;
  // The brace order fixes which palette entry lands in which build slot; the wall block comes
  // first and from kThemeBalance.
  t.build = {bal.wallBlock, palette.wallAlt, palette.floor, palette.trim, palette.roof};
  // Pond sites from the balance table, then radius, lift, falls, spacing and outer flag from the
  // water row.
  t.water = {bal.pondSites, water.pondRadius, water.pondLift, water.falls, water.pondMinDist, water.pondOuter};
  t.chests = bal.chests;
  t.railTracks = feat.railTracks;
  t.caves = feat.caves;
  t.portals = feat.portals;
  t.boats = feat.boats;
  t.precip = feat.precip;
  // weather, plate and town stay empty or null unless the theme's plan row sets them.
  t.weather = plan.weather;
  t.plate = plan.plate;
  t.town = plan.town;
  return t;
}

constexpr std::array<MapTheme, kMapThemeCount> joinAll() {
  // Value-initialised first so the array is fully formed for constant evaluation, then each slot
  // is overwritten by joinRow.
  std::array<MapTheme, kMapThemeCount> out{};
  for (std::size_t i = 0; i < kMapThemeCount; ++i) out[i] = joinRow(i);
  return out;
}

// Built at compile time; every span, pointer and view handed out below refers into this static
// array.
constexpr std::array<MapTheme, kMapThemeCount> kMapThemes = joinAll();

// Lights is the last row, so the picker prefix holds every theme except lights, and random picks
// can never land on it.
static_assert(kPickerThemeCount < kMapThemeCount && kMapThemes[kPickerThemeCount].id == "lights");

// A theme argument equal to this always takes the seeded draw, even if a theme with that id
// existed.
constexpr std::string_view kRandomTheme = "random";
// Returned when a theme has no structure kinds.
constexpr std::string_view kFallbackKind = "crateWall";
// Fractions are held just below 1 so the top end still lands inside the last kind's weight.
constexpr double kTopFraction = 0.999999;

}  // namespace

std::span<const MapTheme> mapThemes() { return kMapThemes; }

// The first kPickerThemeCount themes, which excludes lights.
std::span<const MapTheme> pickerThemes() { return std::span<const MapTheme>(kMapThemes).first(kPickerThemeCount); }

// Linear search over the joined table; returns a pointer into kMapThemes, or nullptr when no id
// matches exactly.
const MapTheme* findMapTheme(std::string_view id) {
  for (const MapTheme& t : kMapThemes) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// A known id is returned as the table's own view, not the caller's; "random" and any unknown name
// both fall through to a draw seeded from the given seed.
std::string_view pickTheme(std::string_view seed, std::string_view theme) {
  if (theme != kRandomTheme) {
    if (const MapTheme* named = findMapTheme(theme)) return named->id;
  }
  // The "theme:" prefix keeps this draw's seed text separate from the bare seed string.
  std::string themeSeed = "theme:";
  themeSeed += seed;
  Rng rng{std::string_view(themeSeed)};
  // Scales the draw across the picker themes; for example 0.53 × 16 = 8.48, floored to 8, which
  // selects "tunnels".
  const double index = std::floor(rng.next() * static_cast<double>(kPickerThemeCount));
  // Written so that NaN fails the test too; any index outside the picker range returns the first
  // theme, grass.
  if (!(index >= 0 && index < static_cast<double>(kPickerThemeCount))) return kMapThemes[0].id;
  return kMapThemes[static_cast<std::size_t>(index)].id;
}

// Works on a copy, so the caller's theme is unchanged.
MapTheme lightsVariant(const MapTheme& theme) {
  MapTheme t = theme;
  // Zero relief plus uniform ground and the hand-built flag give flat ground.
  t.baseAmp = 0;
  t.hillAmp = 0;
  t.uniformGround = true;
  t.handBuilt = true;
  // Clears the sky plate and town along with every generated feature below, while sky colour,
  // blocks, palette, precipitation and storm timing are kept.
  t.plate = nullptr;
  t.town = nullptr;
  t.structCount = 0;
  t.structures = {};
  t.caves = {0, 0};
  t.treeAttempts = 0;
  // A chance of 1 matches the rows that have no trees.
  t.treeChance = 1;
  t.lavaSites = {0, 0};
  t.slimeSites = {0, 0};
  t.slimeSurface = 0;
  t.waterFrac = std::nullopt;
  // Only the pond count is zeroed; pond radius, lift and spacing are kept, and falls is switched
  // off.
  t.water.pondSites = {0, 0};
  t.water.falls = false;
  t.chests = {0, 0};
  t.railTracks = std::nullopt;
  t.portals = std::nullopt;
  t.boats = 0;
  return t;
}

// For example, grass weights sum to 54; a fraction of 0.5 gives s = 27, and subtracting house 5,
// shack 4, tower 2, bunker 2, crateWall 3, ramp 2, ruins 2, monument 2, camp 2 and warehouse 2
// leaves 1, so watchtower (3) takes it below zero.
std::string_view weightedKind(const MapTheme& theme, double fraction) {
  // No kinds to weigh, for example themes using kNoKinds or the lights variant.
  if (theme.structures.empty()) return kFallbackKind;
  double total = 0;
  for (const StructureWeight& w : theme.structures) total += w.weight;
  // Written so that NaN counts as 0.
  const double f = fraction > 0 ? (fraction < kTopFraction ? fraction : kTopFraction) : 0;
  double s = f * total;
  for (const StructureWeight& w : theme.structures) {
    s -= w.weight;
    // Using <= gives a fraction that lands exactly on a boundary to the earlier kind; a zero total
    // also ends on the first kind.
    if (s <= 0) return w.kind;
  }
  // Reached only if rounding leaves s slightly above zero after the last weight; the last kind is
  // returned.
  return theme.structures.back().kind;
}

// Maps each enumerator to the id string used for that precipitation.
std::string_view precipId(Precip precip) {
  switch (precip) {
    case Precip::Rain: return "rain";
    case Precip::Snow: return "snow";
    case Precip::Ember: return "ember";
    case Precip::Sand: return "sand";
    case Precip::None: return "none";
  }
  // Only for a value outside the listed enumerators, which falls back to rain.
  return "rain";
}

}  // namespace cf
