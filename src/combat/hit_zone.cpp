/*
 * Maps a point on a body to a limb and turns a weapon row, a distance and that limb into
 * whole-number damage. hitZone tests head first, then legs, then arms, using the larger of the x
 * and z offsets from the centre, so a point both high and off-core counts as head. pelletDamage
 * multiplies the falloff damage by the zone factor and, on the head only, by the headshot
 * multiplier, capped under a helmet, then rounds through roundDamage. Names and zones convert both
 * ways through one four-entry table.
 */
#include "combat/hit_zone.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "config/hit_zones.hpp"
#include "config/loot.hpp"
#include "core/js_number.hpp"

namespace cf {
namespace {

struct ZoneName {
  HitZone zone;
  std::string_view name;
};

constexpr std::array<ZoneName, 4> kZoneNames = {{
    {HitZone::head, "head"},
    {HitZone::torso, "torso"},
    {HitZone::arms, "arms"},
    {HitZone::legs, "legs"},
}};

}  // namespace

std::string_view hitZoneName(HitZone zone) {
  for (const ZoneName& z : kZoneNames) {
    if (z.zone == zone) return z.name;
  }
  // A value outside the table is named "torso".
  return "torso";
}

std::optional<HitZone> hitZoneFromName(std::string_view name) {
  for (const ZoneName& z : kZoneNames) {
    if (z.name == name) return z.zone;
  }
  return std::nullopt;
}

HitZone hitZone(const glm::dvec3& point, double feetY, double height, const glm::dvec3& centre) {
  if (point.y > feetY + height - kLimbs.headHeight) return HitZone::head;
  if (point.y < feetY + kLimbs.legTop * height) return HitZone::legs;
  if (std::max(std::abs(point.x - centre.x), std::abs(point.z - centre.z)) > kLimbs.coreHalf) return HitZone::arms;
  return HitZone::torso;
}

double zoneFactor(HitZone zone) {
  switch (zone) {
    case HitZone::arms: return kLimbs.armsMul;
    case HitZone::legs: return kLimbs.legsMul;
    case HitZone::torso: return kLimbs.torsoMul;
    case HitZone::head: break;
  }
  return 1;  // the headshot multiplier does the head's work
}

double headshotMultiplier(double mul, bool helmet) {
  // With a helmet the multiplier is capped yet never below 1: were the cap 1.5, a 2.5 multiplier
  // becomes 1.5, and a 0.8 multiplier becomes 1.
  return helmet ? std::max(1.0, std::min(mul, kWornGear.helmetHeadshotCap)) : mul;
}

double falloffDamage(const WeaponRow& row, double distance) {
  if (distance <= row.falloffStart) return row.damage;
  if (distance >= row.falloffEnd) return row.damage * row.falloffMin;
  // Linear between the two distances: damage 40, start 10, end 30, minimum 0.5 at 20 m gives t =
  // 0.5 and 40 × 0.75 = 30.
  const double t = (distance - row.falloffStart) / (row.falloffEnd - row.falloffStart);
  return row.damage * ((1 - t) + t * row.falloffMin);
}

int pelletDamage(const WeaponRow& row, double distance, HitZone zone, bool helmet) {
  const double head = zone == HitZone::head ? headshotMultiplier(row.headshotMul, helmet) : 1;
  return roundDamage(falloffDamage(row, distance) * zoneFactor(zone) * head);
}

int roundDamage(double damage) {
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  // Rounded first, then clamped to int, with NaN mapped to 0.
  return static_cast<int>(toIntClamped(jsRound(damage), lo, hi, 0));
}

}  // namespace cf
