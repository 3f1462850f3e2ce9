// World's voxel raycast (unit-grid traversal) and the line-of-sight test built on it.
#include <cmath>

#include "world/blocks.hpp"
#include "world/cell_coord.hpp"
#include "world/world.hpp"

namespace cf {
namespace {
// Stands in for a zero direction component when working out the distance between crossings.
constexpr double kTinyComponent = 1e-9;
// A face crossed this close to the target does not block the sight line.
constexpr double kSightSlack = 0.05;
constexpr double kSamePoint = 1e-4;

bool finite(const glm::dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

std::optional<RaycastHit> World::raycast(const glm::dvec3& origin, const glm::dvec3& dir, double maxDist) const {
  if (!finite(dir)) return std::nullopt;
  const auto ox = floorToCell(origin.x);
  const auto oy = floorToCell(origin.y);
  const auto oz = floorToCell(origin.z);
  if (!ox || !oy || !oz) return std::nullopt;

  const double o[3] = {origin.x, origin.y, origin.z};
  const double d[3] = {dir.x, dir.y, dir.z};
  const int size[3] = {grid_.sx, grid_.sy, grid_.sz};
  int cell[3] = {*ox, *oy, *oz};
  int step[3];
  double tDelta[3];
  double tMax[3];
  for (int a = 0; a < 3; ++a) {
    step[a] = d[a] > 0 ? 1 : -1;
    tDelta[a] = 1 / std::abs(d[a] != 0 ? d[a] : kTinyComponent);
    tMax[a] = (step[a] > 0 ? cell[a] + 1 - o[a] : o[a] - cell[a]) * tDelta[a];
  }

  double t = 0;
  int normal[3] = {0, 0, 0};
  for (int i = 0; i < kMaxRayCells; ++i) {
    const BlockId b = getBlock(cell[0], cell[1], cell[2]);
    if (isFilledBlock(b)) {
      return RaycastHit{cell[0], cell[1], cell[2], normal[0], normal[1], normal[2],
                        o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t, t, b};
    }
    const int a = (tMax[0] < tMax[1] && tMax[0] < tMax[2]) ? 0 : (tMax[1] < tMax[2] ? 1 : 2);
    cell[a] += step[a];
    t = tMax[a];
    tMax[a] += tDelta[a];
    normal[0] = normal[1] = normal[2] = 0;
    normal[a] = -step[a];
    // Written so that a NaN distance stops the ray.
    if (!(t <= maxDist)) return std::nullopt;
    // Past a face of the box and moving away from it: every cell left is outside, so AIR.
    if ((cell[a] < 0 && step[a] < 0) || (cell[a] >= size[a] && step[a] > 0)) return std::nullopt;
  }
  return std::nullopt;
}

bool World::lineOfSight(const glm::dvec3& a, const glm::dvec3& b) const {
  // Points the raycast would refuse (non-finite, or so far apart the distance overflows) are
  // never in sight: a refusal must not read as a clear line.
  if (!finite(a) || !finite(b) || !floorToCell(a.x) || !floorToCell(a.y) || !floorToCell(a.z)) return false;
  const glm::dvec3 delta = b - a;
  const double dist = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  if (!std::isfinite(dist)) return false;
  if (dist < kSamePoint) return true;
  return !raycast(a, delta / dist, dist - kSightSlack).has_value();
}

}  // namespace cf
