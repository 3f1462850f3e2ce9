#include "render/surface_depth.hpp"

#include <cmath>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "render/chunk_draw_list.hpp"
#include "render/chunk_mesher.hpp"
#include "world/cell_coord.hpp"

namespace cf {
namespace {

// Outside the map reads as air, which hides nothing.
bool hidesFaces(const World& world, const int cell[3]) {
  return ChunkMesher::occludes(world.getBlock(cell[0], cell[1], cell[2]));
}

// Faces the ray from o along the unit direction d enters from the front within maxT.
int surfacesAlong(const World& world, const glm::dvec3& o, const glm::dvec3& d, double maxT) {
  const int size[3] = {world.sx(), world.sy(), world.sz()};
  const auto cx = floorToCell(o.x), cy = floorToCell(o.y), cz = floorToCell(o.z);
  if (!cx || !cy || !cz) return 0;
  int cell[3] = {*cx, *cy, *cz};
  int step[3];
  double tDelta[3], tMax[3];
  for (int a = 0; a < 3; ++a) {
    step[a] = d[a] > 0 ? 1 : -1;
    tDelta[a] = d[a] != 0 ? 1 / std::abs(d[a]) : HUGE_VAL;
    tMax[a] = d[a] != 0 ? (step[a] > 0 ? cell[a] + 1 - o[a] : o[a] - cell[a]) * tDelta[a] : HUGE_VAL;
  }
  bool inside = hidesFaces(world, cell);
  int crossed = 0;
  for (;;) {
    const int a = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
    if (!(tMax[a] <= maxT)) return crossed;
    cell[a] += step[a];
    tMax[a] += tDelta[a];
    // Past a side of the map and moving away from it: nothing is left to enter.
    if ((cell[a] < 0 && step[a] < 0) || (cell[a] >= size[a] && step[a] > 0)) return crossed;
    const bool hides = hidesFaces(world, cell);
    if (hides && !inside) ++crossed;
    inside = hides;
  }
}

}  // namespace

SurfaceDepth measureSurfaceDepth(const World& world, const ViewCamera& camera, float aspect, int columns, int rows) {
  SurfaceDepth out;
  if (columns <= 0 || rows <= 0) return out;
  const glm::mat4 toWorld = glm::inverse(projectionOf(camera, aspect) * viewOf(camera));
  const glm::dvec3 eye = camera.position;
  const glm::dvec3 forward = glm::normalize(camera.target - camera.position);
  long long surfaces = 0, covered = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // The pixel's point on the far plane, back in the world.
      const glm::vec4 ndc((static_cast<float>(c) + 0.5f) / static_cast<float>(columns) * 2 - 1,
                          1 - (static_cast<float>(r) + 0.5f) / static_cast<float>(rows) * 2, 1, 1);
      const glm::vec4 far = toWorld * ndc;
      const glm::dvec3 dir = glm::normalize(glm::dvec3(far) / static_cast<double>(far.w) - eye);
      // The far plane lies at a depth along the view axis, so a slanted ray reaches it later.
      const double maxT = camera.farPlane / glm::dot(dir, forward);
      const int n = surfacesAlong(world, eye, dir, maxT);
      surfaces += n;
      covered += n > 0;
    }
  }
  const double pixels = static_cast<double>(columns) * rows;
  out.surfacesPerPixel = static_cast<double>(surfaces) / pixels;
  out.coveredShare = static_cast<double>(covered) / pixels;
  return out;
}

}  // namespace cf
