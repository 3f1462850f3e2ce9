// The published fields of the map themes: structure budget, lava, ponds, chests, wall block.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "config/block_id.hpp"
#include "config/count_range.hpp"

namespace cf {

// The numbers of a theme that the balance stamp publishes; the rest of each theme (sky, terrain,
// trees, palettes) belongs to the generator's theme table.
struct ThemeBalance {
  std::string_view id;
  int structCount;     // structure budget
  int structureKinds;  // number of weighted structure kinds
  CountRange lavaSites;
  CountRange lavaRadius;
  CountRange pondSites;
  CountRange chests;  // container budget
  BlockId wallBlock;  // the building palette's wall
};

// In the map picker's order, then "lights", which is only used when named.
// clang-format off
inline constexpr std::array<ThemeBalance, 17> kThemeBalance = {{
    {"grass", 52, 21, {1, 2}, {2, 3}, {2, 4}, {14, 20}, BIRCH_PLANK},
    {"sand", 46, 16, {1, 2}, {2, 3}, {1, 3}, {10, 16}, TERRACOTTA},
    {"brick", 54, 16, {0, 1}, {2, 3}, {1, 3}, {14, 20}, BRICK},
    {"slime", 42, 14, {0, 1}, {2, 3}, {2, 4}, {12, 18}, PLANK},
    {"snow", 50, 16, {0, 0}, {2, 3}, {1, 3}, {12, 18}, SPRUCE_PLANK},
    {"stone", 46, 16, {1, 3}, {2, 4}, {1, 3}, {12, 18}, MOSSY_STONE},
    {"lava", 40, 12, {26, 34}, {3, 6}, {0, 1}, {10, 16}, CONCRETE},
    {"water", 42, 15, {0, 0}, {2, 3}, {26, 34}, {14, 20}, BIRCH_PLANK},
    {"tunnels", 34, 14, {1, 2}, {2, 4}, {1, 3}, {16, 22}, SPRUCE_PLANK},
    {"nether", 40, 13, {18, 24}, {3, 6}, {0, 1}, {14, 20}, CRIMSON_STEM},
    {"village", 26, 8, {0, 1}, {2, 3}, {2, 4}, {20, 28}, PLANK},
    {"skycastle", 0, 0, {0, 0}, {2, 3}, {0, 0}, {8, 12}, COBBLESTONE},
    {"end", 38, 13, {0, 0}, {2, 3}, {0, 0}, {10, 14}, OBSIDIAN},
    {"rust", 0, 0, {0, 0}, {2, 3}, {0, 0}, {0, 0}, CONCRETE},
    {"shipment", 0, 0, {0, 0}, {2, 3}, {0, 0}, {0, 0}, METAL},
    {"qubed", 0, 0, {0, 0}, {2, 3}, {0, 0}, {0, 0}, STONE},
    {"lights", 0, 0, {0, 0}, {2, 3}, {0, 0}, {0, 0}, COBBLESTONE},
}};
// clang-format on

// Themes the map picker offers and a random pick draws from: every row but the last.
inline constexpr std::size_t kPickerThemeCount = 16;

constexpr const ThemeBalance* findThemeBalance(std::string_view id) {
  for (const ThemeBalance& t : kThemeBalance) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

// The sky castle's plate: a cobblestone slab high over a flat lava sea.
struct SkyPlate {
  int ground;  // height of the lava sea's surface
  int top;     // top layer of the slab, the arena floor
  int thickness;
  int inset;  // cells from the map edge to the slab
  CountRange trapdoors;
  int torches;
  CountRange holes;
  BlockId seaBlock;  // the sea below
};

inline constexpr SkyPlate kSkyPlate = {5, 30, 3, 14, {22, 34}, 90, {3, 6}, LAVA};

// The village's town layout.
struct TownLayout {
  int streets;
  int streetWidth;
  int spacing;
  int radius;
  CountRange farms;
  CountRange villagers;
  double openRatio;
};

inline constexpr TownLayout kTown = {3, 3, 8, 44, {2, 3}, {12, 16}, 0.6};

}  // namespace cf
