// dominantBlock: the most common filled block in a ball of cells (the colour of a blast's debris).
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>

#include "config/block_id.hpp"
#include "world/blocks.hpp"

namespace cf {

// Larger balls are scanned only this far out: debris colour needs no more, and a huge radius
// from outside must not become a scan of billions of cells.
inline constexpr int kDominantBlockMaxHalfWidth = 32;

// Scans the cube of half-width max(1, ceil(radius)) around (cx, cy, cz), y outermost, then z,
// then x, each ascending, counting filled cells within `radius`. The winner is the id whose count
// first rises above every earlier maximum, so on a tie the id that reached the count first wins.
// Nothing when no filled cell is inside (or the radius is NaN). `get(x, y, z)` reads a cell.
template <class Get>
std::optional<BlockId> dominantBlock(const Get& get, int cx, int cy, int cz, double radius) {
  if (std::isnan(radius)) return std::nullopt;
  const double reach = std::max(1.0, std::ceil(radius));
  const int h = reach > kDominantBlockMaxHalfWidth ? kDominantBlockMaxHalfWidth : static_cast<int>(reach);
  const double r2 = radius * radius;
  auto inIntRange = [](long long v) { return v >= INT_MIN && v <= INT_MAX; };

  std::array<int, 256> counts{};
  std::optional<BlockId> best;
  int bestCount = 0;
  for (int dy = -h; dy <= h; ++dy) {
    const long long y = static_cast<long long>(cy) + dy;
    if (!inIntRange(y)) continue;
    for (int dz = -h; dz <= h; ++dz) {
      const long long z = static_cast<long long>(cz) + dz;
      if (!inIntRange(z)) continue;
      for (int dx = -h; dx <= h; ++dx) {
        const long long x = static_cast<long long>(cx) + dx;
        if (!inIntRange(x)) continue;
        if (static_cast<double>(dx * dx + dy * dy + dz * dz) > r2) continue;
        const BlockId id = get(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
        if (!isFilledBlock(id)) continue;
        if (++counts[id] > bestCount) {
          bestCount = counts[id];
          best = id;
        }
      }
    }
  }
  return best;
}

}  // namespace cf
