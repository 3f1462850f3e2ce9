// The map generator: a map as a pure function of (seed, theme, options), built by a fixed order
// of passes over one working state, MapBuild, with a single seeded Rng for every draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/rng.hpp"
#include "config/count_range.hpp"
#include "world/block_array.hpp"
#include "config/block_id.hpp"
#include "world/cell_coord.hpp"
#include "world/cell_grid.hpp"
#include "world/map_record.hpp"
#include "world/themes.hpp"

namespace cf {

inline constexpr int kMapSize = 128;        // default edge length
inline constexpr int kLightsMapSize = 48;   // the edge length the lights mode asks for
inline constexpr int kMapHeight = 48;       // every generated map
inline constexpr int kMinMapSize = 32;      // smaller edges are raised to this
inline constexpr int kMaxMapSize = 256;     // larger edges are lowered to this
inline constexpr int kMaxDiamondDeposits = 256;
inline constexpr double kPlayRadius = 46;   // around the centre (sx/2, sz/2)
inline constexpr std::size_t kMaxSpawns = 8;

struct MapOptions {
  bool lights = false;  // the lights mode: the theme's lights variant with its arena
  int size = kMapSize;  // edge length, clamped to [kMinMapSize, kMaxMapSize]
  int diamonds = 0;     // diamond ore deposits (block battle); clamped to [0, kMaxDiamondDeposits]
};

// Options from outside numbers: a non-finite size falls back to the default for the mode (48
// with lights, else 128), a NaN diamond count to 0; finite values are clamped as above.
MapOptions mapOptionsFrom(bool lights, double size, double diamonds);

// The map for (seed, theme, options). "random" or an unknown theme picks one by the seed
// (pickTheme); the record's `theme` names the one used. Never fails.
MapRecord generateMap(std::string_view seed, std::string_view theme = "random", const MapOptions& options = {});

// The terrain alone: setup, the shaped terrain and the sea level (the first passes, none of the
// hand-built parts or the dressing), for checks of the terrain rules.
MapRecord generateTerrain(std::string_view seed, std::string_view theme = "random", const MapOptions& options = {});

struct MapBuild;

// MapWorkspace: the buffers generation works in, kept from one map to the next, so that making
// map after map fills memory already at hand instead of fresh pages. A MapBuild borrows the
// reserved mask and the column arrays for its map and hands them back when it ends; it resets
// each one it takes, so nothing of one map reaches the next.
//
// The cells leave in the record and are shared by its holders (its World, the editor). The
// workspace keeps a handle on the last map's cells and builds the next map of the same size in
// them, cleared to AIR, only once every other holder has let go. While any still holds them, or
// for a map of another size, the next map gets new cells and the old ones stay as they were.
class MapWorkspace {
 public:
  MapWorkspace() = default;
  // A copy would hold the last cells twice, and neither could build in them.
  MapWorkspace(const MapWorkspace&) = delete;
  MapWorkspace& operator=(const MapWorkspace&) = delete;
  MapWorkspace(MapWorkspace&&) = default;
  MapWorkspace& operator=(MapWorkspace&&) = default;

 private:
  friend struct MapBuild;

  // What a MapBuild borrows besides the cells: one entry per cell or per column.
  struct Buffers {
    std::vector<std::uint8_t> reserved;
    std::vector<std::int16_t> baseHeights;
    std::vector<std::uint8_t> surfaceBlocks;
    std::vector<std::uint8_t> villageColumns;
    std::vector<std::uint8_t> pondColumns;
    std::vector<std::int16_t> finalHeights;
  };

  // `count` cells, all AIR: the kept ones when nothing else holds them and the length matches,
  // else new ones, kept in their place.
  BlockArray cellsFor(std::size_t count);

  BlockArray cells_;
  Buffers buffers_;
};

// MapGenerator: generateMap and generateTerrain for a caller that makes map after map (the
// timing tool, the benchmarks, a sweep of seeds), each built in the workspace the maps before it
// left. Every map equals the free functions' one, cell for cell and list for list.
class MapGenerator {
 public:
  MapRecord generate(std::string_view seed, std::string_view theme = "random", const MapOptions& options = {});
  MapRecord generateTerrain(std::string_view seed, std::string_view theme = "random", const MapOptions& options = {});

 private:
  MapWorkspace workspace_;
};

// The range rule: max(0, round(lo)) when hi ≤ lo, else round(lo + (hi - lo) × t) with t clamped to
// [0, 1], halves upward. Callers draw t from the generator's Rng even when the range is empty.
int rangePick(CountRange range, double t);

// Up to `count` candidates spread apart: the middle one of the list first, then repeatedly the
// one whose smallest horizontal squared distance to those chosen is largest (the first in list
// order on ties), stopping early when none is farther than 0.
std::vector<CellPos> farthestSpawns(std::span<const CellPos> candidates, std::size_t count = kMaxSpawns);

// A box of columns [x0, x1] × [z0, z1] from layer y0 to the top, both ends inclusive.
struct ColumnBox {
  int x0 = 0;
  int x1 = 0;
  int z0 = 0;
  int z1 = 0;
  int y0 = 0;

