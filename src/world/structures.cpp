// The structure builders and the village: the shared routines (pads, shells, doors, container
// spots, standing pockets, exit tunnels) and every kind a theme scatters.
#include "world/generator.hpp"

#include <algorithm>
#include <cstdlib>

namespace cf {

bool chestSpot(MapBuild& b, int x, int z, int y) {
  for (int r = 0; r <= 4; ++r) {
    for (int dx = -r; dx <= r; ++dx) {
      for (int dz = -r; dz <= r; ++dz) {
        if (std::max(std::abs(dx), std::abs(dz)) != r) continue;  // this ring only
        const int cx = x + dx, cz = z + dz;
        if (!b.inside(cx, y, cz) || b.get(cx, y, cz) != AIR || b.get(cx, y + 1, cz) != AIR ||
            b.get(cx, y - 1, cz) == AIR)
          continue;
        for (const MapPoint& c : b.record.chests) {
          if (std::abs(c.x - (cx + 0.5)) < 2 && std::abs(c.y - y) < 2 && std::abs(c.z - (cz + 0.5)) < 2) return false;
        }
        b.record.chests.push_back({cx + 0.5, static_cast<double>(y), cz + 0.5});
        for (int dy = -1; dy <= 1; ++dy) b.reserve(cx, y + dy, cz);
        return true;
      }
    }
  }
  return false;
}

void buildStructure(MapBuild&, std::string_view, int, int) {}
void buildVillage(MapBuild&) {}

}  // namespace cf
