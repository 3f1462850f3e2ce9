// Ore veins of the generator: counts, depth and spacing.
#pragma once

#include "config/block_id.hpp"

namespace cf {

struct OreVeins {
  int count;
  BlockId block;  // the ore
};

struct OreSettings {
  OreVeins iron;
  OreVeins gold;
  OreVeins redstone;  // not published
  int depthMin;       // cells below the column's top
  int depthMax;
  int spacing;       // cells between veins of the same ore
  int otherSpacing;  // between veins of different ores
};

inline constexpr OreSettings kOre = {{26, IRON_ORE}, {10, GOLD_ORE}, {28, REDSTONE_ORE}, 4, 15, 11, 7};

}  // namespace cf
