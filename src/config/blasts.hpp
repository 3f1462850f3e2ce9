// Blast rows: crater and splash radii and peak damage of everything that explodes.
#pragma once

#include <array>
#include <string_view>

#include "config/weapons.hpp"

namespace cf {

struct BlastRow {
  std::string_view id;
  double crater;                // m of terrain carved
  double splash;                // m of splash damage
  double damage;                // peak damage; unused when damageOf names a weapon
  std::string_view damageOf;    // weapon kind whose row damage this blast deals, or empty
  std::string_view weaponName;  // given to kills
};

// The thrown charges, the launcher and the seekers hit as hard as their weapon rows, so those
// rows read their damage from the weapon table instead of repeating it.
inline constexpr std::array<BlastRow, 13> kBlasts = {{
    {"frag", 3.4, 5.5, 0, "grenade", "FRAG"},
    {"molotov", 1.4, 3.5, 0, "molotov", "MOLOTOV"},
    {"sticky", 3, 5, 0, "sticky", "STICKY CHARGE"},
    {"mine", 4.2, 5.4, 0, "landmine", "LAND MINE"},
    {"tnt", 4.4, 6.4, 110, "", "TNT"},
    {"slimeTnt", 6.6, 8.4, 84, "", "SLIME TNT"},
    {"rocket", 4.6, 7, 0, "rocket", "WAR MACHINE"},
    {"seeker", 3.8, 5.6, 0, "missiles", "SEEKER"},
    {"heli", 3.4, 5, 95, "", "HELICOPTER"},
    {"heliWreck", 2.2, 5, 70, "", "HELICOPTER"},
    {"missile", 7.5, 6.5, 350, "", "MISSILE"},
    {"bunker", 6, 12, 500, "", "BUNKER BUSTER"},
    {"ender", 5.2, 8, 130, "", "GUNSHIP"},
}};

// A direct hit multiplies the row damage by this.
inline constexpr double kBlastDirectHitMul = 1.4;

constexpr const BlastRow* findBlast(std::string_view id) {
  for (const BlastRow& b : kBlasts) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

constexpr double blastDamage(const BlastRow& b) {
  if (b.damageOf.empty()) return b.damage;
  const WeaponRow* w = findWeapon(b.damageOf);
  return w ? w->damage : 0;
}

}  // namespace cf
