/*
 * Turns yaw and pitch into a unit vector via detSin and detCos.
 */
#include "core/look.hpp"

#include "core/det_math.hpp"

namespace cf {

glm::dvec3 lookDirection(double yaw, double pitch) {
  const double cp = detCos(pitch);
  return {-detSin(yaw) * cp, detSin(pitch), -detCos(yaw) * cp};
}

}  // namespace cf
