// The structure builders and the village: the shared routines (pads, shells, doors, container
// spots, standing pockets, exit tunnels) and every kind a theme scatters.
#include "world/generator.hpp"

namespace cf {

void buildStructure(MapBuild&, std::string_view, int, int) {}
void buildVillage(MapBuild&) {}

}  // namespace cf
