// Distances and the level facing the bot code measures with, in the project's own maths.
#pragma once

#include <cmath>

#include <glm/vec3.hpp>

#include "core/det_math.hpp"

namespace cf {

// Across the ground, heights left out.
inline double flatDist(const glm::dvec3& a, const glm::dvec3& b) { return detHypot(a.x - b.x, a.z - b.z); }

inline double dist3(const glm::dvec3& a, const glm::dvec3& b) {
  const glm::dvec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The unit direction a yaw faces on the ground (yaw 0 faces −z).
inline glm::dvec3 facing(double yaw) { return {-detSin(yaw), 0, -detCos(yaw)}; }

}  // namespace cf
