#include "world/generator.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/js_number.hpp"
#include "world/blocks.hpp"
#include "world/noise.hpp"

namespace cf {
namespace {

// Terrain shape: heights around kTerrainBase, falling off past kFallStart of the way to an edge.
constexpr double kTerrainBase = 12;
constexpr double kHeightFreq = 0.018;
constexpr double kBiomeFreq = 0.01;
constexpr int kHeightOctaves = 4;
constexpr int kHillOctaves = 3;
constexpr double kFallStart = 0.82;
constexpr double kFallScale = 34;
constexpr double kFallWeight = 0.25;
constexpr int kMinHeight = 3;
constexpr int kMaxHeight = 34;
constexpr int kSubLayers = 3;  // cells of `sub` under the surface block

// Sea level when no column lies within the play radius.
constexpr int kFallbackSeaQuantile = 6;

// Structure sites stay 8 cells inside the map; the budget allows 10 attempts per structure.
constexpr int kStructureMargin = 8;
constexpr int kStructureTriesPerSite = 10;

// Spawn candidates: every fourth column, 8 inside the map, on ground at least 3 high.
constexpr int kSpawnMargin = 8;
constexpr int kSpawnStep = 4;
constexpr int kMinSpawnGround = 3;

// The lights arena's floor when no terrain height is asked for, and its headroom under the top.
constexpr int kArenaDefaultFloor = 30;
constexpr int kArenaHeadroom = 7;

// Hand-built compounds the later passes must not cut into, reserved from layer 12 up.
constexpr ColumnBox kOilWorksKeep = {32, 95, 32, 95, 12};
constexpr ColumnBox kContainerYard = {26, 101, 26, 101, 12};

constexpr std::string_view kStructureSeed = ":structures";
constexpr std::string_view kHeightSeed = ":h";
constexpr std::string_view kBiomeSeed = ":b";
constexpr std::string_view kHillSeed = ":r";

std::string joined(std::string_view seed, std::string_view suffix) {
  std::string s(seed);
  s += suffix;
  return s;
}

MapOptions clamped(const MapOptions& o) {
  MapOptions out = o;
  out.size = std::clamp(o.size, kMinMapSize, kMaxMapSize);
  out.diamonds = std::clamp(o.diamonds, 0, kMaxDiamondDeposits);
  return out;
}

// Ground that any theme's structures, ponds and pools may stand on.
bool isNaturalGround(BlockId id) {
  switch (id) {
    case SLIME: case SNOW: case SAND: case RED_SAND: case TERRACOTTA:
    case MOSSY_STONE: case ICE: case GRASS: case DIRT:
      return true;
    default:
      return false;
  }
}

// groundAt looks past lamps and the sealed shell: they are not ground.
bool isGroundBlock(BlockId id) { return id != AIR && id != GLOWSTONE && id != BEDROCK && id != BARRIER; }

// A spawn needs two cells above its floor that a body can be in.
bool isOpenForSpawn(BlockId id) { return id == AIR || id == WATER || id == LAVA; }

// The surface block of a column by its biome value, for the themes whose surface varies.
BlockId biomeSurface(BlockId surface, double b) {
  switch (surface) {
    case GRASS:
      if (b > 0.45) return SNOW;
      if (b < -0.42) return SAND;
      return GRASS;
    case SAND:
      if (b > 0.52) return SANDSTONE;
      if (b > 0.16) return SAND;
      if (b < -0.48) return TERRACOTTA;
      return RED_SAND;
    case STONE:
      if (b > 0.68) return SNOW;
      if (b > 0.36) return DIORITE;
      if (b > 0.08) return STONE;
      if (b > -0.22) return ANDESITE;
      if (b > -0.52) return GRANITE;
      if (b > -0.76) return MOSSY_STONE;
      return MOSS;
    case NETHERITE:
      if (b > 0.38) return BASALT;
      if (b < -0.55) return MOSS;
      return NETHERITE;
    case SNOW:
      return b > 0.55 ? ICE : SNOW;
    default:
      return surface;
  }
}

// ---- 2. Terrain ----
void shapeTerrain(MapBuild& b, std::string_view seed) {
  const SimplexNoise heightNoise(std::string_view(joined(seed, kHeightSeed)));
  const SimplexNoise biomeNoise(std::string_view(joined(seed, kBiomeSeed)));
  const SimplexNoise hillNoise(std::string_view(joined(seed, kHillSeed)));
  const MapTheme& t = b.theme;
  const bool variedSurface = !t.plate && !t.uniformGround;
  for (int z = 0; z < b.sz; ++z) {
    for (int x = 0; x < b.sx; ++x) {
      int height = 0;
      if (t.plate) {
        height = t.plate->ground;
      } else {
        const double u = x / static_cast<double>(b.sx) - 0.5;
        const double v = z / static_cast<double>(b.sz) - 0.5;
        const double r = 2 * std::sqrt(u * u + v * v);  // 0 at the centre, 1 at the middle of an edge
        const double base = fbm2(heightNoise, kHeightFreq * x, kHeightFreq * z, kHeightOctaves);
        const double hills = fbm2(hillNoise, t.hillFreq * x, t.hillFreq * z, kHillOctaves) * t.hillAmp;
        const double fall = std::max(0.0, r - kFallStart) * kFallScale;
        const double raw = jsRound(kTerrainBase + base * t.baseAmp + hills - fall * fall * kFallWeight);
        height = static_cast<int>(std::clamp(raw, static_cast<double>(kMinHeight), static_cast<double>(kMaxHeight)));
      }
      const BlockId top =
          variedSurface ? biomeSurface(t.surface, biomeNoise.noise2(kBiomeFreq * x, kBiomeFreq * z)) : t.surface;
      b.setBaseHeight(x, z, height);
      b.setSurfaceBlock(x, z, top);
      const BlockId under = top == SAND ? SAND : t.sub;
      for (int y = 0; y <= height; ++y) {
        b.put(x, y, z, y == height ? top : (y >= height - kSubLayers ? under : t.deep));
      }
    }
  }
}

void reserveBox(MapBuild& b, const ColumnBox& box) {
  for (int y = box.y0; y < b.sy; ++y)
    for (int z = box.z0; z <= box.z1; ++z)
      for (int x = box.x0; x <= box.x1; ++x) b.reserve(x, y, z);
}

// The lights arena stands one above the centre column's terrain in the lights mode, else at its
// default height; either way it leaves headroom under the top of the map.
int lightsArenaFloor(const MapBuild& b) {
  const int asked = b.options.lights ? b.baseHeight(b.sx / 2, b.sz / 2) + 1 : kArenaDefaultFloor;
  return std::min(asked, b.sy - kArenaHeadroom);
}

// ---- 3. Hand-built parts ----
void buildHandBuiltParts(MapBuild& b) {
  const std::string_view id = b.theme.id;
  if (!b.options.lights) {
    if (b.theme.plate) {
      buildSkyPlate(b);
      b.record.arenaFloorY = b.theme.plate->top;
      b.record.arenaUndersideY = b.theme.plate->top - b.theme.plate->thickness + 1;
    }
    if (id == "end") buildEndPillars(b);
    if (id == "rust") {
      buildOilWorks(b);
      reserveBox(b, kOilWorksKeep);
      b.keepBoxes.push_back(kOilWorksKeep);
    }
    if (id == "shipment") {
      buildContainerYard(b);
      reserveBox(b, kContainerYard);
    }
    if (id == "qubed") buildSealedCube(b);
  }
  if (b.options.lights || id == "lights") {
    const int floorY = lightsArenaFloor(b);
    buildLightsArena(b, floorY);
    b.record.arenaFloorY = floorY;
  }
}

// ---- 4. Sea level ----
int seaLevelFor(const MapBuild& b) {
  if (!b.theme.waterFrac) return -1;
  std::vector<int> heights;
  for (int z = 0; z < b.sz; ++z)
    for (int x = 0; x < b.sx; ++x)
      if (b.centreDistance(x, z) <= kPlayRadius) heights.push_back(b.baseHeight(x, z));
  if (heights.empty()) return kFallbackSeaQuantile + b.theme.waterLift;
  std::sort(heights.begin(), heights.end());
  const double at = std::floor(static_cast<double>(heights.size() - 1) * *b.theme.waterFrac);
  const auto index = static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(heights.size() - 1)));
  return heights[index] + b.theme.waterLift;
}

