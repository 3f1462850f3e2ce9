// Cell coordinates: cells, horizontal directions, and the checked step from metres to a cell.
#pragma once

#include <climits>
#include <cmath>
#include <optional>

namespace cf {

struct CellPos {
  int x = 0;
  int y = 0;
  int z = 0;

  friend constexpr bool operator==(const CellPos&, const CellPos&) = default;
};

// A horizontal unit step: (1, 0) east, (-1, 0) west, (0, 1) south, (0, -1) north.
struct HorizontalDir {
  int dx = 0;
  int dz = 0;

  friend constexpr bool operator==(const HorizontalDir&, const HorizontalDir&) = default;
};

// Coordinates beyond this many cells from the origin are outside every map. Keeping positions
// far inside int range lets callers step a few cells without overflowing.
inline constexpr double kMaxCellCoordinate = 1 << 30;

// The cell holding a coordinate in metres (floor), or nothing for NaN, infinities and values
// outside ±kMaxCellCoordinate (casting those to int would be undefined).
inline std::optional<int> floorToCell(double metres) {
  if (!(metres >= -kMaxCellCoordinate && metres < kMaxCellCoordinate)) return std::nullopt;
  return static_cast<int>(std::floor(metres));
}

// v + d, or nothing when the sum leaves int range.
constexpr std::optional<int> addChecked(int v, int d) {
  const long long sum = static_cast<long long>(v) + d;
  if (sum < INT_MIN || sum > INT_MAX) return std::nullopt;
  return static_cast<int>(sum);
}

}  // namespace cf
