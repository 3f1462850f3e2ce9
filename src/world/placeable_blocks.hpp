// The placeable blocks, in the fixed order the inventory bar, the editor's palette and block counts
// list them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "config/block_id.hpp"

namespace cf {

// Air, the fluids, fire, portal, diamond ore, bedrock, barrier, the shaped rails and the shaped
// pistons are left out: players never hold them.
inline constexpr std::array<BlockId, 54> kPlaceableBlocks = {
    GRASS,        DIRT,          STONE,          SAND,          WOOD,         LEAVES,
    BRICK,        PLANK,         SNOW,           METAL,         CONCRETE,     SLIME,
    RAIL,         OBSIDIAN,      TNT,            COBBLESTONE,   TRAPDOOR,     TORCH,
    ICE,          TERRACOTTA,    RED_SAND,       MOSSY_STONE,   MUSHROOM_CAP, MUSHROOM_STEM,
    VINE,         CRIMSON_STEM,  SPRUCE_PLANK,   BIRCH_PLANK,   ACACIA_PLANK, PATH,
    SPRUCE_LOG,   BIRCH_LOG,     ACACIA_LOG,     SLIME_TNT,     IRON_ORE,     GOLD_ORE,
    STICK,        NETHERITE,     END_STONE,      CRYSTAL,       CONTAINER_RED, CONTAINER_BLUE,
    CONTAINER_GREEN, CONTAINER_TAN, GLOWSTONE,   GRANITE,       DIORITE,      ANDESITE,
    MOSS,         REDSTONE_ORE,  SANDSTONE,      BASALT,        PISTON,       CUT_DIAMOND,
};

// Position of the id in the placeable order, or nothing when players never hold it.
constexpr std::optional<std::size_t> placeableIndex(BlockId id) {
  for (std::size_t i = 0; i < kPlaceableBlocks.size(); ++i) {
    if (kPlaceableBlocks[i] == id) return i;
  }
  return std::nullopt;
}

constexpr bool isPlaceableBlock(BlockId id) { return placeableIndex(id).has_value(); }

}  // namespace cf