// ---- 6. Structures ----
bool isDeferredKind(std::string_view kind) { return kind == "underground" || kind == "mineshaft"; }

// One structure, counted by kind in the record when its builder wrote anything.
void buildCounted(MapBuild& b, std::string_view kind, int x, int z) {
  const std::uint64_t before = b.writes;
  buildStructure(b, kind, x, z);
  if (b.writes != before) ++b.record.counts.structures[std::string(kind)];
}

void placeStructures(MapBuild& b) {
  struct Site {
    int x;
    int z;
  };
  const int budget = b.theme.structCount;
  const long long minDist2 = static_cast<long long>(b.theme.structMinDist) * b.theme.structMinDist;
  std::vector<Site> sites;
  std::vector<std::pair<std::string_view, Site>> deferred;
  int placed = 0;
  for (int attempts = 0; placed < budget && attempts < kStructureTriesPerSite * budget; ++attempts) {
    const int x = b.rng.integer(kStructureMargin, b.sx - 1 - kStructureMargin);
    const int z = b.rng.integer(kStructureMargin, b.sz - 1 - kStructureMargin);
    const bool crowded = std::any_of(sites.begin(), sites.end(), [&](const Site& s) {
      const long long dx = s.x - x;
      const long long dz = s.z - z;
      return dx * dx + dz * dz < minDist2;
    });
    if (crowded || !b.siteOk(x, z)) continue;
    sites.push_back({x, z});
    const std::string_view kind = weightedKind(b.theme, b.rng.next());
    ++placed;  // even when the builder gives up
    // Diggers are built after everything above ground, in the order drawn.
    if (isDeferredKind(kind)) deferred.push_back({kind, {x, z}});
    else buildCounted(b, kind, x, z);
  }
  for (const auto& [kind, site] : deferred) buildCounted(b, kind, site.x, site.z);
}

