// The passes that dress the terrain: trees, sea and ponds, lava, slime, diamonds, loose containers,
// rail tracks, portals, boats, caves, the rim, the end island, the late clean-ups and ore veins.
#include "world/generator.hpp"

namespace cf {

void growTrees(MapBuild&) {}
void fillSea(MapBuild&) {}
void digPonds(MapBuild&) {}
void poolLava(MapBuild&) {}
void laySlimeGrid(MapBuild&) {}
void laySlimePatches(MapBuild&) {}
void placeDiamonds(MapBuild&) {}
void placeLooseContainers(MapBuild&) {}
void layRailTracks(MapBuild&) {}
void buildPortals(MapBuild&) {}
void placeBoats(MapBuild&) {}
void carveCaves(MapBuild&) {}
void repairTracks(MapBuild&) {}
void buildMapRim(MapBuild&) {}
void cutEndIsland(MapBuild&) {}
void shapeRails(MapBuild&) {}
void lightSealedCubeCaves(MapBuild&) {}
void cleanUpTrapdoors(MapBuild&) {}
void settleTorches(MapBuild&) {}
void listLamps(MapBuild&) {}
void computeFinalHeights(MapBuild&) {}
void seedOreVeins(MapBuild&) {}
void settleDiamonds(MapBuild&) {}

}  // namespace cf
