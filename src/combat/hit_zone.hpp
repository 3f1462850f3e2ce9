// Hit zones and what a hit on a body is worth: the limb struck, its factor, the headshot
// multiplier under a helmet and the weapon's falloff with distance.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "config/weapons.hpp"

namespace cf {

enum class HitZone : std::uint8_t { head, torso, arms, legs };

// "head", "torso", "arms", "legs".
std::string_view hitZoneName(HitZone zone);
// The zone of one of those names; nothing for any other text.
std::optional<HitZone> hitZoneFromName(std::string_view name);

// The limb a point on a body's box lands on: the top of the body is head, the lower share of its
// height legs, off the core on x or z arms, else torso. Only x and z of `centre` are read.
HitZone hitZone(const glm::dvec3& point, double feetY, double height, const glm::dvec3& centre);

// The limb's damage factor (head and torso 1; the headshot multiplier is separate).
double zoneFactor(HitZone zone);

// The row's headshot multiplier, capped for a target wearing a helmet (never below 1).
double headshotMultiplier(double mul, bool helmet);

// One pellet's damage at `distance` metres: full up to falloffStart, falloffMin of it from
// falloffEnd on, straight between.
double falloffDamage(const WeaponRow& row, double distance);

// One pellet's body damage at `distance` on `zone`, rounded as the game rounds hit damage.
int pelletDamage(const WeaponRow& row, double distance, HitZone zone, bool helmet);

// Rounded hit damage as a whole number (Math.round; clamped into int range, NaN as 0).
int roundDamage(double damage);

}  // namespace cf
