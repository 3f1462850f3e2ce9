// The melee resolver: which body a swing reaches, and whether it lands from behind.
#pragma once

#include <optional>
#include <span>

#include <glm/vec3.hpp>

#include "combat/hit.hpp"
#include "config/weapons.hpp"

namespace cf {

struct MeleeSwing {
  glm::dvec3 origin{0};  // the attacker's eye
  glm::dvec3 dir{0};     // unit swing direction
  WeaponRow row{};
};

// A body a swing may reach. The caller lists living bodies other than the attacker.
struct MeleeTarget {
  int id = 0;
  glm::dvec3 eye{0};
  double yaw = 0;  // the body faces (−sin yaw, 0, −cos yaw)
};

struct MeleeStrike {
  Hit hit;  // always on the torso, never a headshot
  bool backstab = false;
};

// The row's reach, or the default reach when it gives none.
double meleeReach(const WeaponRow& row);

// Whether a swing along the unit offset from the attacker's eye to the target's eye lands from
// behind a target looking along `yaw`.
bool isBackstab(const glm::dvec3& unitOffset, double targetYaw);

// One swing's damage: the row's, multiplied from behind, rounded.
int meleeDamage(const WeaponRow& row, bool backstab);

// The nearest body whose eye lies within reach and inside the swing's cone, or nothing.
std::optional<MeleeStrike> resolveMelee(const MeleeSwing& swing, std::span<const MeleeTarget> targets);

}  // namespace cf
