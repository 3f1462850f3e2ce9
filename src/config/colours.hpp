// Colour lists shared by the HUD, models and minimap: one per side, one per player id.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace cf {

// Sides by team number: 0 and 1, then hostiles and residents.
inline constexpr std::array<std::string_view, 4> kSideColours = {"#e5484d", "#4aa8ff", "#7ec850", "#f0b429"};

// Player colours, picked by id modulo 8.
inline constexpr std::array<std::string_view, 8> kPlayerColours = {
    "#f2c14e", "#7ec850", "#5ab0f2", "#e5484d", "#c678dd", "#f2994a", "#4ac6b7", "#ff7eb6"};

constexpr std::string_view playerColour(int id) {
  const int n = static_cast<int>(kPlayerColours.size());
  return kPlayerColours[static_cast<std::size_t>(((id % n) + n) % n)];
}

}  // namespace cf
