// Block predicates and lookups: pure functions of a BlockId, read from the block table.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/hex.hpp"
#include "config/block_id.hpp"
#include "world/block_table.hpp"

namespace cf {

inline constexpr std::string_view kDefaultBlockLabel = "BLOCK";
inline constexpr std::string_view kDefaultSwatch = "#9aa0a6";
inline constexpr int kDefaultHitPoints = 50;

// Solid blocks stop bodies; an id without a row is not solid.
constexpr bool isSolidBlock(BlockId id) { return hasBlockRow(id) && kBlockTable[id].solid; }

// Lava, water, fire, portal and vine: bodies and rays pass through them.
constexpr bool isFluidBlock(BlockId id) { return hasBlockRow(id) && kBlockTable[id].fluid; }

constexpr bool isWaterBlock(BlockId id) { return id == WATER; }

// Not air and not fluid: rays stop here and a torch may stand on it. An id without a row counts
// as filled, since it is drawn (as grass).
constexpr bool isFilledBlock(BlockId id) { return id != AIR && !isFluidBlock(id); }

// Torch and stick: never hide a neighbour's face.
constexpr bool isFixtureBlock(BlockId id) { return hasBlockRow(id) && kBlockTable[id].fixture; }

// Bedrock and barrier: no runtime edit changes them.
constexpr bool isUnbreakable(BlockId id) { return hasBlockRow(id) && kBlockTable[id].unbreakable; }

// Damage per second to a body inside the cell.
constexpr double contactDamage(BlockId id) { return hasBlockRow(id) ? kBlockTable[id].damage : 0; }

// Upward speed given to a body that lands on the block.
constexpr double bounceSpeed(BlockId id) { return hasBlockRow(id) ? kBlockTable[id].bounce : 0; }

// Damage the block absorbs before it breaks.
constexpr int blockHitPoints(BlockId id) {
  return hasBlockRow(id) ? kBlockTable[id].hitPoints : kDefaultHitPoints;
}

// Display name; empty for an id without a row.
constexpr std::string_view blockName(BlockId id) {
  return hasBlockRow(id) ? kBlockTable[id].name : std::string_view();
}

// The upper-case text the interface shows ("BLOCK" for a block without a label).
constexpr std::string_view blockLabel(BlockId id) {
  if (!hasBlockRow(id) || kBlockTable[id].label.empty()) return kDefaultBlockLabel;
  return kBlockTable[id].label;
}

// Flat colour of debris, crumbles and previews, as "#rrggbb".
constexpr std::string_view blockSwatch(BlockId id) {
  if (!hasBlockRow(id) || kBlockTable[id].swatch.empty()) return kDefaultSwatch;
  return kBlockTable[id].swatch;
}

// The swatch as 0xRRGGBB.
constexpr std::uint32_t blockSwatchRgb(BlockId id) { return parseHexColour(blockSwatch(id)); }

// The enumerator's spelling ("GRASS"); empty for an id without a row.
constexpr std::string_view blockIdentifier(BlockId id) {
  return hasBlockRow(id) ? kBlockTable[id].identifier : std::string_view();
}

// The id whose enumerator is spelled `identifier` ("GRASS"), or nothing.
constexpr std::optional<BlockId> blockIdFromIdentifier(std::string_view identifier) {
  for (const BlockDef& def : kBlockTable) {
    if (def.identifier == identifier) return def.id;
  }
  return std::nullopt;
}

// The six rail ids: the plain rail and its five shaped variants.
constexpr bool isRailBlock(BlockId id) {
  return id == RAIL || (id >= RAIL_NS && id <= RAIL_CURVE_NW);
}

// Ids 68 to 79: pistons with a facing, extended pistons and piston heads.
constexpr bool isShapedPiston(BlockId id) { return id >= PISTON_POS_X && id <= PISTON_HEAD_NEG_Z; }

// Shaped pistons belong to the PISTON family; every other id to itself.
constexpr BlockId pistonFamily(BlockId id) { return isShapedPiston(id) ? PISTON : id; }

// What a player receives for a broken block: the plain piston or rail for a shaped one.
constexpr BlockId inventoryBlock(BlockId id) {
  if (isShapedPiston(id)) return PISTON;
  if (isRailBlock(id)) return RAIL;
  return id;
}

}  // namespace cf
