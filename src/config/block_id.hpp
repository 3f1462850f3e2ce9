// BlockId: the one-byte id of a block, as stored in every cell of a map.
#pragma once

#include <cstdint>
#include <optional>

namespace cf {

// Every id from 0 to kBlockCount - 1 has a row in the block table. A cell byte may still hold a
// larger value (a hand-edited level, a corrupt record): lookups treat such ids as having no row.
enum BlockId : std::uint8_t {
  AIR = 0,
  GRASS = 1,
  DIRT = 2,
  STONE = 3,
  SAND = 4,
  WOOD = 5,
  LEAVES = 6,
  BRICK = 7,
  PLANK = 8,
  SNOW = 9,
  METAL = 10,
  CONCRETE = 11,
  LAVA = 12,
  WATER = 13,
  SLIME = 14,
  DIAMOND = 15,
  RAIL = 16,
  TNT = 17,
  OBSIDIAN = 18,
  FIRE = 19,
  PORTAL = 20,
  COBBLESTONE = 21,
  TRAPDOOR = 22,
  TORCH = 23,
  RAIL_NS = 24,
  RAIL_EW = 25,
  RAIL_CURVE_NE = 26,
  RAIL_CURVE_SE = 27,
  RAIL_CURVE_SW = 28,
  RAIL_CURVE_NW = 29,
  ICE = 30,
  TERRACOTTA = 31,
  RED_SAND = 32,
  MOSSY_STONE = 33,
  MUSHROOM_CAP = 34,
  MUSHROOM_STEM = 35,
  VINE = 36,
  CRIMSON_STEM = 37,
  SPRUCE_PLANK = 38,
  BIRCH_PLANK = 39,
  ACACIA_PLANK = 40,
  PATH = 41,
  SLIME_TNT = 42,
  SPRUCE_LOG = 43,
  BIRCH_LOG = 44,
  ACACIA_LOG = 45,
  IRON_ORE = 46,
  GOLD_ORE = 47,
  STICK = 48,
  NETHERITE = 49,
  END_STONE = 50,
  CRYSTAL = 51,
  CONTAINER_RED = 52,
  CONTAINER_BLUE = 53,
  CONTAINER_GREEN = 54,
  CONTAINER_TAN = 55,
  GLOWSTONE = 56,
  BEDROCK = 57,
  BARRIER = 58,
  GRANITE = 59,
  DIORITE = 60,
  ANDESITE = 61,
  MOSS = 62,
  REDSTONE_ORE = 63,
  SANDSTONE = 64,
  BASALT = 65,
  PISTON = 66,
  CUT_DIAMOND = 67,
  PISTON_POS_X = 68,
  PISTON_NEG_X = 69,
  PISTON_POS_Z = 70,
  PISTON_NEG_Z = 71,
  PISTON_EXT_POS_X = 72,
  PISTON_EXT_NEG_X = 73,
  PISTON_EXT_POS_Z = 74,
  PISTON_EXT_NEG_Z = 75,
  PISTON_HEAD_POS_X = 76,
  PISTON_HEAD_NEG_X = 77,
  PISTON_HEAD_POS_Z = 78,
  PISTON_HEAD_NEG_Z = 79,};

inline constexpr int kBlockCount = 80;

// An id that has a row in the block table.
constexpr bool hasBlockRow(BlockId id) { return id < kBlockCount; }

// An outside integer as a block id, or nothing when it has no row (never wraps into the table).
constexpr std::optional<BlockId> toBlockId(long long value) {
  if (value < 0 || value >= kBlockCount) return std::nullopt;
  return static_cast<BlockId>(value);
}

}  // namespace cf
