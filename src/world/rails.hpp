// Rail shapes: which neighbours a rail joins, the shaped id for those joins, and how a cart leaves
// a shaped rail.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "config/block_id.hpp"
#include "world/blocks.hpp"
#include "world/cell_coord.hpp"

namespace cf {

enum class RailDir : std::uint8_t { N, S, E, W };

constexpr HorizontalDir railStep(RailDir d) {
  switch (d) {
    case RailDir::N: return {0, -1};
    case RailDir::S: return {0, 1};
    case RailDir::E: return {1, 0};
    case RailDir::W: return {-1, 0};
  }
  return {0, 0};
}

// Which of the four horizontal neighbours hold a rail joining this cell.
struct RailJoins {
  bool n = false;
  bool s = false;
  bool e = false;
  bool w = false;

  friend constexpr bool operator==(const RailJoins&, const RailJoins&) = default;
};

// For each direction: whether the neighbour column holds a rail at height y, y - 1 or y + 1.
// `get(x, y, z)` reads a cell. Neighbours beyond int range hold no rail.
template <class Get, class IsRail = bool (*)(BlockId)>
RailJoins railConnections(const Get& get, int x, int y, int z, IsRail isRail = &isRailBlock) {
  auto joins = [&](RailDir d) {
    const HorizontalDir step = railStep(d);
    const auto nx = addChecked(x, step.dx);
    const auto nz = addChecked(z, step.dz);
    if (!nx || !nz) return false;
    for (const int dy : {0, -1, 1}) {
      const auto ny = addChecked(y, dy);
      if (ny && isRail(get(*nx, *ny, *nz))) return true;
    }
    return false;
  };
  return {joins(RailDir::N), joins(RailDir::S), joins(RailDir::E), joins(RailDir::W)};
}

// The shaped rail for a set of joins. Straight runs win over curves, north-south first.
constexpr BlockId railShapeFor(bool n, bool s, bool e, bool w) {
  const int count = n + s + e + w;
  if (count == 0) return RAIL_NS;
  if (count == 1) return (e || w) ? RAIL_EW : RAIL_NS;
  if (count == 2) {
    if (n && s) return RAIL_NS;
    if (e && w) return RAIL_EW;
    if (n && e) return RAIL_CURVE_NE;
    if (s && e) return RAIL_CURVE_SE;
    if (s && w) return RAIL_CURVE_SW;
    return RAIL_CURVE_NW;
  }
  if (n && s) return RAIL_NS;
  if (e && w) return RAIL_EW;
  return RAIL_NS;
}

constexpr BlockId railShapeFor(const RailJoins& j) { return railShapeFor(j.n, j.s, j.e, j.w); }

struct RailExits {
  RailDir first;
  RailDir second;
};

// The two sides a shaped rail opens to; any other id (the plain rail too) runs north-south.
constexpr RailExits railExits(BlockId id) {
  switch (id) {
    case RAIL_EW: return {RailDir::E, RailDir::W};
    case RAIL_CURVE_NE: return {RailDir::N, RailDir::E};
    case RAIL_CURVE_SE: return {RailDir::S, RailDir::E};
    case RAIL_CURVE_SW: return {RailDir::S, RailDir::W};
    case RAIL_CURVE_NW: return {RailDir::N, RailDir::W};
    default: return {RailDir::N, RailDir::S};
  }
}

// The exit a cart travelling (dx, dz) leaves by: the exit other than the side it came in by
// (the reverse of its travel). Nothing when it is not travelling or did not come in by an exit.
constexpr std::optional<RailDir> railNextDirection(BlockId id, int dx, int dz) {
  if (dx == 0 && dz == 0) return std::nullopt;
  const RailExits exits = railExits(id);
  // Compare as long long: negating INT_MIN would overflow.
  auto isEntry = [&](RailDir d) {
    const HorizontalDir s = railStep(d);
    return s.dx == -static_cast<long long>(dx) && s.dz == -static_cast<long long>(dz);
  };
  if (isEntry(exits.first)) return exits.second;
  if (isEntry(exits.second)) return exits.first;
  return std::nullopt;
}

// The cells whose rails an edit at (x, y, z) may reshape: the cell, then for y - 1, y and y + 1
// its east, west, south and north neighbours. Coordinates saturate at the ends of int range
// (no map reaches them).
constexpr std::array<CellPos, 13> railReshapeCells(int x, int y, int z) {
  auto step = [](int v, int d) { return addChecked(v, d).value_or(v); };
  std::array<CellPos, 13> cells{};
  cells[0] = {x, y, z};
  std::size_t i = 1;
  for (const int dy : {-1, 0, 1}) {
    const int ny = step(y, dy);
    cells[i++] = {step(x, 1), ny, z};
    cells[i++] = {step(x, -1), ny, z};
    cells[i++] = {x, ny, step(z, 1)};
    cells[i++] = {x, ny, step(z, -1)};
  }
  return cells;
}

}  // namespace cf