  bool containsColumn(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

// A rectangle of columns a digging structure took ([x0, x1] × [z0, z1], inclusive); later digs
// refuse to overlap it and later passes keep out of it.
struct ExcavationBox {
  int x0 = 0;
  int x1 = 0;
  int z0 = 0;
  int z1 = 0;

  bool containsColumn(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
  bool overlaps(const ExcavationBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && z0 <= o.z1 && o.z0 <= z1; }
};

// The spawn lists of the hand-built maps; the first non-empty one in this order is the map's.
struct HandBuiltSpawns {
  std::vector<CellPos> oilWorks;
  std::vector<CellPos> containerYard;
  std::vector<CellPos> sealedCube;
  std::vector<CellPos> lightsArena;
  std::vector<CellPos> skyCastle;
};

// The working state of one generation. Passes read and write the cells only through it: every
// write goes through put, which leaves reserved cells and cells outside the box alone.
struct MapBuild {
  // Pass 1: the cells all AIR, the mask clear, the Rng seeded with seed + ":structures"; in new
  // buffers, or in the workspace's, which go back to it when the build ends.
  MapBuild(std::string_view seed, const MapTheme& theme, const MapOptions& options);
  MapBuild(std::string_view seed, const MapTheme& theme, const MapOptions& options, MapWorkspace& workspace);
  ~MapBuild();
  // A copy would share the cells but not the reserved mask.
  MapBuild(const MapBuild&) = delete;
  MapBuild& operator=(const MapBuild&) = delete;

  int sx;
  int sy;
  int sz;
  MapTheme theme;     // the theme row in use (the lights variant in the lights mode)
  MapOptions options;  // as clamped
  Rng rng;             // every draw of every pass, in pass order
  int seaLevel = -1;   // -1 until pass 4, and for themes without a sea
  MapRecord record;    // cells and the lists the passes fill
  HandBuiltSpawns handBuiltSpawns;
  std::vector<CellPos> lamps;       // glowstone lamps of the sealed cube and the lights arena
  std::vector<ColumnBox> keepBoxes;  // hand-built compounds later passes keep out of
  std::vector<ExcavationBox> excavations;  // what the digging structures took
  std::uint64_t writes = 0;                // cells put so far (a builder that wrote nothing gave up)

  bool inExcavation(int x, int z) const;
  // Columns a pond filled or rimmed; later passes keep off them.
  bool isPondColumn(int x, int z) const { return insideColumns(x, z) && buffers_.pondColumns[columnIndex(x, z)] != 0; }
  void markPondColumn(int x, int z) {
    if (insideColumns(x, z)) buffers_.pondColumns[columnIndex(x, z)] = 1;
  }

  // ---- cells ----
  CellGrid grid() const { return {sx, sy, sz}; }
  bool inside(int x, int y, int z) const { return grid().contains(x, y, z); }
  bool insideColumns(int x, int z) const { return grid().containsColumn(x, z); }
  // AIR outside the box.
  BlockId get(int x, int y, int z) const {
    return inside(x, y, z) ? static_cast<BlockId>(cells_[cellIndex(x, y, z)]) : AIR;
  }
  // The guarded write: false (nothing written) outside the box or on a reserved cell.
  bool put(int x, int y, int z, BlockId id) {
    if (!inside(x, y, z)) return false;
    const std::size_t i = cellIndex(x, y, z);
    if (buffers_.reserved[i]) return false;
    cells_[i] = id;
    ++writes;
    return true;
  }
  // Reserved cells can still be read; nothing writes them again (ignored outside the box).
  void reserve(int x, int y, int z) {
    if (inside(x, y, z)) buffers_.reserved[cellIndex(x, y, z)] = 1;
  }
  bool isReserved(int x, int y, int z) const { return inside(x, y, z) && buffers_.reserved[cellIndex(x, y, z)] != 0; }

  // ---- per-column state (columns outside the map read as 0 / AIR / false) ----
  int baseHeight(int x, int z) const { return insideColumns(x, z) ? buffers_.baseHeights[columnIndex(x, z)] : 0; }
  void setBaseHeight(int x, int z, int h) {
    if (insideColumns(x, z)) buffers_.baseHeights[columnIndex(x, z)] = static_cast<std::int16_t>(h);
  }
  BlockId surfaceBlock(int x, int z) const {
    return insideColumns(x, z) ? static_cast<BlockId>(buffers_.surfaceBlocks[columnIndex(x, z)]) : AIR;
  }
  void setSurfaceBlock(int x, int z, BlockId id) {
    if (insideColumns(x, z)) buffers_.surfaceBlocks[columnIndex(x, z)] = id;
  }
  bool isVillageColumn(int x, int z) const {
    return insideColumns(x, z) && buffers_.villageColumns[columnIndex(x, z)] != 0;
  }
  void markVillageColumn(int x, int z) {
    if (insideColumns(x, z)) buffers_.villageColumns[columnIndex(x, z)] = 1;
  }
  // Filled by the final-heights pass; -1 before it.
  int finalHeight(int x, int z) const { return insideColumns(x, z) ? buffers_.finalHeights[columnIndex(x, z)] : -1; }
  void setFinalHeight(int x, int z, int h) {
    if (insideColumns(x, z)) buffers_.finalHeights[columnIndex(x, z)] = static_cast<std::int16_t>(h);
  }

  // ---- shared column lookups ----
  bool hasSea() const { return seaLevel >= 0; }
  // Horizontal distance of column (x, z) from (sx/2, sz/2).
  double centreDistance(int x, int z) const;
  // Whether a structure, pond or pool may stand on the column: not under the sea, and the block
  // at its base height is ground of this theme or common natural ground.
  bool siteOk(int x, int z) const;
  // The top of the column (x, z clamped 2 inside the map) from y = sy - 2 down to 1, ignoring
  // air, glowstone, bedrock and barrier; 0 when there is none.
  int groundAt(int x, int z) const;

 private:
  std::size_t cellIndex(int x, int y, int z) const { return grid().cellIndex(x, y, z); }
  std::size_t columnIndex(int x, int z) const { return grid().columnIndex(x, z); }

  MapBuild(std::string_view seed, const MapTheme& theme, const MapOptions& options, MapWorkspace* workspace);

  std::uint8_t* cells_;  // record.blocks' buffer
  MapWorkspace::Buffers buffers_;
  MapWorkspace* workspace_;  // the lender of the buffers, or none
};

// The container spot finder: from (x, z) at height y, square rings of radius 0 to 4 (dx outer, dz
// inner, each ascending), the first cell inside the map whose cell and the one above are air and
// whose cell below is not; a container already within less than 2 on all three axes ends the
// search with none. The spot is recorded in the record's chests, its cell and the ones below and
// above reserved. True when a container was placed.
bool chestSpot(MapBuild& build, int x, int z, int y);

// ---- the feature passes, called by generateMap in their place ----
// Each runs at its number in the pass order and draws from build.rng only in its own turn, so a
// pass that gains a body never moves the draws of the passes before it. Bodies still to come are
// empty in generator.cpp.
void buildSkyPlate(MapBuild& build);                  // 3, themes with a plate
void buildEndPillars(MapBuild& build);                // 3, "end"
void buildOilWorks(MapBuild& build);                  // 3, "rust"
void buildContainerYard(MapBuild& build);             // 3, "shipment"
void buildSealedCube(MapBuild& build);                // 3, "qubed"
void buildLightsArena(MapBuild& build, int floorY);   // 3, the lights mode and "lights"
void growTrees(MapBuild& build);                      // 5
void buildStructure(MapBuild& build, std::string_view kind, int x, int z);  // 6, per site
void fillSea(MapBuild& build);                        // 7
void digPonds(MapBuild& build);                       // 8
void poolLava(MapBuild& build);                       // 9
void laySlimeGrid(MapBuild& build);                   // 10
void laySlimePatches(MapBuild& build);                // 11
void placeDiamonds(MapBuild& build);                  // 12, with the diamonds option
void buildVillage(MapBuild& build);                   // 13, themes with a town
void placeLooseContainers(MapBuild& build);           // 14
void layRailTracks(MapBuild& build);                  // 15
void buildPortals(MapBuild& build);                   // 16
void placeBoats(MapBuild& build);                     // 17
void carveCaves(MapBuild& build);                     // 18
void repairTracks(MapBuild& build);                   // 19
void digSump(MapBuild& build);                        // 20, "rust"
void buildMapRim(MapBuild& build);                    // 21
void cutEndIsland(MapBuild& build);                   // 22, "end"
void shapeRails(MapBuild& build);                     // 24
void lightSealedCubeCaves(MapBuild& build);           // 25, "qubed"
void cleanUpTrapdoors(MapBuild& build);               // 26
void settleTorches(MapBuild& build);                  // 27
void listLamps(MapBuild& build);                      // 28
void computeFinalHeights(MapBuild& build);            // 29
void seedOreVeins(MapBuild& build);                   // 30
void settleDiamonds(MapBuild& build);                 // 31

}  // namespace cf