// ---- 23. Spawns ----
void chooseSpawns(MapBuild& b) {
  for (const std::vector<CellPos>* own :
       {&b.handBuiltSpawns.oilWorks, &b.handBuiltSpawns.containerYard, &b.handBuiltSpawns.sealedCube,
        &b.handBuiltSpawns.lightsArena, &b.handBuiltSpawns.skyCastle}) {
    if (!own->empty()) {
      b.record.spawns = *own;
      return;
    }
  }
  const int minGround = b.theme.plate ? std::max(kMinSpawnGround, b.theme.plate->top) : kMinSpawnGround;
  std::vector<CellPos> candidates;
  for (int x = kSpawnMargin; x <= b.sx - 1 - kSpawnMargin; x += kSpawnStep) {
    for (int z = kSpawnMargin; z <= b.sz - 1 - kSpawnMargin; z += kSpawnStep) {
      const int g = b.groundAt(x, z);
      if (g < minGround) continue;
      // A body spawns on something it can stand on and walk away from: never on the sea, a pond
      // or a lava pool, nor on a lone pillar or stray block (half its neighbours must be within a
      // step of it).
      if (!isFilledBlock(b.get(x, g, z))) continue;
      int footing = 0;
      for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
        footing += std::abs(b.groundAt(x + dx, z + dz) - g) <= 1;
      if (footing < 2) continue;
      if (!isOpenForSpawn(b.get(x, g + 1, z)) || !isOpenForSpawn(b.get(x, g + 2, z))) continue;
      candidates.push_back({x, g, z});
    }
  }
  b.record.spawns = farthestSpawns(candidates, kMaxSpawns);
}

}  // namespace

// ---- MapBuild ----

MapBuild::MapBuild(std::string_view seed, const MapTheme& row, const MapOptions& requested)
    : MapBuild(seed, row, requested, nullptr) {}

