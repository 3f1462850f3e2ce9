// Piston ids: the facing of each shaped piston, and the id for a facing.
#pragma once

#include <cstdint>
#include <optional>

#include "config/block_id.hpp"
#include "world/blocks.hpp"
#include "world/cell_coord.hpp"

namespace cf {

enum class PistonPart : std::uint8_t { Retracted, Extended, Head };

namespace detail {
// Shaped pistons come in runs of four (POS_X, NEG_X, POS_Z, NEG_Z): retracted, extended, head.
inline constexpr HorizontalDir kPistonFacings[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
}  // namespace detail

// The direction a shaped piston faces; nothing for PISTON itself and every other id.
constexpr std::optional<HorizontalDir> pistonFacing(BlockId id) {
  if (!isShapedPiston(id)) return std::nullopt;
  return detail::kPistonFacings[(id - PISTON_POS_X) % 4];
}

// Which of the three runs a shaped piston belongs to.
constexpr std::optional<PistonPart> pistonPart(BlockId id) {
  if (!isShapedPiston(id)) return std::nullopt;
  return static_cast<PistonPart>((id - PISTON_POS_X) / 4);
}

// Extended pistons and piston heads (a head only exists beside an extended piston).
constexpr bool isPistonExtended(BlockId id) {
  const auto part = pistonPart(id);
  return part && *part != PistonPart::Retracted;
}

constexpr bool isPistonHead(BlockId id) { return pistonPart(id) == PistonPart::Head; }

// The id facing (dx, dz): dx > 0 east, dx < 0 west, otherwise dz > 0 south, otherwise north.
constexpr BlockId pistonIdForFacing(int dx, int dz, PistonPart part) {
  const int facing = dx > 0 ? 0 : dx < 0 ? 1 : dz > 0 ? 2 : 3;
  return static_cast<BlockId>(PISTON_POS_X + 4 * static_cast<int>(part) + facing);
}

}  // namespace cf
