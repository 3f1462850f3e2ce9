// Health rules: environmental causes of death, how armour splits a hit, fall and drowning damage.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace cf {

// What killed a body when no one did.
enum class EnvCause : std::uint8_t { none, lava, burned, drowned, fell, theVoid };

// The cause as the kill feed and the wire name it: "LAVA", "BURNED", "DROWNED", "FELL",
// "THE VOID"; empty for none.
constexpr std::string_view envCauseText(EnvCause cause) {
  switch (cause) {
    case EnvCause::lava: return "LAVA";
    case EnvCause::burned: return "BURNED";
    case EnvCause::drowned: return "DROWNED";
    case EnvCause::fell: return "FELL";
    case EnvCause::theVoid: return "THE VOID";
    case EnvCause::none: break;
  }
  return {};
}

// The cause a text names exactly, or none.
constexpr EnvCause envCauseFromText(std::string_view text) {
  for (EnvCause c : {EnvCause::lava, EnvCause::burned, EnvCause::drowned, EnvCause::fell, EnvCause::theVoid}) {
    if (envCauseText(c) == text) return c;
  }
  return EnvCause::none;
}

// A hit of `amount` met by `armor` points: armour soaks its share (more with a chest plate) up
// to what it holds, and wears by what it soaked (less with the "teflon" attribute).
struct ArmorSplit {
  double absorbed = 0;  // taken off the hit
  double wear = 0;      // taken off the armour
  double toHealth = 0;  // what reaches health
};
ArmorSplit splitHit(double amount, double armor, bool chestPlate, bool teflon);

// Damage of a landing after dropping `drop` metres (before the spawn grace is considered).
double fallDamageFor(double drop, bool legArmor);

// Damage per second with the eyes under water for drownT seconds (0 until the breath runs out).
double drownDps(double drownT);

}  // namespace cf
