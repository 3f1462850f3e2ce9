// The shared routines the structure builders and the village are made of: pads, shells, doors,
// standing pockets and exit tunnels. Every write goes through MapBuild::put (reserved cells stay).
#pragma once

#include <optional>

#include "config/block_id.hpp"
#include "world/generator.hpp"

namespace cf {

// Cells a pad may differ by before it is refused, and the cells cleared above a levelled pad.
inline constexpr int kPadMaxRise = 6;
inline constexpr int kPadHeadroom = 12;
// Rectangles that are clamped stay this many cells inside the map.
inline constexpr int kClampMargin = 4;

// Levels the w × d rectangle at (x0, z0) to the upper median of its ground heights: lower columns
// are filled with the theme's sub, higher ones cut down, and 12 cells above the pad cleared.
// Nothing (and nothing written) when the highest and lowest ground differ by more than 6.
std::optional<int> levelPad(MapBuild& build, int x0, int z0, int w, int d);

// A start coordinate moved so that `size` cells from it stay 4 inside a map `mapSize` wide.
int clampStart(int start, int size, int mapSize);

// The wall block of shell layer i: wallAlt on every third layer (i mod 3 = 2), else wall.
BlockId wallLayer(const MapBuild& build, int i);

// Walls h tall from y (layer i in wallLayer(i)), the inner floor at y - 1, a solid roof at y + h
// and, with the rim, trim lines along x at y + h + 1 on the front and back edges.
void houseShell(MapBuild& build, int x, int y, int z, int w, int h, int d, BlockId roof, bool rim = true);

// One draw int(0, 3) picks the wall (west, east, north, south); a doorway two tall from y is
// opened there at cz (west and east walls) or cx (north and south walls) and reserved.
void cutDoor(MapBuild& build, int x, int y, int z, int w, int d, int cx, int cz);

// The first column (z outer, x inner) of the rectangle with a floor at y - 1 and three air cells
// from y; it is reserved from y - 1 to y + 2. False when there is none.
bool standingPocket(MapBuild& build, int x0, int z0, int w, int d, int y);

// A staircase corridor from (x, z) in (dx, dz): step s clears a slice 2·half + 1 wide and four
// tall from floor + s, for s up to ground - floor + 6, stopping at the map margin (3) or once
// the step would rise more than two above the ground.
void exitTunnel(MapBuild& build, int x, int z, int floor, int ground, int dx, int dz, int half = 1);

}  // namespace cf
