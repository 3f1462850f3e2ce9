// Route steps: where a walker can stand, and the next cell of a short route toward a goal from a
// straight-line check or a bounded uniform-cost search over standable columns.
#pragma once

#include <functional>
#include <optional>

#include <glm/vec3.hpp>

#include "ai/nav_memory.hpp"
#include "config/navigation.hpp"

namespace cf {

class World;

// A standable height of column (x, z) near y0 (tried at y0, y0 − 1, y0 + 1, y0 − 2), or nothing.
std::optional<int> standHeight(const World& world, NavMemory& memory, int x, int z, int y0);

struct RouteStep {
  int cx = 0;  // the next cell
  int cy = 0;
  int cz = 0;
  double tx = 0;  // its centre
  double tz = 0;
  bool jump = false;  // it is higher than the start
  int cells = 0;      // length of the route found, in cells after the start
};

// True for a cell the walker must not enter (banned by its owner).
using NavAvoid = std::function<bool(int x, int y, int z)>;

struct RouteOptions {
  int budget = kNavRoute.budget;
  double radius = kNavRoute.radius;
  double arrive = kNavRoute.arrive;
  NavAvoid avoid{};
};

// The next step toward `goal` from the feet at `from`; nothing when already within arrive, or
// when neither the straight line nor the bounded search finds a way.
std::optional<RouteStep> findRouteStep(const World& world, NavMemory& memory, const glm::dvec3& from,
                                       const glm::dvec3& goal, const RouteOptions& options = {});

}  // namespace cf