MapBuild::MapBuild(std::string_view seed, const MapTheme& row, const MapOptions& requested, MapWorkspace& workspace)
    : MapBuild(seed, row, requested, &workspace) {}

MapBuild::MapBuild(std::string_view seed, const MapTheme& row, const MapOptions& requested, MapWorkspace* workspace)
    : sx(clamped(requested).size),
      sy(kMapHeight),
      sz(clamped(requested).size),
      theme(row),
      options(clamped(requested)),
      rng(std::string_view(joined(seed, kStructureSeed))),
      workspace_(workspace) {
  // Sides are clamped to kMaxMapSize, so the count fits size_t on every build.
  const auto cells = static_cast<std::size_t>(grid().cellCount());
  const std::size_t columns = grid().columnCount();
  if (workspace_) {
    record.blocks = workspace_->cellsFor(cells);
    buffers_ = std::move(workspace_->buffers_);
  } else {
    record.blocks = BlockArray(cells);
  }
  record.sx = sx;
  record.sy = sy;
  record.sz = sz;
  record.theme = std::string(theme.id);
  record.themeRow = theme;
  cells_ = record.blocks.data();
  // assign keeps a borrowed buffer's storage when it is long enough.
  buffers_.reserved.assign(cells, 0);
  buffers_.baseHeights.assign(columns, 0);
  buffers_.surfaceBlocks.assign(columns, AIR);
  buffers_.villageColumns.assign(columns, 0);
  buffers_.pondColumns.assign(columns, 0);
  buffers_.finalHeights.assign(columns, -1);
}

MapBuild::~MapBuild() {
  if (workspace_) workspace_->buffers_ = std::move(buffers_);
}

// ---- MapWorkspace ----

BlockArray MapWorkspace::cellsFor(std::size_t count) {
  if (cells_.size() == count && cells_.soleHolder()) {
    std::fill_n(cells_.data(), count, static_cast<std::uint8_t>(AIR));
  } else {
    cells_ = BlockArray(count);
  }
  return cells_;
}

bool MapBuild::inExcavation(int x, int z) const {
  return std::any_of(excavations.begin(), excavations.end(), [&](const ExcavationBox& b) { return b.containsColumn(x, z); });
}

double MapBuild::centreDistance(int x, int z) const {
  const double dx = x - sx / 2.0;
  const double dz = z - sz / 2.0;
  return std::sqrt(dx * dx + dz * dz);
}

bool MapBuild::siteOk(int x, int z) const {
  if (!insideColumns(x, z)) return false;
  const int h = baseHeight(x, z);
  if (hasSea() && h < seaLevel) return false;
  const BlockId at = get(x, h, z);
  return at == theme.surface || at == theme.sub || at == theme.deep || at == theme.shore || isNaturalGround(at);
}

int MapBuild::groundAt(int x, int z) const {
  const int cx = std::clamp(x, 2, sx - 3);
  const int cz = std::clamp(z, 2, sz - 3);
  for (int y = sy - 2; y >= 1; --y) {
    if (isGroundBlock(get(cx, y, cz))) return y;
  }
  return 0;
}

// ---- shared rules ----

MapOptions mapOptionsFrom(bool lights, double size, double diamonds) {
  MapOptions o;
  o.lights = lights;
  const int defaultSize = lights ? kLightsMapSize : kMapSize;
  o.size = std::isfinite(size) ? static_cast<int>(toIntClamped(size, kMinMapSize, kMaxMapSize, defaultSize))
                               : defaultSize;
  o.diamonds = static_cast<int>(toIntClamped(diamonds, 0, kMaxDiamondDeposits, 0));
  return o;
}

int rangePick(CountRange range, double t) {
  if (range.hi <= range.lo) return std::max(0, range.lo);
  // Written so that NaN counts as 0.
  const double f = t > 0 ? (t < 1 ? t : 1) : 0;
  return static_cast<int>(jsRound(range.lo + (range.hi - range.lo) * f));
}

