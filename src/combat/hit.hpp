// Hit: one pellet or swing landing on a body, as the resolvers hand it to the match.
#pragma once

#include <glm/vec3.hpp>

#include "combat/hit_zone.hpp"

namespace cf {

struct Hit {
  int target = 0;  // the body's id
  int damage = 0;
  bool headshot = false;
  HitZone zone = HitZone::torso;
  glm::dvec3 point{0};  // where it landed
  glm::dvec3 dir{0};    // unit direction of the pellet or swing
};

}  // namespace cf
