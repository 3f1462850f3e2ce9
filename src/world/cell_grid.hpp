// CellGrid: the box of a map's cells and the one place their layout is written down. Cells lie
// layer by layer, each layer row by row of z: cell (x, y, z) at (y·sz + z)·sx + x, so x is the
// fastest step and a column's cells are one layer apart; per-column arrays use z·sx + x.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cf {

struct CellGrid {
  int sx = 0;
  int sy = 0;
  int sz = 0;

  constexpr bool contains(int x, int y, int z) const {
    return x >= 0 && x < sx && y >= 0 && y < sy && z >= 0 && z < sz;
  }
  constexpr bool containsColumn(int x, int z) const { return x >= 0 && x < sx && z >= 0 && z < sz; }

  // Both expect a cell or column inside the box.
  constexpr std::size_t cellIndex(int x, int y, int z) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(sz) + static_cast<std::size_t>(z)) *
               static_cast<std::size_t>(sx) +
           static_cast<std::size_t>(x);
  }
  constexpr std::size_t columnIndex(int x, int z) const {
    return static_cast<std::size_t>(z) * static_cast<std::size_t>(sx) + static_cast<std::size_t>(x);
  }
  // How far apart in the cell array two cells (dx, dy, dz) apart are, for walking it by pointer.
  constexpr std::ptrdiff_t cellOffset(int dx, int dy, int dz) const {
    return (static_cast<std::ptrdiff_t>(dy) * sz + dz) * sx + dx;
  }

  // In 64 bits: under wasm size_t is 32 bits, and the largest boxes a World accepts would wrap.
  constexpr std::uint64_t cellCount() const {
    return static_cast<std::uint64_t>(sx) * static_cast<std::uint64_t>(sy) * static_cast<std::uint64_t>(sz);
  }
  constexpr std::size_t columnCount() const { return static_cast<std::size_t>(sx) * static_cast<std::size_t>(sz); }
};

}  // namespace cf
