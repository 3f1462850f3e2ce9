// BlockTable: the row of every block id (names, label, physical flags, atlas tiles, hit points,
// swatch colour, sub-box shape), as constexpr data.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "config/block_id.hpp"

namespace cf {

// A [min, max] range in block fractions 0..1.
struct BoxRange {
  double min;
  double max;
};

// One sub-box of a shaped block. A tile of -1 keeps the block's own tiles.
struct BlockBox {
  BoxRange x;
  BoxRange y;
  BoxRange z;
  std::int16_t tile = -1;

  constexpr bool overridesTile() const { return tile >= 0; }
};

struct BlockDef {
  BlockId id = AIR;
  std::string_view identifier = {};      // the enumerator's spelling, e.g. "PISTON_POS_X"
  std::string_view name = {};            // display name
  std::string_view label = {};           // interface text; empty when the block has none
  bool solid = false;                    // stops bodies
  bool fluid = false;                    // rays and bodies pass through
  double damage = 0;                     // per second to a body inside the cell
  double bounce = 0;                     // upward speed (m/s) given to a body landing on it
  bool fixture = false;                  // never hides a neighbour's face
  bool unbreakable = false;              // no runtime edit changes it
  std::uint8_t tileTop = 0;              // atlas tile of the +y face
  std::uint8_t tileSide = 0;             // atlas tile of the other five faces
  int hitPoints = 50;                    // damage absorbed before it breaks
  std::string_view swatch = {};          // "#rrggbb"; empty when the block has none
  std::span<const BlockBox> boxes = {};  // drawn instead of a full cube when not empty
};

// Atlas tiles past the last id: the torch flame top, the stick end and the stick binding.
inline constexpr int kTileTorchFlame = 80;
inline constexpr int kTileStickEnd = 81;
inline constexpr int kTileStickBinding = 82;

inline constexpr BlockBox kSlimeTntBoxes[] = {
    {{0.04, 0.96}, {0, 0.86}, {0.04, 0.96}},
    {{0.34, 0.66}, {0.86, 1}, {0.34, 0.66}, 17},
};
inline constexpr BlockBox kTrapdoorBoxes[] = {
    {{0, 1}, {0.75, 1}, {0, 1}},
};
inline constexpr BlockBox kTorchBoxes[] = {
    {{0.42, 0.58}, {0, 0.62}, {0.42, 0.58}},
    {{0.32, 0.68}, {0.62, 0.84}, {0.32, 0.68}, kTileTorchFlame},
    {{0.4, 0.6}, {0.84, 0.96}, {0.4, 0.6}, kTileTorchFlame},
};
inline constexpr BlockBox kVineBoxes[] = {
    {{0, 1}, {0, 1}, {0.88, 1}},
    {{0, 1}, {0, 1}, {0, 0.12}},
};
inline constexpr BlockBox kStickBoxes[] = {
    {{0.34, 0.44}, {0, 0.62}, {0.42, 0.52}},
    {{0.45, 0.55}, {0, 0.86}, {0.44, 0.54}},
    {{0.43, 0.53}, {0, 0.7}, {0.55, 0.65}},
    {{0.31, 0.58}, {0.04, 0.16}, {0.39, 0.68}, kTileStickBinding},
};
inline constexpr BlockBox kPistonBoxes[] = {
    {{0, 1}, {0, 0.72}, {0, 1}},
    {{0.06, 0.94}, {0.72, 1}, {0.06, 0.94}},
};

using BlockTable = std::array<BlockDef, kBlockCount>;

// Row i is the block with id i.
inline constexpr BlockTable kBlockTable = {{
    {.id = AIR, .identifier = "AIR", .name = "air", .tileTop = 0, .tileSide = 0, .hitPoints = 50},
    {.id = GRASS, .identifier = "GRASS", .name = "grass", .label = "GRASS", .solid = true, .tileTop = 0,
     .tileSide = 1, .hitPoints = 35, .swatch = "#7ec850"},
    {.id = DIRT, .identifier = "DIRT", .name = "dirt", .label = "DIRT", .solid = true, .tileTop = 2,
     .tileSide = 2, .hitPoints = 30, .swatch = "#8a6a42"},
    {.id = STONE, .identifier = "STONE", .name = "stone", .label = "STONE", .solid = true, .tileTop = 3,
     .tileSide = 3, .hitPoints = 120, .swatch = "#9aa0a6"},
    {.id = SAND, .identifier = "SAND", .name = "sand", .label = "SAND", .solid = true, .tileTop = 4,
     .tileSide = 4, .hitPoints = 30, .swatch = "#e0d29a"},
    {.id = WOOD, .identifier = "WOOD", .name = "wood", .label = "WOOD", .solid = true, .tileTop = 5,
     .tileSide = 5, .hitPoints = 70, .swatch = "#6d5233"},
    {.id = LEAVES, .identifier = "LEAVES", .name = "leaves", .label = "LEAVES", .solid = true, .tileTop = 6,
     .tileSide = 6, .hitPoints = 20, .swatch = "#4e9a3e"},
    {.id = BRICK, .identifier = "BRICK", .name = "brick", .label = "BRICK", .solid = true, .tileTop = 7,
     .tileSide = 7, .hitPoints = 110, .swatch = "#b0563e"},
    {.id = PLANK, .identifier = "PLANK", .name = "plank", .label = "PLANK", .solid = true, .tileTop = 8,
     .tileSide = 8, .hitPoints = 60, .swatch = "#b08a5a"},
    {.id = SNOW, .identifier = "SNOW", .name = "snow", .label = "SNOW", .solid = true, .tileTop = 9,
     .tileSide = 9, .hitPoints = 25, .swatch = "#eef2f5"},
    {.id = METAL, .identifier = "METAL", .name = "metal", .label = "METAL", .solid = true, .tileTop = 10,
     .tileSide = 10, .hitPoints = 160, .swatch = "#8d949a"},
    {.id = CONCRETE, .identifier = "CONCRETE", .name = "concrete", .label = "CONCRETE", .solid = true,
     .tileTop = 11, .tileSide = 11, .hitPoints = 130, .swatch = "#b6b6ae"},
    {.id = LAVA, .identifier = "LAVA", .name = "lava", .label = "LAVA", .fluid = true, .damage = 26,
     .tileTop = 13, .tileSide = 13, .hitPoints = 50, .swatch = "#f2743a"},
    {.id = WATER, .identifier = "WATER", .name = "water", .label = "WATER", .fluid = true, .tileTop = 14,
     .tileSide = 14, .hitPoints = 50, .swatch = "#3f8fd8"},
    {.id = SLIME, .identifier = "SLIME", .name = "slime", .label = "SLIME", .solid = true, .bounce = 11.5,
     .tileTop = 15, .tileSide = 15, .hitPoints = 45, .swatch = "#7ad46a"},
    {.id = DIAMOND, .identifier = "DIAMOND", .name = "diamond", .label = "DIAMOND ORE", .solid = true,
     .tileTop = 12, .tileSide = 12, .hitPoints = 50, .swatch = "#63d8e0"},
    {.id = RAIL, .identifier = "RAIL", .name = "rail", .label = "RAIL", .solid = true, .tileTop = 16,
     .tileSide = 16, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = TNT, .identifier = "TNT", .name = "tnt", .label = "TNT", .solid = true, .tileTop = 17,
     .tileSide = 17, .hitPoints = 25, .swatch = "#d8433a"},
    {.id = OBSIDIAN, .identifier = "OBSIDIAN", .name = "obsidian", .label = "OBSIDIAN", .solid = true,
     .tileTop = 18, .tileSide = 18, .hitPoints = 600, .swatch = "#2b2233"},
    {.id = FIRE, .identifier = "FIRE", .name = "fire", .label = "FIRE", .fluid = true, .damage = 18,
     .tileTop = 19, .tileSide = 19, .hitPoints = 50, .swatch = "#ffa23a"},
    {.id = PORTAL, .identifier = "PORTAL", .name = "portal", .label = "PORTAL", .fluid = true, .tileTop = 20,
     .tileSide = 20, .hitPoints = 50, .swatch = "#a44ce0"},
    {.id = COBBLESTONE, .identifier = "COBBLESTONE", .name = "cobblestone", .label = "COBBLESTONE",
     .solid = true, .tileTop = 21, .tileSide = 21, .hitPoints = 150, .swatch = "#7d7d78"},
    {.id = TRAPDOOR, .identifier = "TRAPDOOR", .name = "trapdoor", .label = "TRAPDOOR", .solid = true,
     .tileTop = 22, .tileSide = 22, .hitPoints = 45, .swatch = "#8a643a", .boxes = kTrapdoorBoxes},
    {.id = TORCH, .identifier = "TORCH", .name = "torch", .label = "TORCH", .solid = true, .fixture = true,
     .tileTop = 80, .tileSide = 23, .hitPoints = 8, .swatch = "#ffb03a", .boxes = kTorchBoxes},
    {.id = RAIL_NS, .identifier = "RAIL_NS", .name = "rail", .label = "RAIL", .solid = true, .tileTop = 24,
     .tileSide = 24, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = RAIL_EW, .identifier = "RAIL_EW", .name = "rail", .label = "RAIL", .solid = true, .tileTop = 25,
     .tileSide = 25, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = RAIL_CURVE_NE, .identifier = "RAIL_CURVE_NE", .name = "rail", .label = "RAIL", .solid = true,
     .tileTop = 26, .tileSide = 26, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = RAIL_CURVE_SE, .identifier = "RAIL_CURVE_SE", .name = "rail", .label = "RAIL", .solid = true,
     .tileTop = 27, .tileSide = 27, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = RAIL_CURVE_SW, .identifier = "RAIL_CURVE_SW", .name = "rail", .label = "RAIL", .solid = true,
     .tileTop = 28, .tileSide = 28, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = RAIL_CURVE_NW, .identifier = "RAIL_CURVE_NW", .name = "rail", .label = "RAIL", .solid = true,
     .tileTop = 29, .tileSide = 29, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = ICE, .identifier = "ICE", .name = "ice", .label = "ICE", .solid = true, .tileTop = 30,
     .tileSide = 30, .hitPoints = 40, .swatch = "#a8d4ee"},
    {.id = TERRACOTTA, .identifier = "TERRACOTTA", .name = "terracotta", .label = "TERRACOTTA", .solid = true,
     .tileTop = 31, .tileSide = 31, .hitPoints = 105, .swatch = "#b5623a"},
    {.id = RED_SAND, .identifier = "RED_SAND", .name = "red sand", .label = "RED SAND", .solid = true,
     .tileTop = 32, .tileSide = 32, .hitPoints = 30, .swatch = "#c9683f"},
    {.id = MOSSY_STONE, .identifier = "MOSSY_STONE", .name = "mossy stone", .label = "MOSSY STONE",
     .solid = true, .tileTop = 33, .tileSide = 33, .hitPoints = 115, .swatch = "#7f8a76"},
    {.id = MUSHROOM_CAP, .identifier = "MUSHROOM_CAP", .name = "mushroom cap", .label = "MUSHROOM CAP",
     .solid = true, .tileTop = 34, .tileSide = 34, .hitPoints = 25, .swatch = "#c8382f"},
    {.id = MUSHROOM_STEM, .identifier = "MUSHROOM_STEM", .name = "mushroom stem", .label = "MUSHROOM STEM",
     .solid = true, .tileTop = 35, .tileSide = 35, .hitPoints = 30, .swatch = "#c19a6b"},
    {.id = VINE, .identifier = "VINE", .name = "vine", .label = "VINE", .fluid = true, .tileTop = 36,
     .tileSide = 36, .hitPoints = 8, .swatch = "#4f9636", .boxes = kVineBoxes},
    {.id = CRIMSON_STEM, .identifier = "CRIMSON_STEM", .name = "crimson stem", .label = "CRIMSON STEM",
     .solid = true, .tileTop = 37, .tileSide = 37, .hitPoints = 80, .swatch = "#7d2b39"},
    {.id = SPRUCE_PLANK, .identifier = "SPRUCE_PLANK", .name = "spruce plank", .label = "SPRUCE PLANK",
     .solid = true, .tileTop = 38, .tileSide = 38, .hitPoints = 55, .swatch = "#6b4a2a"},
    {.id = BIRCH_PLANK, .identifier = "BIRCH_PLANK", .name = "birch plank", .label = "BIRCH PLANK",
     .solid = true, .tileTop = 39, .tileSide = 39, .hitPoints = 55, .swatch = "#d8c9a4"},
    {.id = ACACIA_PLANK, .identifier = "ACACIA_PLANK", .name = "acacia plank", .label = "ACACIA PLANK",
     .solid = true, .tileTop = 40, .tileSide = 40, .hitPoints = 55, .swatch = "#b4763a"},
    {.id = PATH, .identifier = "PATH", .name = "path", .label = "PATH", .solid = true, .tileTop = 41,
     .tileSide = 41, .hitPoints = 22, .swatch = "#9a7448"},
    {.id = SLIME_TNT, .identifier = "SLIME_TNT", .name = "slime tnt", .label = "SLIME TNT", .solid = true,
     .tileTop = 42, .tileSide = 42, .hitPoints = 30, .swatch = "#5fbf4a", .boxes = kSlimeTntBoxes},
    {.id = SPRUCE_LOG, .identifier = "SPRUCE_LOG", .name = "spruce log", .label = "SPRUCE LOG", .solid = true,
     .tileTop = 43, .tileSide = 43, .hitPoints = 80, .swatch = "#3f2c17"},
    {.id = BIRCH_LOG, .identifier = "BIRCH_LOG", .name = "birch log", .label = "BIRCH LOG", .solid = true,
     .tileTop = 44, .tileSide = 44, .hitPoints = 80, .swatch = "#cfc19c"},
    {.id = ACACIA_LOG, .identifier = "ACACIA_LOG", .name = "acacia log", .label = "ACACIA LOG", .solid = true,
     .tileTop = 45, .tileSide = 45, .hitPoints = 80, .swatch = "#8a5a2c"},
    {.id = IRON_ORE, .identifier = "IRON_ORE", .name = "iron ore", .label = "IRON ORE", .solid = true,
     .tileTop = 46, .tileSide = 46, .hitPoints = 125, .swatch = "#c9793e"},
    {.id = GOLD_ORE, .identifier = "GOLD_ORE", .name = "gold ore", .label = "GOLD ORE", .solid = true,
     .tileTop = 47, .tileSide = 47, .hitPoints = 125, .swatch = "#e8c235"},
    {.id = STICK, .identifier = "STICK", .name = "stick", .label = "STICK", .solid = true, .fixture = true,
     .tileTop = 81, .tileSide = 48, .hitPoints = 12, .swatch = "#9c7642", .boxes = kStickBoxes},
    {.id = NETHERITE, .identifier = "NETHERITE", .name = "netherite", .label = "NETHERITE", .solid = true,
     .tileTop = 49, .tileSide = 49, .hitPoints = 320, .swatch = "#2a232e"},
    {.id = END_STONE, .identifier = "END_STONE", .name = "end stone", .label = "END STONE", .solid = true,
     .tileTop = 50, .tileSide = 50, .hitPoints = 105, .swatch = "#dbe0a8"},
    {.id = CRYSTAL, .identifier = "CRYSTAL", .name = "crystal", .label = "CRYSTAL", .solid = true,
     .tileTop = 51, .tileSide = 51, .hitPoints = 45, .swatch = "#c65cff"},
    {.id = CONTAINER_RED, .identifier = "CONTAINER_RED", .name = "container", .label = "CONTAINER RED",
     .solid = true, .tileTop = 52, .tileSide = 52, .hitPoints = 190, .swatch = "#a8433c"},
    {.id = CONTAINER_BLUE, .identifier = "CONTAINER_BLUE", .name = "container", .label = "CONTAINER BLUE",
     .solid = true, .tileTop = 53, .tileSide = 53, .hitPoints = 190, .swatch = "#2f5fa8"},
    {.id = CONTAINER_GREEN, .identifier = "CONTAINER_GREEN", .name = "container", .label = "CONTAINER GREEN",
     .solid = true, .tileTop = 54, .tileSide = 54, .hitPoints = 190, .swatch = "#3f6b45"},
    {.id = CONTAINER_TAN, .identifier = "CONTAINER_TAN", .name = "container", .label = "CONTAINER TAN",
     .solid = true, .tileTop = 55, .tileSide = 55, .hitPoints = 190, .swatch = "#b9a37a"},
    {.id = GLOWSTONE, .identifier = "GLOWSTONE", .name = "glowstone", .label = "GLOWSTONE", .solid = true,
     .tileTop = 56, .tileSide = 56, .hitPoints = 70, .swatch = "#ffd75e"},
    {.id = BEDROCK, .identifier = "BEDROCK", .name = "bedrock", .label = "BEDROCK", .solid = true,
     .unbreakable = true, .tileTop = 57, .tileSide = 57, .hitPoints = 50, .swatch = "#3a3a40"},
    {.id = BARRIER, .identifier = "BARRIER", .name = "barrier", .label = "BARRIER", .solid = true,
     .unbreakable = true, .tileTop = 58, .tileSide = 58, .hitPoints = 50, .swatch = "#8899aa"},
    {.id = GRANITE, .identifier = "GRANITE", .name = "granite", .label = "GRANITE", .solid = true,
     .tileTop = 59, .tileSide = 59, .hitPoints = 125, .swatch = "#9b7566"},
    {.id = DIORITE, .identifier = "DIORITE", .name = "diorite", .label = "DIORITE", .solid = true,
     .tileTop = 60, .tileSide = 60, .hitPoints = 115, .swatch = "#c8c4bc"},
    {.id = ANDESITE, .identifier = "ANDESITE", .name = "andesite", .label = "ANDESITE", .solid = true,
     .tileTop = 61, .tileSide = 61, .hitPoints = 125, .swatch = "#777e82"},
    {.id = MOSS, .identifier = "MOSS", .name = "moss", .label = "MOSS BLOCK", .solid = true, .tileTop = 62,
     .tileSide = 62, .hitPoints = 38, .swatch = "#526f3b"},
    {.id = REDSTONE_ORE, .identifier = "REDSTONE_ORE", .name = "redstone ore", .label = "REDSTONE ORE",
     .solid = true, .tileTop = 63, .tileSide = 63, .hitPoints = 125, .swatch = "#b3473e"},
    {.id = SANDSTONE, .identifier = "SANDSTONE", .name = "sandstone", .label = "SANDSTONE", .solid = true,
     .tileTop = 64, .tileSide = 64, .hitPoints = 95, .swatch = "#d8b879"},
    {.id = BASALT, .identifier = "BASALT", .name = "basalt", .label = "BASALT", .solid = true, .tileTop = 65,
     .tileSide = 65, .hitPoints = 180, .swatch = "#4b454d"},
    {.id = PISTON, .identifier = "PISTON", .name = "piston", .label = "PISTON", .solid = true, .tileTop = 66,
     .tileSide = 66, .hitPoints = 130, .swatch = "#b68a52", .boxes = kPistonBoxes},
    {.id = CUT_DIAMOND, .identifier = "CUT_DIAMOND", .name = "cut diamond", .label = "CUT DIAMOND",
     .solid = true, .tileTop = 67, .tileSide = 67, .hitPoints = 90, .swatch = "#62d9d2"},
    {.id = PISTON_POS_X, .identifier = "PISTON_POS_X", .name = "piston facing east", .label = "PISTON →",
     .solid = true, .tileTop = 68, .tileSide = 68, .hitPoints = 130, .swatch = "#b68a52"},
    {.id = PISTON_NEG_X, .identifier = "PISTON_NEG_X", .name = "piston facing west", .label = "PISTON ←",
     .solid = true, .tileTop = 69, .tileSide = 69, .hitPoints = 130, .swatch = "#b68a52"},
    {.id = PISTON_POS_Z, .identifier = "PISTON_POS_Z", .name = "piston facing south", .label = "PISTON ↓",
     .solid = true, .tileTop = 70, .tileSide = 70, .hitPoints = 130, .swatch = "#b68a52"},
    {.id = PISTON_NEG_Z, .identifier = "PISTON_NEG_Z", .name = "piston facing north", .label = "PISTON ↑",
     .solid = true, .tileTop = 71, .tileSide = 71, .hitPoints = 130, .swatch = "#b68a52"},
    {.id = PISTON_EXT_POS_X, .identifier = "PISTON_EXT_POS_X", .name = "extended piston facing east",
     .label = "PISTON EXTENDED →", .solid = true, .tileTop = 72, .tileSide = 72, .hitPoints = 130, .swatch = "#d7a755"},
    {.id = PISTON_EXT_NEG_X, .identifier = "PISTON_EXT_NEG_X", .name = "extended piston facing west",
     .label = "PISTON EXTENDED ←", .solid = true, .tileTop = 73, .tileSide = 73, .hitPoints = 130, .swatch = "#d7a755"},
    {.id = PISTON_EXT_POS_Z, .identifier = "PISTON_EXT_POS_Z", .name = "extended piston facing south",
     .label = "PISTON EXTENDED ↓", .solid = true, .tileTop = 74, .tileSide = 74, .hitPoints = 130, .swatch = "#d7a755"},
    {.id = PISTON_EXT_NEG_Z, .identifier = "PISTON_EXT_NEG_Z", .name = "extended piston facing north",
     .label = "PISTON EXTENDED ↑", .solid = true, .tileTop = 75, .tileSide = 75, .hitPoints = 130, .swatch = "#d7a755"},
    {.id = PISTON_HEAD_POS_X, .identifier = "PISTON_HEAD_POS_X", .name = "piston head east",
     .label = "PISTON HEAD →", .solid = true, .tileTop = 76, .tileSide = 76, .hitPoints = 80, .swatch = "#8d949a"},
    {.id = PISTON_HEAD_NEG_X, .identifier = "PISTON_HEAD_NEG_X", .name = "piston head west",
     .label = "PISTON HEAD ←", .solid = true, .tileTop = 77, .tileSide = 77, .hitPoints = 80, .swatch = "#8d949a"},
    {.id = PISTON_HEAD_POS_Z, .identifier = "PISTON_HEAD_POS_Z", .name = "piston head south",
     .label = "PISTON HEAD ↓", .solid = true, .tileTop = 78, .tileSide = 78, .hitPoints = 80, .swatch = "#8d949a"},
    {.id = PISTON_HEAD_NEG_Z, .identifier = "PISTON_HEAD_NEG_Z", .name = "piston head north",
     .label = "PISTON HEAD ↑", .solid = true, .tileTop = 79, .tileSide = 79, .hitPoints = 80, .swatch = "#8d949a"},}};

// The row of an id, or nullptr for an id without one.
constexpr const BlockDef* findBlockDef(BlockId id) {
  return hasBlockRow(id) ? &kBlockTable[id] : nullptr;
}

// The row the mesher draws an id with: ids without a row are drawn as grass.
constexpr const BlockDef& drawDef(BlockId id) {
  return hasBlockRow(id) ? kBlockTable[id] : kBlockTable[GRASS];
}

}  // namespace cf
