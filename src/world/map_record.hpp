// MapRecord: one map as the generator or a stored level hands it to the match, the world, the
// preview and the editor: the cells, the spawns and the feature lists, with the theme it uses.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "world/block_array.hpp"
#include "world/cell_coord.hpp"
#include "world/themes.hpp"
#include "world/world.hpp"

namespace cf {

// A point in metres: cell centres are (x + 0.5, y, z + 0.5).
struct MapPoint {
  double x = 0;
  double y = 0;
  double z = 0;

  friend constexpr bool operator==(const MapPoint&, const MapPoint&) = default;
};

struct TrackRecord {
  std::vector<MapPoint> rails;  // cell centres, in laying order
  std::vector<MapPoint> carts;  // one or two start cells (its first and last rail)
  int carved = 0;               // cells cleared while laying

  friend bool operator==(const TrackRecord&, const TrackRecord&) = default;
};

struct PortalRecord {
  int id = 0;
  int x = 0;
  int y = 0;
  int z = 0;
  char axis = 'x';  // 'x' or 'z': the axis the frame runs along

  friend constexpr bool operator==(const PortalRecord&, const PortalRecord&) = default;
};

struct VillageRecord {
  std::vector<MapPoint> doorsteps;  // where residents live
  MapPoint plaza;                   // the centre, y = the levelled height

  friend bool operator==(const VillageRecord&, const VillageRecord&) = default;
};

// The lights mode's arena.
struct LightsArenaRecord {
  int x0 = 0;
  int z0 = 0;
  int y = 0;  // floor height
  int size = 0;
  std::vector<CellPos> gates;

  friend bool operator==(const LightsArenaRecord&, const LightsArenaRecord&) = default;
};

// How many of each feature the passes made, for builders to see what a seed gives.
struct MapFeatureCounts {
  std::map<std::string, int> structures;  // by kind: the sites where a builder wrote something
  int trees = 0;
  int ponds = 0;
  int caves = 0;
  int oreVeins = 0;

  friend bool operator==(const MapFeatureCounts&, const MapFeatureCounts&) = default;
};

struct MapRecord {
  // Cells, laid out as CellGrid{sx, sy, sz} says; the World made from the record shares them.
  BlockArray blocks;
  int sx = 0;
  int sy = 0;
  int sz = 0;
  std::vector<CellPos> spawns;   // floor cells; a body stands at (x + 0.5, y + 1, z + 0.5)
  std::vector<MapPoint> gems;    // diamond ore
  std::vector<MapPoint> chests;  // y = the cell the container stands in
  std::vector<TrackRecord> tracks;
  std::vector<PortalRecord> portals;
  std::vector<MapPoint> boats;  // y = sea level
  std::vector<CellPos> crystals;
  std::vector<CellPos> glow;  // glowstone lamps
  std::vector<CellPos> trapdoors;
  std::vector<CellPos> torches;
  std::string theme;  // the theme id
  std::optional<VillageRecord> village;
  std::optional<LightsArenaRecord> lights;
  int arenaFloorY = -1;      // the lights arena floor or the sky castle's plate top
  int arenaUndersideY = -1;  // the sky castle plate's lowest layer
  int seaLevel = -1;         // -1: no sea
  MapFeatureCounts counts;
  // The theme row the map was made with (for the lights mode, its lights variant): sky, palette,
  // weather and the rest that the match and the view read.
  MapTheme themeRow;
};

// The record's cells opened as a World (shared, not copied). Nothing when the sizes and the cell
// count disagree.
std::optional<World> openWorld(const MapRecord& map);

// FNV-1a 32 of the cells in index order: maps with equal cells have equal digests on every build.
std::uint32_t cellDigest(const BlockArray& cells);
inline std::uint32_t cellDigest(const MapRecord& map) { return cellDigest(map.blocks); }

}  // namespace cf
