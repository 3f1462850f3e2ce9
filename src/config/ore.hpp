// Ore veins of the generator: counts, depth and spacing.
#pragma once

#include <cstdint>

namespace cf {

struct OreVeins {
  int count;
  std::uint8_t block;  // block id of the ore
};

struct OreSettings {
  OreVeins iron;      // IRON_ORE
  OreVeins gold;      // GOLD_ORE
  OreVeins redstone;  // REDSTONE_ORE (not published)
  int depthMin;       // cells below the column's top
  int depthMax;
  int spacing;       // cells between veins of the same ore
  int otherSpacing;  // between veins of different ores
};

inline constexpr OreSettings kOre = {{26, 46}, {10, 47}, {28, 63}, 4, 15, 11, 7};

}  // namespace cf
