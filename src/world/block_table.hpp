// BlockTable: the row of every block id (names, label, physical flags, atlas tiles, hit points,
// swatch colour, sub-box shape), as constexpr data.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "config/block_id.hpp"
#include "world/tile_id.hpp"

namespace cf {

// A [min, max] range in block fractions 0..1.
struct BoxRange {
  // Lower edge of the range as a fraction of the cell; e.g. a y min of 0.75 starts the box three
  // quarters of the way up the cell, as the trapdoor's slab does.
  double min;
  // Upper edge, also a fraction of the cell; a box spans the whole cell along an axis only when
  // that range is 0 to 1, as the trapdoor's x and z ranges are.
  double max;
};

// One sub-box of a shaped block. Without a tile of its own it keeps the block's tiles.
struct BlockBox {
  // Extent along x; with y and z it forms an axis-aligned box inside the cell, e.g. x and z both
  // 0.42 to 0.58 make a post 0.16 of a cell wide, centred on the cell.
  BoxRange x;
  // Extent along y, the axis whose +y face takes tileTop; a y min of 0 makes the box rest on the
  // cell floor, as the torch's post and the stick's uprights do, while higher boxes stack on
  // earlier ones.
  BoxRange y;
  // Extent along z; the vine's two boxes use 0.88 to 1 and 0 to 0.12 here, which turns them into
  // thin sheets against the two opposite z faces of the cell.
  BoxRange z;
  // Left empty, the box keeps the block's tileTop and tileSide; set, the box uses its own atlas
  // tile instead, as the torch's two upper boxes, the stick's binding and the slime TNT's cap do.
  std::optional<TileId> tile = std::nullopt;
};

// One block id's full row. The defaults describe a non-solid, non-fluid block with grass tiles, 50
// hit points and no label, swatch or boxes, so each row names only the fields that differ. Rows
// are written with designated initializers, which C++ requires in member declaration order, so a
// new field must be placed with that in mind and rows must list fields in this order.
struct BlockDef {
  // Must equal the row's index in kBlockTable, since every lookup indexes the table by id and
  // blockIdFromIdentifier returns this field for a matching spelling.
  BlockId id = AIR;
  // blockIdFromIdentifier compares this with an exact, case-sensitive match and returns the first
  // row that matches, so each spelling has to be unique for the reverse lookup to reach its row.
  std::string_view identifier = {};      // the enumerator's spelling, e.g. "PISTON_POS_X"
  // Several rows share a name: each rail variant reads "rail" and each container "container", so
  // the name alone does not identify a block; the identifier does.
  std::string_view name = {};            // display name
  // blockLabel substitutes "BLOCK" when this is empty; AIR's row is the one that leaves it empty.
  // Rail variants share "RAIL" while pistons add arrows, e.g. "PISTON →".
  std::string_view label = {};           // interface text; empty when the block has none
  // isSolidBlock reads this, and an id with no row counts as not solid. AIR sets neither solid nor
  // fluid, so it neither stops bodies nor counts as fluid.
  bool solid = false;                    // stops bodies
  // isFluidBlock reads this, and isFilledBlock treats every fluid row as unfilled, so rays pass
  // through a vine even though it draws visible boxes. Fluid rows here leave solid false.
  bool fluid = false;                    // rays and bodies pass through
  // contactDamage returns this. Only LAVA (26) and FIRE (18) set it, so e.g. half a second inside
  // lava costs a body 13, and the same half second in fire costs 9.
  double damage = 0;                     // per second to a body inside the cell
  // bounceSpeed returns this. Only SLIME sets it, at 11.5, so a body landing on slime leaves
  // upward at 11.5 m/s; every other row gives 0.
  double bounce = 0;                     // upward speed (m/s) given to a body landing on it
  // isFixtureBlock reads this. Only TORCH and STICK set it, and both rows also carry boxes, so the
  // faces of their neighbours stay drawn around their thin shapes.
  bool fixture = false;                  // never hides a neighbour's face
  // isUnbreakable reads this. Only BEDROCK and BARRIER set it; their hitPoints stay at the default
  // 50.
  bool unbreakable = false;              // no runtime edit changes it
  // Rows with nothing to draw, such as AIR, still repeat the grass default here. Only GRASS, TORCH
  // and STICK give tileTop and tileSide different tiles; every other row uses one tile for all six
  // faces.
  TileId tileTop = GRASS_TOP_TILE;       // atlas tile of the +y face
  // Also covers the -y face, so a full-cube row cannot give its underside a tile apart from its
  // sides; boxes with their own tile can give a part of the shape a different one.
  TileId tileSide = GRASS_TOP_TILE;      // atlas tile of the other five faces
  // blockHitPoints returns this, or kDefaultHitPoints (50) for an id with no row. Values run from
  // 8 (TORCH, VINE) to 600 (OBSIDIAN); e.g. a STONE block at 120 breaks after three 40-point hits,
  // while a TORCH falls to the first.
  int hitPoints = 50;                    // damage absorbed before it breaks
  // blockSwatch substitutes kDefaultSwatch when this is empty, which only AIR's row leaves it, and
  // blockSwatchRgb parses the result, so every non-empty value must keep the "#rrggbb" form.
  std::string_view swatch = {};          // "#rrggbb"; empty when the block has none
  // Points into one of the constexpr box arrays declared above the table; a constant expression
  // needs each array defined before the row that refers to it. Six rows set it: TRAPDOOR, TORCH,
  // VINE, SLIME_TNT, STICK and PISTON.
  std::span<const BlockBox> boxes = {};  // drawn instead of a full cube when not empty
};

// A body 0.04 to 0.96 on x and z and 0 to 0.86 high, topped by a cap 0.32 wide from 0.86 to 1 that
// uses TNT_TILE instead of the row's own tile; the two boxes together reach the full cell height.
inline constexpr BlockBox kSlimeTntBoxes[] = {
    {{0.04, 0.96}, {0, 0.86}, {0.04, 0.96}},
    {{0.34, 0.66}, {0.86, 1}, {0.34, 0.66}, TNT_TILE},
};
// One slab covering the whole cell across and only its top quarter, 0.75 to 1, in height; it keeps
// the trapdoor tiles because it names no tile.
inline constexpr BlockBox kTrapdoorBoxes[] = {
    {{0, 1}, {0.75, 1}, {0, 1}},
};
// Three stacked boxes: a post 0.16 wide from 0 to 0.62, a wider section 0.36 across from 0.62 to
// 0.84, then a tip 0.2 across from 0.84 to 0.96. The upper two use TORCH_FLAME_TILE, the post
// keeps the row's tiles.
inline constexpr BlockBox kTorchBoxes[] = {
    {{0.42, 0.58}, {0, 0.62}, {0.42, 0.58}},
    {{0.32, 0.68}, {0.62, 0.84}, {0.32, 0.68}, TORCH_FLAME_TILE},
    {{0.4, 0.6}, {0.84, 0.96}, {0.4, 0.6}, TORCH_FLAME_TILE},
};
// Two full-height sheets 0.12 thick, one against each z face, leaving the middle of the cell and
// both x faces open.
inline constexpr BlockBox kVineBoxes[] = {
    {{0, 1}, {0, 1}, {0.88, 1}},
    {{0, 1}, {0, 1}, {0, 0.12}},
};
// Three thin uprights, each 0.1 by 0.1, of heights 0.62, 0.86 and 0.7 at slightly offset x and z,
// plus a flat box from 0.04 to 0.16 high spanning x 0.31 to 0.58 and z 0.39 to 0.68, wide enough
// to enclose all three, that takes STICK_BINDING_TILE.
inline constexpr BlockBox kStickBoxes[] = {
    {{0.34, 0.44}, {0, 0.62}, {0.42, 0.52}},
    {{0.45, 0.55}, {0, 0.86}, {0.44, 0.54}},
    {{0.43, 0.53}, {0, 0.7}, {0.55, 0.65}},
    {{0.31, 0.58}, {0.04, 0.16}, {0.39, 0.68}, STICK_BINDING_TILE},
};
// A full-width base 0.72 high and a top plate inset 0.06 on every side from 0.72 to 1. Only the
// plain PISTON row uses these; the twelve facing, extended and head rows set no boxes and draw as
// full cubes.
inline constexpr BlockBox kPistonBoxes[] = {
    {{0, 1}, {0, 0.72}, {0, 1}},
    {{0.06, 0.94}, {0.72, 1}, {0.06, 0.94}},
};

using BlockTable = std::array<BlockDef, kBlockCount>;

// Row i is the block with id i.
inline constexpr BlockTable kBlockTable = {{
    {.id = AIR, .identifier = "AIR", .name = "air", .tileTop = GRASS_TOP_TILE, .tileSide = GRASS_TOP_TILE,
     .hitPoints = 50},
    {.id = GRASS, .identifier = "GRASS", .name = "grass", .label = "GRASS", .solid = true, .tileTop = GRASS_TOP_TILE,
     .tileSide = GRASS_SIDE_TILE, .hitPoints = 35, .swatch = "#7ec850"},
    {.id = DIRT, .identifier = "DIRT", .name = "dirt", .label = "DIRT", .solid = true, .tileTop = DIRT_TILE,
     .tileSide = DIRT_TILE, .hitPoints = 30, .swatch = "#8a6a42"},
    {.id = STONE, .identifier = "STONE", .name = "stone", .label = "STONE", .solid = true, .tileTop = STONE_TILE,
     .tileSide = STONE_TILE, .hitPoints = 120, .swatch = "#9aa0a6"},
    {.id = SAND, .identifier = "SAND", .name = "sand", .label = "SAND", .solid = true, .tileTop = SAND_TILE,
     .tileSide = SAND_TILE, .hitPoints = 30, .swatch = "#e0d29a"},
    {.id = WOOD, .identifier = "WOOD", .name = "wood", .label = "WOOD", .solid = true, .tileTop = WOOD_TILE,
     .tileSide = WOOD_TILE, .hitPoints = 70, .swatch = "#6d5233"},
    {.id = LEAVES, .identifier = "LEAVES", .name = "leaves", .label = "LEAVES", .solid = true, .tileTop = LEAVES_TILE,
     .tileSide = LEAVES_TILE, .hitPoints = 20, .swatch = "#4e9a3e"},
    {.id = BRICK, .identifier = "BRICK", .name = "brick", .label = "BRICK", .solid = true, .tileTop = BRICK_TILE,
     .tileSide = BRICK_TILE, .hitPoints = 110, .swatch = "#b0563e"},
    {.id = PLANK, .identifier = "PLANK", .name = "plank", .label = "PLANK", .solid = true, .tileTop = PLANK_TILE,
     .tileSide = PLANK_TILE, .hitPoints = 60, .swatch = "#b08a5a"},
    {.id = SNOW, .identifier = "SNOW", .name = "snow", .label = "SNOW", .solid = true, .tileTop = SNOW_TILE,
     .tileSide = SNOW_TILE, .hitPoints = 25, .swatch = "#eef2f5"},
    {.id = METAL, .identifier = "METAL", .name = "metal", .label = "METAL", .solid = true, .tileTop = METAL_TILE,
     .tileSide = METAL_TILE, .hitPoints = 160, .swatch = "#8d949a"},
    {.id = CONCRETE, .identifier = "CONCRETE", .name = "concrete", .label = "CONCRETE", .solid = true,
     .tileTop = CONCRETE_TILE, .tileSide = CONCRETE_TILE, .hitPoints = 130, .swatch = "#b6b6ae"},
    {.id = LAVA, .identifier = "LAVA", .name = "lava", .label = "LAVA", .fluid = true, .damage = 26,
     .tileTop = LAVA_TILE, .tileSide = LAVA_TILE, .hitPoints = 50, .swatch = "#f2743a"},
    {.id = WATER, .identifier = "WATER", .name = "water", .label = "WATER", .fluid = true, .tileTop = WATER_TILE,
     .tileSide = WATER_TILE, .hitPoints = 50, .swatch = "#3f8fd8"},
    {.id = SLIME, .identifier = "SLIME", .name = "slime", .label = "SLIME", .solid = true, .bounce = 11.5,
     .tileTop = SLIME_TILE, .tileSide = SLIME_TILE, .hitPoints = 45, .swatch = "#7ad46a"},
    {.id = DIAMOND, .identifier = "DIAMOND", .name = "diamond", .label = "DIAMOND ORE", .solid = true,
     .tileTop = DIAMOND_ORE_TILE, .tileSide = DIAMOND_ORE_TILE, .hitPoints = 50, .swatch = "#63d8e0"},
    {.id = RAIL, .identifier = "RAIL", .name = "rail", .label = "RAIL", .solid = true, .tileTop = RAIL_TILE,
     .tileSide = RAIL_TILE, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = TNT, .identifier = "TNT", .name = "tnt", .label = "TNT", .solid = true, .tileTop = TNT_TILE,
     .tileSide = TNT_TILE, .hitPoints = 25, .swatch = "#d8433a"},
    {.id = OBSIDIAN, .identifier = "OBSIDIAN", .name = "obsidian", .label = "OBSIDIAN", .solid = true,
     .tileTop = OBSIDIAN_TILE, .tileSide = OBSIDIAN_TILE, .hitPoints = 600, .swatch = "#2b2233"},
    {.id = FIRE, .identifier = "FIRE", .name = "fire", .label = "FIRE", .fluid = true, .damage = 18,
     .tileTop = FIRE_TILE, .tileSide = FIRE_TILE, .hitPoints = 50, .swatch = "#ffa23a"},
    {.id = PORTAL, .identifier = "PORTAL", .name = "portal", .label = "PORTAL", .fluid = true, .tileTop = PORTAL_TILE,
     .tileSide = PORTAL_TILE, .hitPoints = 50, .swatch = "#a44ce0"},
    {.id = COBBLESTONE, .identifier = "COBBLESTONE", .name = "cobblestone", .label = "COBBLESTONE",
     .solid = true, .tileTop = COBBLESTONE_TILE, .tileSide = COBBLESTONE_TILE, .hitPoints = 150, .swatch = "#7d7d78"},
    {.id = TRAPDOOR, .identifier = "TRAPDOOR", .name = "trapdoor", .label = "TRAPDOOR", .solid = true,
     .tileTop = TRAPDOOR_TILE, .tileSide = TRAPDOOR_TILE, .hitPoints = 45, .swatch = "#8a643a",
     .boxes = kTrapdoorBoxes},
    {.id = TORCH, .identifier = "TORCH", .name = "torch", .label = "TORCH", .solid = true, .fixture = true,
     .tileTop = TORCH_FLAME_TILE, .tileSide = TORCH_SIDE_TILE, .hitPoints = 8, .swatch = "#ffb03a",
     .boxes = kTorchBoxes},
    {.id = RAIL_NS, .identifier = "RAIL_NS", .name = "rail", .label = "RAIL", .solid = true, .tileTop = RAIL_NS_TILE,
     .tileSide = RAIL_NS_TILE, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = RAIL_EW, .identifier = "RAIL_EW", .name = "rail", .label = "RAIL", .solid = true, .tileTop = RAIL_EW_TILE,
     .tileSide = RAIL_EW_TILE, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = RAIL_CURVE_NE, .identifier = "RAIL_CURVE_NE", .name = "rail", .label = "RAIL", .solid = true,
     .tileTop = RAIL_CURVE_NE_TILE, .tileSide = RAIL_CURVE_NE_TILE, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = RAIL_CURVE_SE, .identifier = "RAIL_CURVE_SE", .name = "rail", .label = "RAIL", .solid = true,
     .tileTop = RAIL_CURVE_SE_TILE, .tileSide = RAIL_CURVE_SE_TILE, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = RAIL_CURVE_SW, .identifier = "RAIL_CURVE_SW", .name = "rail", .label = "RAIL", .solid = true,
     .tileTop = RAIL_CURVE_SW_TILE, .tileSide = RAIL_CURVE_SW_TILE, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = RAIL_CURVE_NW, .identifier = "RAIL_CURVE_NW", .name = "rail", .label = "RAIL", .solid = true,
     .tileTop = RAIL_CURVE_NW_TILE, .tileSide = RAIL_CURVE_NW_TILE, .hitPoints = 40, .swatch = "#b08a5a"},
    {.id = ICE, .identifier = "ICE", .name = "ice", .label = "ICE", .solid = true, .tileTop = ICE_TILE,
     .tileSide = ICE_TILE, .hitPoints = 40, .swatch = "#a8d4ee"},
    {.id = TERRACOTTA, .identifier = "TERRACOTTA", .name = "terracotta", .label = "TERRACOTTA", .solid = true,
     .tileTop = TERRACOTTA_TILE, .tileSide = TERRACOTTA_TILE, .hitPoints = 105, .swatch = "#b5623a"},
    {.id = RED_SAND, .identifier = "RED_SAND", .name = "red sand", .label = "RED SAND", .solid = true,
     .tileTop = RED_SAND_TILE, .tileSide = RED_SAND_TILE, .hitPoints = 30, .swatch = "#c9683f"},
    {.id = MOSSY_STONE, .identifier = "MOSSY_STONE", .name = "mossy stone", .label = "MOSSY STONE",
     .solid = true, .tileTop = MOSSY_STONE_TILE, .tileSide = MOSSY_STONE_TILE, .hitPoints = 115, .swatch = "#7f8a76"},
    {.id = MUSHROOM_CAP, .identifier = "MUSHROOM_CAP", .name = "mushroom cap", .label = "MUSHROOM CAP", .solid = true,
     .tileTop = MUSHROOM_CAP_TILE, .tileSide = MUSHROOM_CAP_TILE, .hitPoints = 25, .swatch = "#c8382f"},
    {.id = MUSHROOM_STEM, .identifier = "MUSHROOM_STEM", .name = "mushroom stem", .label = "MUSHROOM STEM",
     .solid = true, .tileTop = MUSHROOM_STEM_TILE, .tileSide = MUSHROOM_STEM_TILE, .hitPoints = 30,
     .swatch = "#c19a6b"},
    {.id = VINE, .identifier = "VINE", .name = "vine", .label = "VINE", .fluid = true, .tileTop = VINE_TILE,
     .tileSide = VINE_TILE, .hitPoints = 8, .swatch = "#4f9636", .boxes = kVineBoxes},
    {.id = CRIMSON_STEM, .identifier = "CRIMSON_STEM", .name = "crimson stem", .label = "CRIMSON STEM", .solid = true,
     .tileTop = CRIMSON_STEM_TILE, .tileSide = CRIMSON_STEM_TILE, .hitPoints = 80, .swatch = "#7d2b39"},
    {.id = SPRUCE_PLANK, .identifier = "SPRUCE_PLANK", .name = "spruce plank", .label = "SPRUCE PLANK", .solid = true,
     .tileTop = SPRUCE_PLANK_TILE, .tileSide = SPRUCE_PLANK_TILE, .hitPoints = 55, .swatch = "#6b4a2a"},
    {.id = BIRCH_PLANK, .identifier = "BIRCH_PLANK", .name = "birch plank", .label = "BIRCH PLANK",
     .solid = true, .tileTop = BIRCH_PLANK_TILE, .tileSide = BIRCH_PLANK_TILE, .hitPoints = 55, .swatch = "#d8c9a4"},
    {.id = ACACIA_PLANK, .identifier = "ACACIA_PLANK", .name = "acacia plank", .label = "ACACIA PLANK", .solid = true,
     .tileTop = ACACIA_PLANK_TILE, .tileSide = ACACIA_PLANK_TILE, .hitPoints = 55, .swatch = "#b4763a"},
    {.id = PATH, .identifier = "PATH", .name = "path", .label = "PATH", .solid = true, .tileTop = PATH_TILE,
     .tileSide = PATH_TILE, .hitPoints = 22, .swatch = "#9a7448"},
    {.id = SLIME_TNT, .identifier = "SLIME_TNT", .name = "slime tnt", .label = "SLIME TNT", .solid = true,
     .tileTop = SLIME_TNT_TILE, .tileSide = SLIME_TNT_TILE, .hitPoints = 30, .swatch = "#5fbf4a",
     .boxes = kSlimeTntBoxes},
    {.id = SPRUCE_LOG, .identifier = "SPRUCE_LOG", .name = "spruce log", .label = "SPRUCE LOG", .solid = true,
     .tileTop = SPRUCE_LOG_TILE, .tileSide = SPRUCE_LOG_TILE, .hitPoints = 80, .swatch = "#3f2c17"},
    {.id = BIRCH_LOG, .identifier = "BIRCH_LOG", .name = "birch log", .label = "BIRCH LOG", .solid = true,
     .tileTop = BIRCH_LOG_TILE, .tileSide = BIRCH_LOG_TILE, .hitPoints = 80, .swatch = "#cfc19c"},
    {.id = ACACIA_LOG, .identifier = "ACACIA_LOG", .name = "acacia log", .label = "ACACIA LOG", .solid = true,
     .tileTop = ACACIA_LOG_TILE, .tileSide = ACACIA_LOG_TILE, .hitPoints = 80, .swatch = "#8a5a2c"},
    {.id = IRON_ORE, .identifier = "IRON_ORE", .name = "iron ore", .label = "IRON ORE", .solid = true,
     .tileTop = IRON_ORE_TILE, .tileSide = IRON_ORE_TILE, .hitPoints = 125, .swatch = "#c9793e"},
    {.id = GOLD_ORE, .identifier = "GOLD_ORE", .name = "gold ore", .label = "GOLD ORE", .solid = true,
     .tileTop = GOLD_ORE_TILE, .tileSide = GOLD_ORE_TILE, .hitPoints = 125, .swatch = "#e8c235"},
    {.id = STICK, .identifier = "STICK", .name = "stick", .label = "STICK", .solid = true, .fixture = true,
     .tileTop = STICK_END_TILE, .tileSide = STICK_SIDE_TILE, .hitPoints = 12, .swatch = "#9c7642",
     .boxes = kStickBoxes},
    {.id = NETHERITE, .identifier = "NETHERITE", .name = "netherite", .label = "NETHERITE", .solid = true,
     .tileTop = NETHERITE_TILE, .tileSide = NETHERITE_TILE, .hitPoints = 320, .swatch = "#2a232e"},
    {.id = END_STONE, .identifier = "END_STONE", .name = "end stone", .label = "END STONE", .solid = true,
     .tileTop = END_STONE_TILE, .tileSide = END_STONE_TILE, .hitPoints = 105, .swatch = "#dbe0a8"},
    {.id = CRYSTAL, .identifier = "CRYSTAL", .name = "crystal", .label = "CRYSTAL", .solid = true,
     .tileTop = CRYSTAL_TILE, .tileSide = CRYSTAL_TILE, .hitPoints = 45, .swatch = "#c65cff"},
    {.id = CONTAINER_RED, .identifier = "CONTAINER_RED", .name = "container", .label = "CONTAINER RED", .solid = true,
     .tileTop = CONTAINER_RED_TILE, .tileSide = CONTAINER_RED_TILE, .hitPoints = 190, .swatch = "#a8433c"},
    {.id = CONTAINER_BLUE, .identifier = "CONTAINER_BLUE", .name = "container", .label = "CONTAINER BLUE",
     .solid = true, .tileTop = CONTAINER_BLUE_TILE, .tileSide = CONTAINER_BLUE_TILE, .hitPoints = 190,
     .swatch = "#2f5fa8"},
    {.id = CONTAINER_GREEN, .identifier = "CONTAINER_GREEN", .name = "container", .label = "CONTAINER GREEN",
     .solid = true, .tileTop = CONTAINER_GREEN_TILE, .tileSide = CONTAINER_GREEN_TILE, .hitPoints = 190,
     .swatch = "#3f6b45"},
    {.id = CONTAINER_TAN, .identifier = "CONTAINER_TAN", .name = "container", .label = "CONTAINER TAN", .solid = true,
     .tileTop = CONTAINER_TAN_TILE, .tileSide = CONTAINER_TAN_TILE, .hitPoints = 190, .swatch = "#b9a37a"},
    {.id = GLOWSTONE, .identifier = "GLOWSTONE", .name = "glowstone", .label = "GLOWSTONE", .solid = true,
     .tileTop = GLOWSTONE_TILE, .tileSide = GLOWSTONE_TILE, .hitPoints = 70, .swatch = "#ffd75e"},
    {.id = BEDROCK, .identifier = "BEDROCK", .name = "bedrock", .label = "BEDROCK", .solid = true,
     .unbreakable = true, .tileTop = BEDROCK_TILE, .tileSide = BEDROCK_TILE, .hitPoints = 50, .swatch = "#3a3a40"},
    {.id = BARRIER, .identifier = "BARRIER", .name = "barrier", .label = "BARRIER", .solid = true,
     .unbreakable = true, .tileTop = BARRIER_TILE, .tileSide = BARRIER_TILE, .hitPoints = 50, .swatch = "#8899aa"},
    {.id = GRANITE, .identifier = "GRANITE", .name = "granite", .label = "GRANITE", .solid = true,
     .tileTop = GRANITE_TILE, .tileSide = GRANITE_TILE, .hitPoints = 125, .swatch = "#9b7566"},
    {.id = DIORITE, .identifier = "DIORITE", .name = "diorite", .label = "DIORITE", .solid = true,
     .tileTop = DIORITE_TILE, .tileSide = DIORITE_TILE, .hitPoints = 115, .swatch = "#c8c4bc"},
    {.id = ANDESITE, .identifier = "ANDESITE", .name = "andesite", .label = "ANDESITE", .solid = true,
     .tileTop = ANDESITE_TILE, .tileSide = ANDESITE_TILE, .hitPoints = 125, .swatch = "#777e82"},
    {.id = MOSS, .identifier = "MOSS", .name = "moss", .label = "MOSS BLOCK", .solid = true, .tileTop = MOSS_TILE,
     .tileSide = MOSS_TILE, .hitPoints = 38, .swatch = "#526f3b"},
    {.id = REDSTONE_ORE, .identifier = "REDSTONE_ORE", .name = "redstone ore", .label = "REDSTONE ORE", .solid = true,
     .tileTop = REDSTONE_ORE_TILE, .tileSide = REDSTONE_ORE_TILE, .hitPoints = 125, .swatch = "#b3473e"},
    {.id = SANDSTONE, .identifier = "SANDSTONE", .name = "sandstone", .label = "SANDSTONE", .solid = true,
     .tileTop = SANDSTONE_TILE, .tileSide = SANDSTONE_TILE, .hitPoints = 95, .swatch = "#d8b879"},
    {.id = BASALT, .identifier = "BASALT", .name = "basalt", .label = "BASALT", .solid = true, .tileTop = BASALT_TILE,
     .tileSide = BASALT_TILE, .hitPoints = 180, .swatch = "#4b454d"},
    {.id = PISTON, .identifier = "PISTON", .name = "piston", .label = "PISTON", .solid = true, .tileTop = PISTON_TILE,
     .tileSide = PISTON_TILE, .hitPoints = 130, .swatch = "#b68a52", .boxes = kPistonBoxes},
    {.id = CUT_DIAMOND, .identifier = "CUT_DIAMOND", .name = "cut diamond", .label = "CUT DIAMOND",
     .solid = true, .tileTop = CUT_DIAMOND_TILE, .tileSide = CUT_DIAMOND_TILE, .hitPoints = 90, .swatch = "#62d9d2"},
    {.id = PISTON_POS_X, .identifier = "PISTON_POS_X", .name = "piston facing east", .label = "PISTON →",
     .solid = true, .tileTop = PISTON_POS_X_TILE, .tileSide = PISTON_POS_X_TILE, .hitPoints = 130,
     .swatch = "#b68a52"},
    {.id = PISTON_NEG_X, .identifier = "PISTON_NEG_X", .name = "piston facing west", .label = "PISTON ←",
     .solid = true, .tileTop = PISTON_NEG_X_TILE, .tileSide = PISTON_NEG_X_TILE, .hitPoints = 130,
     .swatch = "#b68a52"},
    {.id = PISTON_POS_Z, .identifier = "PISTON_POS_Z", .name = "piston facing south", .label = "PISTON ↓",
     .solid = true, .tileTop = PISTON_POS_Z_TILE, .tileSide = PISTON_POS_Z_TILE, .hitPoints = 130,
     .swatch = "#b68a52"},
    {.id = PISTON_NEG_Z, .identifier = "PISTON_NEG_Z", .name = "piston facing north", .label = "PISTON ↑",
     .solid = true, .tileTop = PISTON_NEG_Z_TILE, .tileSide = PISTON_NEG_Z_TILE, .hitPoints = 130,
     .swatch = "#b68a52"},
    {.id = PISTON_EXT_POS_X, .identifier = "PISTON_EXT_POS_X", .name = "extended piston facing east",
     .label = "PISTON EXTENDED →", .solid = true, .tileTop = PISTON_EXT_POS_X_TILE, .tileSide = PISTON_EXT_POS_X_TILE,
     .hitPoints = 130, .swatch = "#d7a755"},
    {.id = PISTON_EXT_NEG_X, .identifier = "PISTON_EXT_NEG_X", .name = "extended piston facing west",
     .label = "PISTON EXTENDED ←", .solid = true, .tileTop = PISTON_EXT_NEG_X_TILE, .tileSide = PISTON_EXT_NEG_X_TILE,
     .hitPoints = 130, .swatch = "#d7a755"},
    {.id = PISTON_EXT_POS_Z, .identifier = "PISTON_EXT_POS_Z", .name = "extended piston facing south",
     .label = "PISTON EXTENDED ↓", .solid = true, .tileTop = PISTON_EXT_POS_Z_TILE, .tileSide = PISTON_EXT_POS_Z_TILE,
     .hitPoints = 130, .swatch = "#d7a755"},
    {.id = PISTON_EXT_NEG_Z, .identifier = "PISTON_EXT_NEG_Z", .name = "extended piston facing north",
     .label = "PISTON EXTENDED ↑", .solid = true, .tileTop = PISTON_EXT_NEG_Z_TILE, .tileSide = PISTON_EXT_NEG_Z_TILE,
     .hitPoints = 130, .swatch = "#d7a755"},
    {.id = PISTON_HEAD_POS_X, .identifier = "PISTON_HEAD_POS_X", .name = "piston head east", .label = "PISTON HEAD →",
     .solid = true, .tileTop = PISTON_HEAD_POS_X_TILE, .tileSide = PISTON_HEAD_POS_X_TILE, .hitPoints = 80,
     .swatch = "#8d949a"},
    {.id = PISTON_HEAD_NEG_X, .identifier = "PISTON_HEAD_NEG_X", .name = "piston head west", .label = "PISTON HEAD ←",
     .solid = true, .tileTop = PISTON_HEAD_NEG_X_TILE, .tileSide = PISTON_HEAD_NEG_X_TILE, .hitPoints = 80,
     .swatch = "#8d949a"},
    {.id = PISTON_HEAD_POS_Z, .identifier = "PISTON_HEAD_POS_Z", .name = "piston head south",
     .label = "PISTON HEAD ↓", .solid = true, .tileTop = PISTON_HEAD_POS_Z_TILE, .tileSide = PISTON_HEAD_POS_Z_TILE,
     .hitPoints = 80, .swatch = "#8d949a"},
    {.id = PISTON_HEAD_NEG_Z, .identifier = "PISTON_HEAD_NEG_Z", .name = "piston head north",
     .label = "PISTON HEAD ↑", .solid = true, .tileTop = PISTON_HEAD_NEG_Z_TILE, .tileSide = PISTON_HEAD_NEG_Z_TILE,
     .hitPoints = 80, .swatch = "#8d949a"},}};

// The row of an id, or nullptr for an id without one.
constexpr const BlockDef* findBlockDef(BlockId id) {
  // hasBlockRow guards the index, so an id past the table yields nullptr and no array read
  // happens; callers must test the pointer before use.
  return hasBlockRow(id) ? &kBlockTable[id] : nullptr;
}

// The row the mesher draws an id with: ids without a row are drawn as grass.
constexpr const BlockDef& drawDef(BlockId id) {
  // Falls back to the GRASS row rather than AIR, so an id without a row still draws as a full cube
  // with grass tiles; isFilledBlock counts such ids as filled, which keeps rays consistent with
  // what is drawn.
  return hasBlockRow(id) ? kBlockTable[id] : kBlockTable[GRASS];
}

}  // namespace cf
