// The hand-built maps: the sky castle plate, the end's pillars, the oil works and its sump, the
// container yard, the sealed cube and the lights arena.
#include "world/generator.hpp"

namespace cf {

void buildSkyPlate(MapBuild&) {}
void buildEndPillars(MapBuild&) {}
void buildOilWorks(MapBuild&) {}
void buildContainerYard(MapBuild&) {}
void buildSealedCube(MapBuild&) {}
void buildLightsArena(MapBuild&, int) {}
void digSump(MapBuild&) {}

}  // namespace cf
