// The look direction every body, camera and ray shares: yaw 0 faces −z, pitch up is +y.
#pragma once

#include <glm/vec3.hpp>

namespace cf {

// (−sin yaw · cos pitch, sin pitch, −cos yaw · cos pitch), from the deterministic sine so the
// simulation aims the same on every build.
glm::dvec3 lookDirection(double yaw, double pitch);

}  // namespace cf