std::vector<CellPos> farthestSpawns(std::span<const CellPos> candidates, std::size_t count) {
  std::vector<CellPos> chosen;
  if (candidates.empty() || count == 0) return chosen;
  const auto dist2 = [](const CellPos& a, const CellPos& b) {
    const long long dx = a.x - b.x;
    const long long dz = a.z - b.z;
    return dx * dx + dz * dz;
  };
  chosen.push_back(candidates[candidates.size() / 2]);
  // Each candidate's smallest squared distance to the chosen ones, kept up to date per pick.
  std::vector<long long> nearest(candidates.size());
  for (std::size_t i = 0; i < candidates.size(); ++i) nearest[i] = dist2(candidates[i], chosen.back());
  while (chosen.size() < count) {
    std::size_t best = candidates.size();
    long long bestDist = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (nearest[i] > bestDist) {
        best = i;
        bestDist = nearest[i];
      }
    }
    if (best == candidates.size()) break;
    chosen.push_back(candidates[best]);
    for (std::size_t i = 0; i < candidates.size(); ++i)
      nearest[i] = std::min(nearest[i], dist2(candidates[i], chosen.back()));
  }
  return chosen;
}

// ---- the pass order ----

MapRecord MapGenerator::generateTerrain(std::string_view seed, std::string_view themeName, const MapOptions& options) {
  const MapTheme& row = *findMapTheme(pickTheme(seed, themeName));
  MapBuild b(seed, options.lights ? lightsVariant(row) : row, options, workspace_);
  shapeTerrain(b, seed);
  b.seaLevel = seaLevelFor(b);
  b.record.seaLevel = b.seaLevel;
  return std::move(b.record);
}

MapRecord MapGenerator::generate(std::string_view seed, std::string_view themeName, const MapOptions& options) {
  // 1. Setup.
  const MapTheme& row = *findMapTheme(pickTheme(seed, themeName));
  MapBuild b(seed, options.lights ? lightsVariant(row) : row, options, workspace_);
  const std::string_view id = b.theme.id;
  const bool lightsMode = b.options.lights;

  shapeTerrain(b, seed);        // 2
  buildHandBuiltParts(b);       // 3
  b.seaLevel = seaLevelFor(b);  // 4
  growTrees(b);                 // 5
  placeStructures(b);           // 6
  fillSea(b);                   // 7
  digPonds(b);                  // 8
  poolLava(b);                  // 9
  laySlimeGrid(b);              // 10
  laySlimePatches(b);           // 11
  if (b.options.diamonds > 0) placeDiamonds(b);  // 12
  if (b.theme.town) buildVillage(b);             // 13
  placeLooseContainers(b);      // 14
  layRailTracks(b);             // 15
  buildPortals(b);              // 16
  placeBoats(b);                // 17
  carveCaves(b);                // 18
  repairTracks(b);              // 19
  if (id == "rust" && !lightsMode) digSump(b);       // 20, after the caves
  buildMapRim(b);               // 21
  if (id == "end" && !lightsMode) cutEndIsland(b);   // 22
  chooseSpawns(b);              // 23
  shapeRails(b);                // 24
  if (id == "qubed" && !lightsMode) lightSealedCubeCaves(b);  // 25
  cleanUpTrapdoors(b);          // 26
  settleTorches(b);             // 27
  listLamps(b);                 // 28
  computeFinalHeights(b);       // 29
  seedOreVeins(b);              // 30
  settleDiamonds(b);            // 31

  // 32. The record; the reserved mask and column arrays go back to the workspace with the MapBuild.
  b.record.seaLevel = b.seaLevel;
  return std::move(b.record);
}

// A generator of their own for the one map: its workspace goes with it, so the record is the
// only holder of its cells.
MapRecord generateTerrain(std::string_view seed, std::string_view themeName, const MapOptions& options) {
  return MapGenerator().generateTerrain(seed, themeName, options);
}

MapRecord generateMap(std::string_view seed, std::string_view themeName, const MapOptions& options) {
  return MapGenerator().generate(seed, themeName, options);
}

}  // namespace cf
