// Steering helpers of a walker: a way out when stuck, blending pushes into the way to a goal, and
// keeping apart from other bodies.
#pragma once

#include <optional>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "world/world.hpp"

namespace cf {

// The best of the eight directions to escape along from feet `from`: each open first cell
// scores 3 and every further open cell up to 4 steps 1; a first cell over a drop loses 6; with
// a hint, a direction almost along it (|dot| > 0.9) loses 2 and one across it (< 0.4) gains 1.5.
// Nothing when every first cell is closed. Cells are stepped by whole cells (diagonals too).
std::optional<glm::dvec2> escapeDirection(const World& world, const glm::dvec3& from,
                                          std::optional<glm::dvec2> hint = std::nullopt);

struct Steer {
  double x = 0;
  double z = 0;
  double dist = 0;  // to the goal
  bool arrived = false;
};

// The way to the goal (toGoal: goal − position, horizontal) with two pushes blended in: each
// push loses its part along the goal direction, their sum is capped at length 1.15.
Steer steerToward(const glm::dvec2& toGoal, const glm::dvec2& push1, const glm::dvec2& push2, double arrive = 0.7);

struct Neighbour {
  glm::dvec2 pos{0};
  bool alive = true;
  bool teammate = false;
};

// The push away from living bodies within `radius`: each adds its unit away-vector times
// (2 for a team-mate, else 1) · (1 − distance / radius); bodies at the same point add nothing.
glm::dvec2 separation(const glm::dvec2& me, std::span<const Neighbour> others, double radius = 7);

}  // namespace cf
