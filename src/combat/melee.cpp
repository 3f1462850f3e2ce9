/*
 * Picks the target of one melee swing. resolveMelee keeps the nearest listed body whose eye lies
 * within the weapon's reach and inside the swing cone. It then asks isBackstab and meleeDamage for
 * the outcome of that one hit. The reach, cone, backstab threshold and multiplier come from
 * kHitRules.
 */
#include "combat/melee.hpp"

#include <cmath>

#include "combat/hit_rules.hpp"
#include "core/det_math.hpp"

namespace cf {
namespace {

double dot(const glm::dvec3& a, const glm::dvec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

double meleeReach(const WeaponRow& row) { return row.meleeRange > 0 ? row.meleeRange : kHitRules.meleeReach; }

bool isBackstab(const glm::dvec3& unitOffset, double targetYaw) {
  // Facing for yaw 0 is (0, 0, -1). An attacker behind such a target swings along roughly (0, 0,
  // -1) as well, so the dot nears 1 and passes the threshold. A swing from the front gives about
  // -1.
  const glm::dvec3 facing(-detSin(targetYaw), 0, -detCos(targetYaw));
  return dot(unitOffset, facing) > kHitRules.backstabDot;
}

int meleeDamage(const WeaponRow& row, bool backstab) {
  return roundDamage(backstab ? row.damage * kHitRules.backstabMul : row.damage);
}

std::optional<MeleeStrike> resolveMelee(const MeleeSwing& swing, std::span<const MeleeTarget> targets) {
  const double reach = meleeReach(swing.row);
  const MeleeTarget* best = nullptr;
  double bestDist = 0;
  glm::dvec3 bestOffset(0);
  for (const MeleeTarget& t : targets) {
    const glm::dvec3 offset = t.eye - swing.origin;
    const double dist = std::sqrt(dot(offset, offset));
    // A body at the attacker's very eye has no direction to swing along.
    if (!(dist > 0) || dist > reach) continue;
    const glm::dvec3 unitOffset = offset * (1 / dist);
    if (dot(unitOffset, swing.dir) < kHitRules.meleeCone) continue;
    // The comparison is strict, so of two bodies at equal distance the one listed first is kept.
    if (best && dist >= bestDist) continue;
    best = &t;
    bestDist = dist;
    bestOffset = unitOffset;
  }
  if (!best) return std::nullopt;
  const bool backstab = isBackstab(bestOffset, best->yaw);
  return MeleeStrike{.hit = {.target = best->id,
                             .damage = meleeDamage(swing.row, backstab),
                             .headshot = false,
                             .zone = HitZone::torso,
                             .point = best->eye - kHitRules.meleePointBack * swing.dir,
                             .dir = swing.dir},
                     .backstab = backstab};
}

}  // namespace cf
