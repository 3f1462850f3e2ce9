// The structure builders and the village: the shared routines (pads, shells, doors, container
// spots, standing pockets, exit tunnels) and every kind a theme scatters.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "core/det_math.hpp"
#include "core/js_number.hpp"
#include "world/blocks.hpp"
#include "world/generator.hpp"
#include "world/structure_routines.hpp"

namespace cf {

// ---- shared routines ----

bool chestSpot(MapBuild& b, int x, int z, int y) {
  // Searches square rings around (x, z) at layer y, nearest first: r = 0 tests the column itself,
  // r = 1 its 8 neighbours, up to r = 4. Within a ring dx runs outer and dz inner, so the first
  // cell that passes wins. A free cell needs air at y and y + 1, a non-air cell at y - 1, and must
  // be inside and unreserved. True only once a container position has been recorded and reserved.
  for (int r = 0; r <= 4; ++r) {
    for (int dx = -r; dx <= r; ++dx) {
      for (int dz = -r; dz <= r; ++dz) {
        // Keeps only cells whose larger offset equals r. For r = 2 the loops visit 25 cells and
        // this keeps the 16 on the ring's border, so inner rings are never tested twice.
        if (std::max(std::abs(dx), std::abs(dz)) != r) continue;  // this ring only
        const int cx = x + dx, cz = z + dz;
        // A reserved cell is kept open on purpose (a doorway, a pocket, a street): no container.
        if (!b.inside(cx, y, cz) || b.isReserved(cx, y, cz) || b.get(cx, y, cz) != AIR ||
            b.get(cx, y + 1, cz) != AIR || b.get(cx, y - 1, cz) == AIR)
          continue;
        // Any earlier container closer than 2 on every axis ends the whole search with false;
        // later candidates are not tried. The + 0.5 matches the centred coordinates stored below.
        for (const MapPoint& c : b.record.chests) {
          if (std::abs(c.x - (cx + 0.5)) < 2 && std::abs(c.y - y) < 2 && std::abs(c.z - (cz + 0.5)) < 2) return false;
        }
        // Stored at the cell centre in x and z, with y the layer a container stands in (the floor
        // is at y - 1).
        b.record.chests.push_back({cx + 0.5, static_cast<double>(y), cz + 0.5});
        // Reserving y - 1 to y + 1 keeps the floor under the container and the two cells it fills
        // from later writes.
        for (int dy = -1; dy <= 1; ++dy) b.reserve(cx, y + dy, cz);
        return true;
      }
    }
  }
  return false;
}

// Refuses empty or negative rectangles before reading any ground.
std::optional<int> levelPad(MapBuild& b, int x0, int z0, int w, int d) {
  if (w <= 0 || d <= 0) return std::nullopt;
  std::vector<int> heights;
  // Multiplied as size_t, so large w × d cannot overflow int.
  heights.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(d));
  for (int z = z0; z < z0 + d; ++z)
    for (int x = x0; x < x0 + w; ++x) heights.push_back(b.groundAt(x, z));
  const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  // The check runs before any write, so a refused pad leaves the map untouched. Example: heights
  // from 10 to 17 differ by 7 and are refused; 10 to 16 pass.
  if (*hi - *lo > kPadMaxRise) return std::nullopt;
  std::vector<int> sorted = heights;
  std::sort(sorted.begin(), sorted.end());
  // The upper median: with an even count it takes the higher middle value. Heights {3, 5, 6, 9}
  // sort to index 2, giving a pad of 6.
  const int pad = sorted[sorted.size() / 2];
  std::size_t i = 0;
  for (int z = z0; z < z0 + d; ++z) {
    for (int x = x0; x < x0 + w; ++x, ++i) {
      const int g = heights[i];
      // Columns below the pad are raised with the theme's sub from their own ground + 1 up to the
      // pad; columns above are cut from pad + 1 to their ground.
      for (int y = g + 1; y <= pad; ++y) b.put(x, y, z, b.theme.sub);
      for (int y = pad + 1; y <= g; ++y) b.put(x, y, z, AIR);
      // Headroom is cleared over every column, cut or not, so the 12 cells above the pad are air
      // unless reserved.
      for (int y = pad + 1; y <= pad + kPadHeadroom; ++y) b.put(x, y, z, AIR);
    }
  }
  return pad;
}

int clampStart(int start, int size, int mapSize) {
  // The upper bound wins first, then the margin. With a 64-wide map and size 10: start 1 gives 4,
  // start 60 gives 50 (64 − 10 − 4). If the map is too narrow for both, the result is 4.
  return std::max(kClampMargin, std::min(mapSize - size - kClampMargin, start));
}

// Layers 0, 1 use wall, layer 2 wallAlt, layers 3, 4 wall, layer 5 wallAlt, and so on.
BlockId wallLayer(const MapBuild& b, int i) { return i % 3 == 2 ? b.theme.build.wallAlt : b.theme.build.wall; }

void houseShell(MapBuild& b, int x, int y, int z, int w, int h, int d, BlockId roof, bool rim) {
  // Each layer writes the front (z) and back (z + d − 1) rows full width, then the two side
  // columns without their corners, so every perimeter cell is written once per layer.
  for (int i = 0; i < h; ++i) {
    const BlockId wall = wallLayer(b, i);
    for (int xx = x; xx < x + w; ++xx) {
      b.put(xx, y + i, z, wall);
      b.put(xx, y + i, z + d - 1, wall);
    }
    for (int zz = z + 1; zz < z + d - 1; ++zz) {
      b.put(x, y + i, zz, wall);
      b.put(x + w - 1, y + i, zz, wall);
    }
  }
  // The floor covers only the inside, one below the first wall layer; the walls stand on whatever
  // the ground was.
  for (int zz = z + 1; zz <= z + d - 2; ++zz)
    for (int xx = x + 1; xx <= x + w - 2; ++xx) b.put(xx, y - 1, zz, b.theme.build.floor);
  // The roof covers the whole footprint, walls included, directly on top of the last wall layer.
  for (int zz = z; zz < z + d; ++zz)
    for (int xx = x; xx < x + w; ++xx) b.put(xx, y + h, zz, roof);
  // Trim goes only along x on the front and back edges; the side edges get none.
  if (rim) {
    for (int xx = x; xx < x + w; ++xx) {
      b.put(xx, y + h + 1, z, b.theme.build.trim);
      b.put(xx, y + h + 1, z + d - 1, b.theme.build.trim);
    }
  }
}

namespace {

// Cleared and reserved, so no later write closes it.
void openDoorway(MapBuild& b, int x, int y0, int y1, int z) {
  // Both ends inclusive. Each cell is cleared before it is reserved: reserved cells keep their
  // block, so the opposite order would leave the wall in place.
  for (int y = y0; y <= y1; ++y) {
    b.put(x, y, z, AIR);
    b.reserve(x, y, z);
  }
}

}  // namespace

void cutDoor(MapBuild& b, int x, int y, int z, int w, int d, int cx, int cz) {
  // Exactly one draw is used whatever the shape. Draw 0 opens the west wall (x) and 1 the east (x
  // + w − 1), both at cz; 2 the north (z) and 3 the south (z + d − 1), both at cx.
  switch (b.rng.integer(0, 3)) {
    case 0: openDoorway(b, x, y, y + 1, cz); break;
    case 1: openDoorway(b, x + w - 1, y, y + 1, cz); break;
    case 2: openDoorway(b, cx, y, y + 1, z); break;
    default: openDoorway(b, cx, y, y + 1, z + d - 1); break;
  }
}

bool standingPocket(MapBuild& b, int x0, int z0, int w, int d, int y) {
  // Scans z outer, x inner and stops at the first fit. The floor test is only "not air", so any
  // non-air block counts as a floor.
  for (int z = z0; z < z0 + d; ++z) {
    for (int x = x0; x < x0 + w; ++x) {
      if (b.get(x, y - 1, z) == AIR || b.get(x, y, z) != AIR || b.get(x, y + 1, z) != AIR ||
          b.get(x, y + 2, z) != AIR)
        continue;
      // Four cells are reserved, floor through the third air cell; a chestSpot run afterwards
      // skips this column because it is reserved.
      for (int yy = y - 1; yy <= y + 2; ++yy) b.reserve(x, yy, z);
      return true;
    }
  }
  return false;
}

void exitTunnel(MapBuild& b, int x, int z, int floor, int ground, int dx, int dz, int half) {
  int cx = x, cz = z;
  // Example: floor 20 and ground 30 give 16 steps, but the height test ends the corridor once
  // floor + s exceeds 32, after step 12.
  const int steps = ground - floor + 6;
  // Step 1 moves off the start first; the start column itself is never cleared.
  for (int s = 1; s <= steps; ++s) {
    cx += dx;
    cz += dz;
    // Leaving the 3-cell map margin ends the corridor outright rather than skipping the step.
    if (cx < 3 || cx > b.sx - 4 || cz < 3 || cz > b.sz - 4) return;
    const int h = floor + s;
    if (h > ground + 2) return;
    for (int a = -half; a <= half; ++a) {
      // Across the direction of travel.
      const int sx = cx + (dx == 0 ? a : 0);
      const int sz = cz + (dz == 0 ? a : 0);
      // Four cells from h upward, so each slice rises one above the last.
      for (int y = h; y < h + 4; ++y) b.put(sx, y, sz, AIR);
    }
  }
}

namespace {

// The four horizontal directions in draw order: +x, -x, +z, -z.
constexpr std::array<HorizontalDir, 4> kDirs = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
// The lowest ground at which the open-air kinds build.
constexpr int kMinGround = 3;
constexpr int kTopScan = 46;  // stilt huts look for their bed from here down
constexpr int kWellHalf = 3;  // the well stands on a 7 × 7 square

// All six bounds are inclusive, filled y outer, then z, then x.
void fillBox(MapBuild& b, int x0, int y0, int z0, int x1, int y1, int z1, BlockId id) {
  for (int y = y0; y <= y1; ++y)
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) b.put(x, y, z, id);
}

// The perimeter of the w × d rectangle at (x0, z0) on layer y.
void ringAt(MapBuild& b, int x0, int z0, int w, int d, int y, BlockId id) {
  // Same order as houseShell: the full rows at z0 and z0 + d − 1, then the sides without corners.
  for (int x = x0; x < x0 + w; ++x) {
    b.put(x, y, z0, id);
    b.put(x, y, z0 + d - 1, id);
  }
  for (int z = z0 + 1; z < z0 + d - 1; ++z) {
    b.put(x0, y, z, id);
    b.put(x0 + w - 1, y, z, id);
  }
}

// A box whose boundary cells are `id` and whose inside is air (both inclusive).
void hollowBox(MapBuild& b, int x0, int y0, int z0, int x1, int y1, int z1, BlockId id) {
  for (int y = y0; y <= y1; ++y)
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        // A cell on any of the six faces gets id. For a 3 × 3 × 3 box only the centre cell ends up
        // air.
        const bool edge = x == x0 || x == x1 || y == y0 || y == y1 || z == z0 || z == z1;
        b.put(x, y, z, edge ? id : AIR);
      }
}

void placeTorch(MapBuild& b, int x, int y, int z) {
  // The torch is recorded only when put reports the write took place.
  if (b.put(x, y, z, TORCH)) b.record.torches.push_back({x, y, z});
}

const BuildPalette& pal(const MapBuild& b) { return b.theme.build; }

// ---- houses and halls ----

void buildHouse(MapBuild& b, int x, int z) {
  // Draw order is w, d, h, taken before the pad check, so a refused site still uses three draws.
  const int w = b.rng.integer(7, 10), d = b.rng.integer(6, 9), h = b.rng.integer(4, 5);
  // Centres the footprint on the site: w = 7 covers x − 3..x + 3, w = 8 covers x − 4..x + 3.
  const int R = x - w / 2, I = z - d / 2;
  const auto pad = levelPad(b, R, I, w, d);
  if (!pad) return;
  const int P = *pad;
  // The shell starts one above the pad, so the pad surface itself becomes the inner floor layer.
  houseShell(b, R, P + 1, I, w, h, d, pal(b).roof, true);
  cutDoor(b, R, P + 1, I, w, d, x, z);
  // Openings in the third wall layer, every second x from R + 2 while x < R + w − 2, in both the
  // front and back walls.
  for (int wx = R + 2; wx < R + w - 2; wx += 2) {
    b.put(wx, P + 3, I, AIR);
    b.put(wx, P + 3, I + d - 1, AIR);
  }
  // Wider houses get a wallAlt partition at px across the inside, in layers P + 2 and P + 3,
  // broken at z = I + d / 2.
  if (w >= 8) {
    const int px = R + w / 2;
    for (int zz = I + 1; zz <= I + d - 2; ++zz) {
      if (zz == I + d / 2) continue;  // the way through
      b.put(px, P + 2, zz, pal(b).wallAlt);
      b.put(px, P + 3, zz, pal(b).wallAlt);
    }
  }
  b.put(R + 2, P + 2, I + 2, WOOD);
  b.put(R + 3, P + 2, I + 2, pal(b).trim);
  b.put(R + w - 2, P + 2, I + d - 2, pal(b).trim);
  // The search starts in the inner corner at R + 2, I + d − 2, on the first layer above the floor.
  chestSpot(b, R + 2, I + d - 2, P + 1);
}

void buildShack(MapBuild& b, int x, int z) {
  // Same draw order as the house: w, d, h, all drawn before the pad check.
  const int w = b.rng.integer(4, 6), d = b.rng.integer(4, 6), h = b.rng.integer(3, 4);
  const int R = x - w / 2, I = z - d / 2;
  const auto pad = levelPad(b, R, I, w, d);
  if (!pad) return;
  const int P = *pad;
  houseShell(b, R, P + 1, I, w, h, d, pal(b).roof, true);
  cutDoor(b, R, P + 1, I, w, d, x, z);
  // One opening in the back wall's third layer at the centre x.
  b.put(R + w / 2, P + 3, I + d - 1, AIR);
  b.put(R + 1, P + 2, I + 1, pal(b).trim);
  // In the inner corner opposite the door side: a floor block at P, trim on it and air above, so
  // chestSpot finds the column itself blocked and searches the rings around it.
  const int tx = R + w - 2, tz = I + d - 2;
  b.put(tx, P, tz, pal(b).floor);
  b.put(tx, P + 1, tz, pal(b).trim);
  b.put(tx, P + 2, tz, AIR);
  chestSpot(b, tx, tz, P + 1);
}

void buildCabin(MapBuild& b, int x, int z) {
  const int w = b.rng.integer(4, 6), d = b.rng.integer(4, 6), h = b.rng.integer(3, 4);
  const int R = x - w / 2, I = z - d / 2;
  const auto pad = levelPad(b, R, I, w, d);
  if (!pad) return;
  const int P = *pad;
  houseShell(b, R, P + 1, I, w, h, d, pal(b).roof, false);
  cutDoor(b, R, P + 1, I, w, d, x, z);
  // The extra front-wall opening is cut only when the cabin is at least 5 wide.
  if (w >= 5) b.put(R + 1, P + 2, I, AIR);
  // A gable: row pair k sits k cells in from the front and back and k above the walls. For d = 5,
  // k runs 0..2 and both slopes meet at z = I + 2, three above the wall top.
  for (int k = 0; k <= d / 2; ++k) {
    for (int xx = R; xx < R + w; ++xx) {
      b.put(xx, P + h + 1 + k, I + k, pal(b).roof);
      b.put(xx, P + h + 1 + k, I + d - 1 - k, pal(b).roof);
    }
  }
  b.put(R + 2, P + 1, I + 2, WOOD);
  b.put(R + 3, P + 1, I + 2, WOOD);
  // The search starts one diagonal step from the site, on the first layer above the pad.
  chestSpot(b, x + 1, z + 1, P + 1);
}

void buildTower(MapBuild& b, int x, int z) {
  // Square towers: one size draw serves both w and d, then h.
  const int w = b.rng.integer(5, 7), h = b.rng.integer(6, 10);
  const int d = w;
  const int R = x - w / 2, I = z - d / 2;
  const auto pad = levelPad(b, R, I, w, d);
  if (!pad) return;
  const int P = *pad;
  houseShell(b, R, P + 1, I, w, h, d, pal(b).roof, false);
  // The doorway is in the back wall (z + floor(w/2) for the odd sizes; the wall itself for 6).
  openDoorway(b, x, P + 1, P + 2, I + d - 1);
  // Alternating planks up the inside at x = R + 1, z toggling between I + 1 and I + 2, from P + 1
  // for h − 1 layers; each plank stands next to the one below.
  for (int k = 0; k <= h - 2; ++k) b.put(R + 1, P + 1 + k, I + 1 + (k % 2), PLANK);
  // Written by hand because the shell is built without its rim.
  for (int xx = R; xx < R + w; ++xx) {
    b.put(xx, P + h + 1, I, pal(b).trim);
    b.put(xx, P + h + 1, I + d - 1, pal(b).trim);
  }
  chestSpot(b, x, z, P + 1);
}

void buildWarehouse(MapBuild& b, int x, int z) {
  // Draws w, d, h; a further 0.5 draw per shelf comes later, so the total count depends on d.
  const int w = b.rng.integer(12, 18), d = b.rng.integer(8, 12), h = b.rng.integer(5, 6);
  const int R = x - w / 2, I = z - d / 2;
  const auto pad = levelPad(b, R, I, w, d);
  if (!pad) return;
  const int P = *pad;
  houseShell(b, R, P + 1, I, w, h, d, pal(b).roof, true);
  // Two opposite doorways at the site's x, both two tall from P + 2.
  openDoorway(b, x, P + 2, P + 3, I);
  openDoorway(b, x, P + 2, P + 3, I + d - 1);
  // Pillars on a 4-cell grid from R + 3 and I + 3, running from P + 2 to the roof's underside. The
  // skylight line is cut only in the columns that carry a pillar row.
  for (int px = R + 3; px <= R + w - 2; px += 4) {
    for (int pz = I + 3; pz <= I + d - 2; pz += 4)
      for (int y = P + 2; y <= P + h; ++y) b.put(px, y, pz, pal(b).wallAlt);
    for (int sz = I + 1; sz <= I + d - 2; sz += 2) b.put(px, P + 1 + h, sz, AIR);  // skylights
  }
  // A shelf every third z on the west wall; each draws once for a second block on top.
  for (int sz = I + 2; sz <= I + d - 2; sz += 3) {
    b.put(R + 1, P + 2, sz, pal(b).trim);
    if (b.rng.chance(0.5)) b.put(R + 1, P + 3, sz, pal(b).trim);
  }
  // Two containers sought from opposite inner corners; the second still fails if it lands within 2
  // of the first.
  chestSpot(b, R + 2, I + 2, P + 1);
  chestSpot(b, R + w - 3, I + d - 3, P + 1);
}

void buildOutpost(MapBuild& b, int x, int z) {
  const int w = b.rng.integer(7, 9), d = b.rng.integer(7, 9);
  // Fixed height: the upper storey, stair and hatch offsets below all assume 6.
  constexpr int h = 6;
  const int R = x - w / 2, I = z - d / 2;
  const auto pad = levelPad(b, R, I, w, d);
  if (!pad) return;
  const int P = *pad;
  const BuildPalette& p = pal(b);
  houseShell(b, R, P + 1, I, w, h, d, p.roof, false);
  cutDoor(b, R, P + 1, I, w, d, x, z);
  // Window pairs two tall in each storey: for i = 0 two cells in from the west and north corners,
  // for i = 1 two in from the east and south ones (w = 7 gives R + 2 and R + 5).
  for (const int storey : {P + 2, P + 5}) {
    for (int i = 0; i <= 1; ++i) {
      const int wx = R + 2 + i * (w - 4);
      const int wz = I + 2 + i * (d - 4);
      for (int y = storey; y <= storey + 1; ++y) {
        b.put(wx, y, I, AIR);
        b.put(wx, y, I + d - 1, AIR);
        b.put(R, y, wz, AIR);
        b.put(R + w - 1, y, wz, AIR);
      }
    }
  }
  // The upper floor at P + 4 starts at I + 4, leaving the northern strip open for the stair.
  for (int zz = I + 4; zz <= I + d - 2; ++zz)
    for (int xx = R + 1; xx <= R + w - 2; ++xx) b.put(xx, P + 4, zz, p.floor);
  // Each step is {dx, dy, dz} from (R, P, I): the stair climbs from (R + 2, P + 1, I + 1) to (R +
  // 3, P + 6, I + 5), the last step right under the hatch.
  constexpr std::array<std::array<int, 3>, 5> kStair = {{{2, 1, 1}, {2, 2, 2}, {2, 3, 3}, {3, 5, 4}, {3, 6, 5}}};
  for (const auto& s : kStair) b.put(R + s[0], P + s[1], I + s[2], p.floor);
  // The flat roof goes on top of the shell's own roof at P + 7; then a 2 × 2 hatch above the last
  // stair step is cleared.
  fillBox(b, R, P + 7, I, R + w - 1, P + 7, I + d - 1, p.roof);
  fillBox(b, R + 3, P + 7, I + 5, R + 4, P + 7, I + 6, AIR);  // the hatch
  ringAt(b, R, I, w, d, P + 8, p.trim);
  chestSpot(b, R + 1, I + 1, P + 1);
  // The second container is sought on the upper floor, whose standing layer is P + 5.
  chestSpot(b, R + w - 2, I + d - 2, P + 5);
}

void buildStiltHut(MapBuild& b, int x, int z) {
  int bed = -1;
  // The bed is the highest non-air, non-fluid cell from y = 46 down; water is passed over, so huts
  // stand over shallow seas.
  for (int y = kTopScan; y >= 0; --y) {
    const BlockId id = b.get(x, y, z);
    if (id != AIR && !isFluidBlock(id)) {
      bed = y;
      break;
    }
  }
  // Returns before any draw when no bed is found at y ≥ 2.
  if (bed < 2) return;
  // At least 3 above the bed and, when a sea exists, 3 above sea level. Bed 10 with sea level 14
  // gives a platform at 17.
  const int platform = std::max(bed + 3, (b.seaLevel > 0 ? b.seaLevel : bed) + 3);
  // Five posts (four corners and the centre) of the theme's tree block, from just above the bed to
  // just under the platform.
  for (const auto& [sx, sz] : std::array<std::array<int, 2>, 5>{{{-2, -2}, {2, -2}, {-2, 2}, {2, 2}, {0, 0}}})
    for (int y = bed + 1; y < platform; ++y) b.put(x + sx, y, z + sz, b.theme.treeBlock);
  const int R = x - 2, I = z - 2;
  fillBox(b, R, platform, I, R + 4, platform, I + 4, pal(b).floor);
  houseShell(b, R, platform + 1, I, 5, 3, 5, pal(b).roof, false);
  cutDoor(b, R, platform + 1, I, 5, 5, x, z);
  // A separate draw from the door's, so the stair side and the door side are independent.
  const HorizontalDir dir = kDirs[static_cast<std::size_t>(b.rng.integer(0, 3))];
  // Columns 3 to 6 cells out from the centre, filled from the bed up to platform − k: a stair
  // dropping one per step away from the hut.
  for (int k = 1; k <= 4; ++k) {
    const int cx = x + dir.dx * (2 + k), cz = z + dir.dz * (2 + k);
    for (int y = bed + 1; y <= platform - k; ++y) b.put(cx, y, cz, pal(b).floor);
  }
  chestSpot(b, x, z, platform + 1);
}

// ---- digging kinds ----

bool overlapsExcavation(const MapBuild& b, const ExcavationBox& box) {
  // True when any recorded box overlaps; the boxes are only ever added to, never removed.
  return std::any_of(b.excavations.begin(), b.excavations.end(),
                     [&](const ExcavationBox& e) { return e.overlaps(box); });
}

// A room's hollow concrete shell: floor at y - 1, ceiling at y + 4, the inside y..y + 3 cleared.
void concreteRoom(MapBuild& b, int x0, int z0, int w, int d, int y) {
  // Inclusive bounds: the shell occupies y − 1..y + 4 and x0..x0 + w − 1, leaving four air layers
  // inside.
  hollowBox(b, x0, y - 1, z0, x0 + w - 1, y + 4, z0 + d - 1, CONCRETE);
}

void buildUnderground(MapBuild& b, int x, int z) {
  // Draws w, d, then the depth, then the exit direction, all before the overlap check.
  const int w = b.rng.integer(9, 13), d = b.rng.integer(7, 10);
  const int R = clampStart(x - w / 2, w, b.sx), I = clampStart(z - d / 2, d, b.sz);
  const int g = b.groundAt(x, z);
  // The room floor is 7 to 10 below the site's ground, never below 3.
  const int P = std::max(3, g - b.rng.integer(7, 10));
  const int k = b.rng.integer(0, 3);
  ExcavationBox box{R, R + w - 1, I, I + d - 1};
  const int reach = g - P + 6;
  // Case k extends the box the way kDirs[k] points (0 → +x, 1 → −x, 2 → +z, 3 → −z). The reach
  // equals exitTunnel's step count, so the box also covers the corridor. Ground 30 and floor 22
  // give 14.
  switch (k) {
    case 0: box.x1 += reach; break;
    case 1: box.x0 -= reach; break;
    case 2: box.z1 += reach; break;
    default: box.z0 -= reach; break;
  }
  // A refused site writes nothing; the four draws are already spent.
  if (overlapsExcavation(b, box)) return;
  b.excavations.push_back(box);

  concreteRoom(b, R, I, w, d, P);
  for (int y = P + 1; y <= P + 2; ++y) {
    b.put(R + 2, y, I + 2, CONCRETE);
    b.put(R + w - 3, y, I + d - 3, CONCRETE);
  }
  // Placed at the site column, which need not be the room's centre once clamping moved the room.
  b.put(x, P + 2, z, METAL);
  b.put(x + 1, P + 2, z, PLANK);
  // The pocket is reserved before the containers are sought, so chestSpot skips that column and
  // the standing room stays clear.
  standingPocket(b, R, I, w, d, P);
  chestSpot(b, R + 2, I + 2, P);
  chestSpot(b, R + w - 3, I + d - 3, P);

  // The second room's draws come only on this 0.55 draw's success: w2, d2, side, z offset, depth.
  if (b.rng.chance(0.55)) {
    const int w2 = b.rng.integer(6, 9), d2 = b.rng.integer(5, 7);
    const bool east = b.rng.chance(0.5);
    // A 3-cell gap on the chosen side; the second room's floor lies 0 to 2 deeper, never below 3.
    const int R2 = east ? R + w + 3 : R - w2 - 3;
    const int I2 = I + b.rng.integer(-2, 2);
    const int P2 = std::max(3, P - b.rng.integer(0, 2));
    concreteRoom(b, R2, I2, w2, d2, P2);
    const int west = std::min(R, R2), eastEnd = std::max(R + w - 1, R2 + w2 - 1);
    for (int cx = west; cx <= eastEnd; ++cx) {
      // Each corridor column draws once, so the number of draws grows with the combined span.
      const int from = b.rng.integer(-1, 1);
      // Cleared first so the strip stays as the corridor's floor whatever the rooms' heights.
      fillBox(b, cx, P2 - 1, z - 1, cx, P2 + 1, z + 1, AIR);
      for (int cz = z + from; cz <= z + 1; ++cz) b.put(cx, P - 2, cz, CONCRETE);
    }
    standingPocket(b, R2, I2, w2, d2, P2);
    chestSpot(b, R2 + 2, I2 + 2, P2);
    // The second room is recorded only after it is built, one cell past its footprint on every
    // side; it was not checked against earlier boxes.
    b.excavations.push_back({R2 - 1, R2 + w2, I2 - 1, I2 + d2});
  }
  // The exit leaves the site the way k chose, matching the extended box.
  exitTunnel(b, x, z, P, g, kDirs[static_cast<std::size_t>(k)].dx, kDirs[static_cast<std::size_t>(k)].dz);
}

void buildMineshaft(MapBuild& b, int x, int z) {
  const int g = b.groundAt(x, z);
  // Returns before any draw when the ground is under 6.
  if (g < 6) return;
  const int C = std::max(3, g - b.rng.integer(8, 12));
  // The reserved square grows with the depth: ground 30 and chamber 20 give half 32, a box 65
  // wide. It is recorded before levelPad runs, so even a refused pad keeps the box.
  const int half = g - C + 22;
  const ExcavationBox box{x - half, x + half, z - half, z + half};
  if (overlapsExcavation(b, box)) return;
  b.excavations.push_back(box);
  const auto pad = levelPad(b, x - 2, z - 2, 5, 5);
  if (!pad) return;
  const int P = *pad;
  const BuildPalette& p = pal(b);
  // Headframe.
  for (const int lx : {x - 2, x + 2})
    for (const int lz : {z - 2, z + 2})
      for (int y = P + 1; y <= P + 4; ++y) b.put(lx, y, lz, p.trim);
  for (int bx = x - 2; bx <= x + 2; ++bx) {
    b.put(bx, P + 5, z - 2, p.trim);
    b.put(bx, P + 5, z + 2, p.trim);
  }
  b.put(x, P + 4, z, METAL);
  // Shaft.
  fillBox(b, x - 1, C - 1, z - 1, x + 1, P + 1, z + 1, AIR);
  fillBox(b, x - 2, C - 1, z - 2, x + 2, C - 1, z + 2, CONCRETE);
  // Corner posts inside the 3 × 3 shaft leave a plus-shaped opening down its length.
  for (const int cx : {x - 1, x + 1})
    for (const int cz : {z - 1, z + 1})
      for (int y = C; y <= P; ++y) b.put(cx, y, cz, p.wallAlt);
  // Bottom room.
  const int w = b.rng.integer(7, 10), d = b.rng.integer(5, 8);
  const int R = clampStart(x - w / 2, w, b.sx), I = clampStart(z - d / 2, d, b.sz);
  // The room's shell sits one outside its clamped footprint, between C − 1 and C + 4.
  hollowBox(b, R - 1, C - 1, I - 1, R + w, C + 4, I + d, p.wallAlt);
  // Cleared again so the shaft opens into the room even where clamping moved the room's shell
  // across it; this also removes the lower part of the posts.
  fillBox(b, x - 1, C, z - 1, x + 1, C + 3, z + 1, AIR);
  chestSpot(b, R + 2, I + 2, C);
  chestSpot(b, R + w - 3, I + d - 3, C);
  standingPocket(b, R, I, w, d, C);
  // The room's box is recorded without an overlap check.
  b.excavations.push_back({R - 1, R + w, I - 1, I + d});
  // Drawn after the room; the tunnel starts at the shaft and climbs from the chamber floor.
  const HorizontalDir dir = kDirs[static_cast<std::size_t>(b.rng.integer(0, 3))];
  exitTunnel(b, x, z, C, g, dir.dx, dir.dz);
}

// ---- open-air kinds ----

void buildBunker(MapBuild& b, int x, int z) {
  const int w = b.rng.integer(6, 9), d = b.rng.integer(5, 7);
  const int R = x - w / 2, I = z - d / 2;
  // The pad is w + 2 by d + 2 starting at (R, I), so its extra cells lie on the east and south
  // sides only.
  const auto pad = levelPad(b, R, I, w + 2, d + 2);
  if (!pad) return;
  const int P = *pad;
  // With y0 = P + 1 and y1 = P + 3, only layer P + 2 is hollow inside; P + 1 becomes a wallAlt
  // floor.
  hollowBox(b, R, P + 1, I, R + w - 1, P + 3, I + d - 1, pal(b).wallAlt);
  // The two side openings are at the middle z, two tall from P + 1; the slits below go in the
  // front and back walls at P + 2.
  const int mz = I + d / 2;
  for (const int wx : {R, R + w - 1})
    for (int y = P + 1; y <= P + 2; ++y) b.put(wx, y, mz, AIR);
  for (const int sx : {R + 1, R + w - 2}) {
    b.put(sx, P + 2, I, AIR);
    b.put(sx, P + 2, I + d - 1, AIR);
  }
  // The roof overhangs the shell by one on every side.
  fillBox(b, R - 1, P + 4, I - 1, R + w, P + 4, I + d, pal(b).roof);
  chestSpot(b, x, z, P + 1);
}

void buildCrateWall(MapBuild& b, int x, int z) {
  if (b.groundAt(x, z) < kMinGround) return;
  // Draws length and direction, then one height draw per column.
  const int length = b.rng.integer(4, 8);
  const bool alongX = b.rng.chance(0.5);
  for (int k = 0; k < length; ++k) {
    const int cx = alongX ? x + k : x, cz = alongX ? z : z + k;
    const int g = b.groundAt(cx, cz);
    const int n = b.rng.integer(1, 3);
    // Each column is stacked 1 to 3 high on its own ground, so the wall follows the terrain.
    for (int y = g + 1; y <= g + n; ++y) b.put(cx, y, cz, PLANK);
  }
}

void buildRamp(MapBuild& b, int x, int z) {
  const int g = b.groundAt(x, z);
  if (g < kMinGround) return;
  const int length = b.rng.integer(4, 6);
  const std::vector<HorizontalDir> dirs(kDirs.begin(), kDirs.end());
  // Picks from a copy of kDirs with the generator's pick.
  const HorizontalDir dir = *b.rng.pick(dirs);
  // The site's own column is the first, lowest step.
  for (int k = 0; k < length; ++k)
    for (int y = g + 1; y <= g + k + 1; ++y) b.put(x + dir.dx * k, y, z + dir.dz * k, STONE);
}

void buildRuins(MapBuild& b, int x, int z) {
  if (b.groundAt(x, z) < kMinGround) return;
  const std::vector<BlockId> materials = {pal(b).wall, pal(b).wallAlt, pal(b).trim};
  // One material for every piece and rubble block of this ruin.
  const BlockId m = *b.rng.pick(materials);
  const int pieces = b.rng.integer(2, 4);
  for (int i = 0; i < pieces; ++i) {
    // Per piece the draws are direction, length, x offset, z offset, height; each cell then draws
    // once more.
    const bool alongX = b.rng.chance(0.5);
    const int length = b.rng.integer(3, 6);
    const int px = x + b.rng.integer(-4, 4);
    const int pz = z + b.rng.integer(-4, 4);
    const int height = b.rng.integer(1, 3);
    for (int k = 0; k < length; ++k) {
      const int cx = alongX ? px + k : px, cz = alongX ? pz : pz + k;
      // A 0.4 draw lowers the cell by one, but never below one block, so height 1 stays 1.
      const int n = std::max(1, b.rng.chance(0.4) ? height - 1 : height);
      const int g = b.groundAt(cx, cz);
      for (int y = g + 1; y <= g + n; ++y) b.put(cx, y, cz, m);
    }
  }
  // Eight rubble blocks always draw their offsets; only columns with ground above 2 get one.
  for (int i = 0; i < 8; ++i) {
    const int rx = x + b.rng.integer(-5, 5);
    const int rz = z + b.rng.integer(-5, 5);
    const int g = b.groundAt(rx, rz);
    if (g > 2) b.put(rx, g + 1, rz, m);
  }
}

void buildCamp(MapBuild& b, int x, int z) {
  if (b.groundAt(x, z) < kMinGround) return;
  const int tents = b.rng.integer(2, 3);
  for (int t = 0; t < tents; ++t) {
    const int tx = x + b.rng.integer(-5, 5);
    const int tz = z + b.rng.integer(-5, 5);
    const int g = b.groundAt(tx, tz);
    // Each tent is 3 wide along x and 4 deep along z around (tx, tz), on the ground at its site.
    const int R = tx - 1, I = tz - 2;
    // Walls and a roof on the ground, the inside two tall.
    for (int y = g + 1; y <= g + 3; ++y)
      for (int cz = I; cz <= I + 3; ++cz)
        for (int cx = R; cx <= R + 2; ++cx) {
          // The top layer is all roof and the outer columns are walls, leaving a 1 × 2 inside two
          // tall.
          const bool shell = y == g + 3 || cx == R || cx == R + 2 || cz == I || cz == I + 3;
          b.put(cx, y, cz, shell ? PLANK : AIR);
        }
    // The doorway goes through the north wall at the tent's middle x and is reserved.
    openDoorway(b, tx, g + 1, g + 2, I);
    // Only the first tent seeks a container.
    if (t == 0) chestSpot(b, tx, tz, g + 1);
  }
  for (int dx = -2; dx <= 2; ++dx) {
    for (int dz = -2; dz <= 2; ++dz) {
      // Keeps the plus shape: 5 cells along x and 5 along z through the centre, 9 in all.
      if (dx != 0 && dz != 0) continue;  // the centre row and column of the pit
      const int cx = x + dx, cz = z + dz;
      const int g = b.groundAt(cx, cz);
      if (dx == 0 && dz == 0) {
        // The centre replaces its ground cell with lava and clears above it; the arms get stone on
        // top of their ground.
        b.put(cx, g, cz, LAVA);
        b.put(cx, g + 1, cz, AIR);
      } else {
        b.put(cx, g + 1, cz, STONE);
      }
    }
  }
}

void buildWatchtower(MapBuild& b, int x, int z) {
  const int g = b.groundAt(x, z);
  if (g < kMinGround) return;
  // The deck is 5 to 8 above the site's ground.
  const int D = g + b.rng.integer(5, 8);
  const BuildPalette& p = pal(b);
  for (const int lx : {x - 2, x + 2})
    for (const int lz : {z - 2, z + 2})
      for (int y = b.groundAt(lx, lz) + 1; y <= D - 1; ++y) b.put(lx, y, lz, p.trim);
  fillBox(b, x - 2, D, z - 2, x + 2, D, z + 2, p.floor);
  for (int cx = x - 2; cx <= x + 2; ++cx) {
    b.put(cx, D + 1, z - 2, p.trim);
    b.put(cx, D + 1, z + 2, p.trim);
  }
  // The side rails leave the middle cell open, making the gaps on the west and east sides.
  for (int cz = z - 1; cz <= z + 1; ++cz) {
    if (cz == z) continue;  // the gaps in the side rails
    b.put(x - 2, D + 1, cz, p.trim);
    b.put(x + 2, D + 1, cz, p.trim);
  }
  // A roof ring only, with no posts below it.
  ringAt(b, x - 2, z - 2, 5, 5, D + 3, p.roof);
  // A climbing column on the north side: a trim backing at z − 3 every layer, and in front of it a
  // block alternating between x − 1 and x with the other cell cleared.
  for (int y = g + 1; y <= D; ++y) {
    b.put(x - 1, y, z - 3, p.trim);
    const bool even = (y - g - 1) % 2 == 0;
    b.put(even ? x - 1 : x, y, z - 2, p.floor);
    b.put(even ? x : x - 1, y, z - 2, AIR);
  }
  chestSpot(b, x, z, D + 1);
}

void buildPyramid(MapBuild& b, int x, int z) {
  // Forces an odd size so the pyramid has a centre column: an even draw becomes the next odd value
  // (12 gives 13).
  const int s = b.rng.integer(9, 15) | 1;
  const int R = x - s / 2, I = z - s / 2;
  // The pad is one wider than the base on every side.
  const auto pad = levelPad(b, R - 1, I - 1, s + 2, s + 2);
  if (!pad) return;
  const int P = *pad;
  const int steps = std::max(3, static_cast<int>(jsRound(s / 2.0)));
  const BlockId m = b.rng.chance(0.5) ? SAND : CONCRETE;
  // Tier i is two layers tall and inset i on every side; the loop also stops once the inset would
  // leave no width.
  for (int i = 0; i < steps && s - 2 * i > 0; ++i)
    fillBox(b, R + i, P + 1 + 2 * i, I + i, R + s - 1 - i, P + 2 + 2 * i, I + s - 1 - i, m);
  // The room is cut two inside the base, three layers tall from P + 2, through the lowest tiers.
  fillBox(b, R + 2, P + 2, I + 2, R + s - 3, P + 4, I + s - 3, AIR);
  // Through both outer layers of the east face into the room.
  for (const int dx : {R + s - 1, R + s - 2}) openDoorway(b, dx, P + 2, P + 3, z);
  // A two-high metal column in the room's centre.
  b.put(x, P + 2, z, METAL);
  b.put(x, P + 3, z, METAL);
  chestSpot(b, R + 3, I + 3, P + 2);
  chestSpot(b, R + s - 4, I + s - 4, P + 2);
}

void buildMonument(MapBuild& b, int x, int z) {
  const auto pad = levelPad(b, x - 3, z - 3, 7, 7);
  if (!pad) return;
  const int P = *pad;
  fillBox(b, x - 3, P + 1, z - 3, x + 3, P + 1, z + 3, CONCRETE);
  // The height is drawn after the pad, so a refused pad uses no draw.
  const int h = b.rng.integer(6, 11);
  for (int i = 0; i < h; ++i) {
    const int y = P + 2 + i;
    // The column is 3 × 3 except its top two layers, which are single; metal caps it just above.
    if (i >= h - 2) b.put(x, y, z, BRICK);
    else fillBox(b, x - 1, y, z - 1, x + 1, y, z + 1, BRICK);
  }
  b.put(x, P + 2 + h, z, METAL);
  // Plank posts two tall at the four corners of the base.
  for (const int cx : {x - 3, x + 3})
    for (const int cz : {z - 3, z + 3})
      for (int y = P + 2; y <= P + 3; ++y) b.put(cx, y, cz, PLANK);
}

void buildBridge(MapBuild& b, int x, int z) {
  // Four draws (length, direction, deck, sign) come before any check, so refused sites still use
  // them.
  const int length = b.rng.integer(9, 16);
  const bool alongX = b.rng.chance(0.5);
  const BlockId deck = b.rng.chance(0.5) ? PLANK : CONCRETE;
  const int step = b.rng.chance(0.5) ? 1 : -1;
  const int g = b.groundAt(x, z);
  // With a sea the deck stands at least 2 above sea level, else one above the site's ground.
  const int deckY = b.hasSea() ? std::max(b.seaLevel + 2, g + 1) : g + 1;
  const auto column = [&](int k) {
    // A HorizontalDir carries the column's x and z here.
    return alongX ? HorizontalDir{x + step * k, z} : HorizontalDir{x, z + step * k};
  };
  int wet = 0;
  for (int k = 0; k < length; ++k) {
    const HorizontalDir c = column(k);
    if (b.hasSea() && b.groundAt(c.dx, c.dz) < b.seaLevel) ++wet;
  }
  // Needs enough columns under sea level: length 9 needs 2, length 16 needs 4. Without a sea no
  // column counts as wet and nothing is built.
  if (wet < std::max(2, length / 4)) return;
  for (int k = 0; k < length; ++k) {
    const HorizontalDir c = column(k);
    // The second deck cell is offset across the direction of travel, making the deck two wide.
    const int ox = alongX ? 0 : 1, oz = alongX ? 1 : 0;  // the deck's second cell
    b.put(c.dx, deckY, c.dz, deck);
    b.put(c.dx + ox, deckY, c.dz + oz, deck);
    // Every fourth column (k = 0, 4, 8, ...) gets wooden posts and a stone pier down to the first
    // non-air cell or y = 3.
    if (k % 4 != 0) continue;
    b.put(c.dx, deckY + 1, c.dz, WOOD);
    b.put(c.dx + ox, deckY + 1, c.dz + oz, WOOD);
    for (int y = deckY - 1; y >= 3 && b.get(c.dx, y, c.dz) == AIR; --y) b.put(c.dx, y, c.dz, STONE);
  }
}

void buildSpruce(MapBuild& b, int x, int z) {
  const int g = b.groundAt(x, z);
  if (g < kMinGround) return;
  // The trunk is the theme's tree block, 7 to 11 tall.
  const int trunk = b.rng.integer(7, 11);
  for (int y = g + 1; y <= g + trunk; ++y) b.put(x, y, z, b.theme.treeBlock);
  const int top = g + trunk;
  std::vector<CellPos> leaves;
  // From the top layer (radius 1) down to trunk layer 2, the radius alternating 1, 2, 1, 2...
  for (int y = top, i = 0; y >= g + 3; --y, ++i) {
    const int r = i % 2 == 0 ? 1 : 2;
    for (int dx = -r; dx <= r; ++dx) {
      for (int dz = -r; dz <= r; ++dz) {
        if (dx == 0 && dz == 0) continue;
        // The 0.7 draw is made only for corner cells, so the number of draws varies with r and
        // with which cells are reached.
        if (std::abs(dx) == r && std::abs(dz) == r && b.rng.chance(0.7)) continue;
        // Only air cells take leaves, and only leaves the write accepted are listed for snow.
        if (b.get(x + dx, y, z + dz) != AIR) continue;
        if (b.put(x + dx, y, z + dz, b.theme.leafBlock)) leaves.push_back({x + dx, y, z + dz});
      }
    }
  }
  // Snow is placed after all layers, so a leaf covered by a higher leaf gets none.
  if (b.theme.precip == Precip::Snow) {
    for (const CellPos& l : leaves)
      if (b.get(l.x, l.y + 1, l.z) == AIR) b.put(l.x, l.y + 1, l.z, SNOW);
  }
  if (b.theme.vines) {
    for (int strand = 0; strand < 2; ++strand) {
      const int vx = x + b.rng.integer(-2, 2), vz = z + b.rng.integer(-2, 2);
      // The bound is drawn again before every step. Steps 0 and 1 always pass (every draw is at
      // least 2), step 2 passes on a draw of 3 or 4, step 3 only on 4, so a strand is 2 to 4 long
      // unless a non-air cell stops it first.
      for (int s = 0; s < b.rng.integer(2, 4); ++s) {
        const int y = top - 1 - s;
        if (b.get(vx, y, vz) != AIR) break;
        b.put(vx, y, vz, VINE);
      }
    }
  }
}

void buildIceSpike(MapBuild& b, int x, int z) {
  if (b.groundAt(x, z) < kMinGround) return;
  // Each spike draws its offsets, and a height only once its ground passes the check.
  const int spikes = b.rng.integer(3, 6);
  for (int i = 0; i < spikes; ++i) {
    const int sx = x + b.rng.integer(-4, 4), sz = z + b.rng.integer(-4, 4);
    const int g = b.groundAt(sx, sz);
    if (g < kMinGround) continue;
    const int h = b.rng.integer(4, 9);
    for (int j = 0; j < h; ++j) {
      // The lower layers are 3 × 3 and the top two single cells, tapering the spike.
      if (j >= h - 2) b.put(sx, g + 1 + j, sz, ICE);
      else fillBox(b, sx - 1, g + 1 + j, sz - 1, sx + 1, g + 1 + j, sz + 1, ICE);
    }
  }
}

void buildBigMushroom(MapBuild& b, int x, int z) {
  if (b.groundAt(x, z) < kMinGround) return;
  const int count = b.rng.integer(1, 2);
  for (int i = 0; i < count; ++i) {
    int mx = x, mz = z;
    // The first mushroom stands on the site itself; only the second draws an offset.
    if (i > 0) {
      mx = x + b.rng.integer(-5, 5);
      mz = z + b.rng.integer(-5, 5);
    }
    const int g = b.groundAt(mx, mz);
    if (g < kMinGround) continue;
    const int stem = b.rng.integer(4, 7);
    for (int y = g + 1; y <= g + stem; ++y) b.put(mx, y, mz, MUSHROOM_STEM);
    const int capY = g + stem + 1;
    // The lower cap is 5 × 5 without its four corners, one above the stem's top; the upper cap is
    // 3 × 3.
    for (int dx = -2; dx <= 2; ++dx)
      for (int dz = -2; dz <= 2; ++dz)
        if (std::abs(dx) != 2 || std::abs(dz) != 2) b.put(mx + dx, capY, mz + dz, MUSHROOM_CAP);
    fillBox(b, mx - 1, capY + 1, mz - 1, mx + 1, capY + 1, mz + 1, MUSHROOM_CAP);
    // Three strands from the cap's rim (the east side stays clear for the container).
    for (const auto& [vx, vz] : std::array<std::array<int, 2>, 3>{{{-2, 0}, {0, -2}, {0, 2}}})
      for (int y = capY - 1; y >= capY - 2 && b.get(mx + vx, y, mz + vz) == AIR; --y) b.put(mx + vx, y, mz + vz, VINE);
    // Only the first mushroom seeks a container, from the east rim's column on its own ground.
    if (i == 0) chestSpot(b, mx + 2, mz, b.groundAt(mx + 2, mz) + 1);
  }
}

void buildTreeHouse(MapBuild& b, int x, int z) {
  // No ground check here, unlike most open-air kinds.
  const int g = b.groundAt(x, z);
  const int trunk = b.rng.integer(7, 9);
  const int top = g + trunk;  // the platform's layer
  const BuildPalette& p = pal(b);
  // The trunk runs three above the platform, up to the canopy layer.
  for (int y = g + 1; y <= top + 3; ++y) b.put(x, y, z, b.theme.treeBlock);
  for (int dx = -2; dx <= 2; ++dx)
    for (int dz = -2; dz <= 2; ++dz)
      if (dx != 0 || dz != 0) b.put(x + dx, top, z + dz, p.floor);
  for (int dx = -2; dx <= 2; ++dx)
    for (int dz = -2; dz <= 2; ++dz) {
      // The railing rings the platform one up, leaving a gap at (x, z − 2) on the north side.
      if (std::max(std::abs(dx), std::abs(dz)) != 2 || (dx == 0 && dz == -2)) continue;
      b.put(x + dx, top + 1, z + dz, p.trim);
    }
  // The canopy is a disc with dx² + dz² ≤ 10: offsets such as (3, 1) are in, (3, 2) at 13 is out.
  // Only air cells take leaves, so the trunk stays.
  for (int dx = -3; dx <= 3; ++dx)
    for (int dz = -3; dz <= 3; ++dz)
      if (dx * dx + dz * dz <= 10 && b.get(x + dx, top + 3, z + dz) == AIR)
        b.put(x + dx, top + 3, z + dz, b.theme.leafBlock);
  // Climbing blocks alternate between x + 1 and x − 1 from the ground to just below the platform.
  for (int y = g + 1; y < top; ++y) b.put((y - g - 1) % 2 == 0 ? x + 1 : x - 1, y, z, p.floor);
  chestSpot(b, x, z, top + 1);
}

void buildTerrace(MapBuild& b, int x, int z) {
  const int g = b.groundAt(x, z);
  if (g < kMinGround) return;
  const int tiers = b.rng.integer(3, 5);
  const HorizontalDir dir = kDirs[static_cast<std::size_t>(b.rng.integer(0, 3))];
  // The across axis is the one the direction does not move along, so each row is 9 cells wide
  // across travel.
  const int ax = dir.dz != 0 ? 1 : 0, az = dir.dx != 0 ? 1 : 0;  // across the direction
  for (int k = 0; k < tiers; ++k) {
    const int h = g + k;
    for (int row = 0; row < 3; ++row) {
      // Tier k has three rows: its first row is 1 + 3k out from the site (k = 1 gives rows 4, 5,
      // 6), at height g + k.
      const int out = 1 + 3 * k + row;
      for (int o = -4; o <= 4; ++o) {
        const int cx = x + dir.dx * out + ax * o, cz = z + dir.dz * out + az * o;
        const int cg = b.groundAt(cx, cz);
        for (int y = cg + 1; y <= h; ++y) b.put(cx, y, cz, b.theme.sub);
        for (int y = h + 1; y <= cg; ++y) b.put(cx, y, cz, AIR);
        // The first row of each tier gets terracotta; in the others even cross offsets get dirt
        // and odd ones the theme's surface.
        const BlockId top = row == 0 ? TERRACOTTA : (o % 2 == 0 ? DIRT : b.theme.surface);
        b.put(cx, h, cz, top);
        // The 0.5 draw is made only for dirt cells with air above.
        if (top == DIRT && b.get(cx, h + 1, cz) == AIR && b.rng.chance(0.5)) b.put(cx, h + 1, cz, LEAVES);
      }
    }
  }
  // Three out along the direction is tier 0's last row at height g, so the container would stand
  // at g + 1.
  chestSpot(b, x + dir.dx * 3, z + dir.dz * 3, g + 1);
}

void buildFarm(MapBuild& b, int x, int z) {
  const int w = b.rng.integer(8, 12), d = b.rng.integer(8, 12);
  const int R = x - w / 2, I = z - d / 2;
  // The pad is one wider than the fence on every side.
  const auto pad = levelPad(b, R - 1, I - 1, w + 2, d + 2);
  if (!pad) return;
  const int P = *pad;
  ringAt(b, R, I, w, d, P + 1, pal(b).trim);
  const int mid = R + w / 2;
  // The gate is the north fence cell at the middle x, with the cell inside it cleared too.
  b.put(mid, P + 1, I, AIR);  // the gate
  b.put(mid, P + 1, I + 1, AIR);
  for (int cz = I + 1; cz <= I + d - 2; ++cz) {
    for (int cx = R + 1; cx <= R + w - 2; ++cx) {
      // The middle x becomes a water channel through the inside.
      if (cx == mid) {
        b.put(cx, P, cz, WATER);
        b.put(cx, P + 1, cz, AIR);
        continue;
      }
      // Rows alternate from the first inside row (odd, sub) onward; dirt rows draw 0.55 per cell
      // with air above for a leaf crop.
      const bool dirt = (cz - I) % 2 == 0;
      b.put(cx, P, cz, dirt ? DIRT : b.theme.sub);
      if (dirt && b.get(cx, P + 1, cz) == AIR && b.rng.chance(0.55)) b.put(cx, P + 1, cz, LEAVES);
    }
  }
  chestSpot(b, R + 1, I + 1, P + 1);
}

void buildWell(MapBuild& b, int x, int z) {
  // No draws are made here, which buildVillage relies on when building the well early.
  const auto pad = levelPad(b, x - 3, z - 3, 7, 7);
  if (!pad) return;
  const int P = *pad;
  const BuildPalette& p = pal(b);
  // A 7 × 7 path apron at pad level, a 3 × 3 stone curb and water in the centre with air above it.
  fillBox(b, x - 3, P, z - 3, x + 3, P, z + 3, PATH);
  fillBox(b, x - 1, P, z - 1, x + 1, P, z + 1, STONE);
  b.put(x, P, z, WATER);
  b.put(x, P + 1, z, AIR);
  for (const int cx : {x - 1, x + 1})
    for (const int cz : {z - 1, z + 1})
      for (int y = P + 1; y <= P + 2; ++y) b.put(cx, y, cz, p.trim);
  fillBox(b, x - 1, P + 3, z - 1, x + 1, P + 3, z + 1, p.roof);
  // The lamp post sits on its column's ground, three east of the centre.
  const int lg = b.groundAt(x + 3, z);
  b.put(x + 3, lg + 1, z, p.trim);
  placeTorch(b, x + 3, lg + 2, z);
  chestSpot(b, x - 2, z + 2, P + 1);
}

void buildLantern(MapBuild& b, int x, int z) {
  // Two draws only; the posts themselves draw nothing.
  const int posts = b.rng.integer(3, 5);
  const HorizontalDir dir = kDirs[static_cast<std::size_t>(b.rng.integer(0, 3))];
  for (int i = 0; i < posts; ++i) {
    // Posts 6 apart from the site; a post whose ground is under 3 is skipped, the rest keep their
    // spacing.
    const int px = x + dir.dx * 6 * i, pz = z + dir.dz * 6 * i;
    const int g = b.groundAt(px, pz);
    if (g < kMinGround) continue;
    for (int y = g + 1; y <= g + 3; ++y) b.put(px, y, pz, pal(b).trim);
    placeTorch(b, px, g + 4, pz);
  }
}

void buildCourtyard(MapBuild& b, int x, int z) {
  const int w = b.rng.integer(9, 13), d = b.rng.integer(9, 13);
  const int R = x - w / 2, I = z - d / 2;
  const auto pad = levelPad(b, R - 1, I - 1, w + 2, d + 2);
  if (!pad) return;
  const int P = *pad;
  const BuildPalette& p = pal(b);
  const int wallH = b.rng.integer(2, 3);
  // Two or three layers of the perimeter, alternating material by wallLayer's rule.
  for (int i = 0; i < wallH; ++i) ringAt(b, R, I, w, d, P + 1 + i, wallLayer(b, i));
  const int side = b.rng.integer(0, 3);  // 0 north, 1 south, 2 west, 3 east
  const int sideLen = side <= 1 ? w : d;
  // The gate's offset along the chosen side: w = 9 gives 1..6, so its two cells end by R + 7,
  // inside the corner at R + 8.
  const int off = b.rng.integer(1, std::max(1, sideLen - 3));
  for (int j = 0; j < 2; ++j) {
    switch (side) {
      case 0: openDoorway(b, R + off + j, P + 1, P + 2, I); break;
      case 1: openDoorway(b, R + off + j, P + 1, P + 2, I + d - 1); break;
      case 2: openDoorway(b, R, P + 1, P + 2, I + off + j); break;
      default: openDoorway(b, R + w - 1, P + 1, P + 2, I + off + j); break;
    }
  }
  for (int cx = R + 2; cx <= R + w - 2; cx += 3) {
    for (int cz = I + 2; cz <= I + d - 2; cz += 3) {
      // Each grid cell draws its 0.45 skip first, and a height only if it stays.
      if (b.rng.chance(0.45)) continue;
      const int n = b.rng.integer(1, 2);
      for (int y = P + 1; y <= P + n; ++y) b.put(cx, y, cz, p.wallAlt);
    }
  }
  const bool westCorner = b.rng.chance(0.5);
  const bool northCorner = b.rng.chance(0.5);
  // A 3 × 3 platform one cell in from the corner the two draws chose; the east choice R + w − 4
  // puts its last cell beside the east wall.
  const int px = westCorner ? R + 1 : R + w - 4, pz = northCorner ? I + 1 : I + d - 4;
  fillBox(b, px, P + 2, pz, px + 2, P + 2, pz + 2, p.floor);
  // The rail faces the yard across z; the step stands beside the platform's yard side across x.
  const int railZ = northCorner ? pz + 2 : pz;
  for (int cx = px; cx <= px + 2; ++cx) b.put(cx, P + 3, railZ, p.trim);
  b.put(westCorner ? px + 3 : px - 1, P + 1, pz + 1, p.wall);
  // Reserving the platform's layer keeps later writes from replacing it.
  for (int cz = pz; cz <= pz + 2; ++cz)
    for (int cx = px; cx <= px + 2; ++cx) b.reserve(cx, P + 2, cz);
  chestSpot(b, x, z, P + 1);
  // The second container is sought on the platform, whose top is at P + 2.
  chestSpot(b, px + 1, pz + 1, P + 3);
}

struct KindBuilder {
  std::string_view kind;
  void (*build)(MapBuild&, int, int);
};

// buildStructure searches this by name; the kind strings are what themes and the village pass in.
constexpr std::array<KindBuilder, 27> kBuilders = {{
    {"house", buildHouse},         {"shack", buildShack},
    {"cabin", buildCabin},         {"tower", buildTower},
    {"warehouse", buildWarehouse}, {"outpost", buildOutpost},
    {"stiltHut", buildStiltHut},   {"underground", buildUnderground},
    {"mineshaft", buildMineshaft}, {"bunker", buildBunker},
    {"crateWall", buildCrateWall}, {"ramp", buildRamp},
    {"ruins", buildRuins},         {"camp", buildCamp},
    {"watchtower", buildWatchtower}, {"pyramid", buildPyramid},
    {"monument", buildMonument},   {"bridge", buildBridge},
    {"spruce", buildSpruce},       {"iceSpike", buildIceSpike},
    {"bigMushroom", buildBigMushroom}, {"treeHouse", buildTreeHouse},
    {"terrace", buildTerrace},     {"farm", buildFarm},
    {"well", buildWell},           {"lantern", buildLantern},
    {"courtyard", buildCourtyard},
}};

// ---- the village ----

// Levels the town circle to the upper median of its ground; returns that height.
int levelTown(MapBuild& b, int cx, int cz, int r) {
  struct Column {
    int x, z, g;
  };
  std::vector<Column> cols;
  // Compared as long long so the squared distance cannot overflow.
  const long long reach2 = static_cast<long long>(r + 2) * (r + 2);
  for (int z = cz - r - 2; z <= cz + r + 2; ++z) {
    for (int x = cx - r - 2; x <= cx + r + 2; ++x) {
      // Columns within 5 of the map edge are left out of the town entirely.
      if (x < 5 || x > b.sx - 6 || z < 5 || z > b.sz - 6) continue;
      const long long dx = x - cx, dz = z - cz;
      if (dx * dx + dz * dz > reach2) continue;
      cols.push_back({x, z, b.groundAt(x, z)});
    }
  }
  // With no column in range nothing is written or marked, and the site's ground, at least 1, is
  // returned.
  if (cols.empty()) return std::max(1, b.groundAt(cx, cz));
  std::vector<int> heights;
  heights.reserve(cols.size());
  for (const Column& c : cols) heights.push_back(c.g);
  std::sort(heights.begin(), heights.end());
  // The upper median again: with 4 heights the higher middle one.
  const int t = heights[heights.size() / 2];
  const auto write = [&](int x, int y, int z, BlockId id) {
    // Diamond cells are never overwritten by the levelling.
    if (b.get(x, y, z) != DIAMOND) b.put(x, y, z, id);
  };
  for (const Column& c : cols) {
    // Every column in the circle is marked, whether it was raised, cut or unchanged.
    b.markVillageColumn(c.x, c.z);
    for (int y = c.g + 1; y <= t; ++y) write(c.x, y, c.z, b.theme.sub);
    // Cuts reach one above the column's old ground, then 10 cells of headroom are cleared above
    // the town height.
    for (int y = t + 1; y <= c.g + 1; ++y) write(c.x, y, c.z, AIR);
    for (int y = t + 1; y <= t + 10; ++y) write(c.x, y, c.z, AIR);
    // Finds the first diamond at or above the town height in this column. It is moved to t − 1
    // only when that cell is non-air, non-diamond, non-fluid and the cell under it is non-air and
    // non-fluid, and the write is accepted; otherwise it stays. Only the first diamond per column
    // is considered.
    for (int y = t; y < b.sy; ++y) {
      if (b.get(c.x, y, c.z) != DIAMOND) continue;
      const BlockId below = b.get(c.x, t - 1, c.z), under = b.get(c.x, t - 2, c.z);
      if (below != AIR && below != DIAMOND && !isFluidBlock(below) && under != AIR && !isFluidBlock(under) &&
          b.put(c.x, t - 1, c.z, DIAMOND))
        b.put(c.x, y, c.z, AIR);
      break;
    }
  }
  return t;
}

void paveColumn(MapBuild& b, int x, int z) {
  // Columns within 6 of the map edge are not paved.
  if (x < 6 || x > b.sx - 7 || z < 6 || z > b.sz - 7) return;
  const int g = b.groundAt(x, z);
  if (g < kMinGround) return;
  b.put(x, g, z, PATH);
  // Three cells above the path are cleared except diamonds, and the path's column from g − 1 to g
  // + 3 is reserved so later builders leave the street open.
  for (int y = g + 1; y <= g + 3; ++y)
    if (b.get(x, y, z) != DIAMOND) b.put(x, y, z, AIR);
  for (int y = g - 1; y <= g + 3; ++y) b.reserve(x, y, z);
}

}  // namespace

void buildStructure(MapBuild& b, std::string_view kind, int x, int z) {
  for (const KindBuilder& k : kBuilders) {
    // An unknown kind builds nothing and draws nothing.
    if (k.kind == kind) {
      k.build(b, x, z);
      return;
    }
  }
}

void buildVillage(MapBuild& b) {
  // Without a town layout the village makes no draws and no record.
  if (!b.theme.town) return;
  const TownLayout& town = *b.theme.town;
  const int cx = b.sx / 2, cz = b.sz / 2;
  // The radius is capped at half the shorter side less 14: a 128-wide map with radius 60 gets 50.
  const int r = std::min(town.radius, std::min(b.sx, b.sz) / 2 - 14);
  VillageRecord village;

  // 1. Level.
  const int t = levelTown(b, cx, cz, r);

  // 2. Streets and the plaza.
  std::vector<int> offsets;
  for (int i = 0; i < town.streets; ++i)
    offsets.push_back(static_cast<int>(jsRound((i - (town.streets - 1) / 2.0) * 0.62 * r)));
  const int sw = town.streetWidth;
  const long long r2 = static_cast<long long>(r) * r;
  // The well's square stays out of the paving, which would reserve it before the well is built.
  const auto pave = [&](int x, int z) {
    if (std::abs(x - cx) > kWellHalf || std::abs(z - cz) > kWellHalf) paveColumn(b, x, z);
  };
  for (const int o : offsets) {
    for (int s = -r; s <= r; ++s) {
      // Lanes cover sw cells around each offset: sw = 3 gives −1..1, sw = 4 gives −2..1.
      for (int a = -(sw / 2); a < sw - sw / 2; ++a) {
        const int lane = o + a;
        // Only lanes inside the radius-r circle are paved, and each offset paves one north-south
        // and one east-west street.
        if (static_cast<long long>(lane) * lane + static_cast<long long>(s) * s <= r2) {
          pave(cx + lane, cz + s);  // north-south
          pave(cx + s, cz + lane);  // east-west
        }
      }
    }
  }
  // The plaza is a disc of radius at least 6, or sw + 4 when wider.
  const int plaza = std::max(6, sw + 4);
  for (int dz = -plaza; dz <= plaza; ++dz)
    for (int dx = -plaza; dx <= plaza; ++dx)
      if (dx * dx + dz * dz <= plaza * plaza) pave(cx + dx, cz + dz);
  // The well in the middle of the plaza, kept as built. It draws nothing, so building it here
  // rather than after the houses leaves every draw where it was.
  buildStructure(b, "well", cx, cz);
  // Reserved after the well is built, so later builders keep it.
  for (int dz = -kWellHalf; dz <= kWellHalf; ++dz)
    for (int dx = -kWellHalf; dx <= kWellHalf; ++dx)
      for (int y = t - 1; y <= t + 3; ++y) b.reserve(cx + dx, y, cz + dz);

  // 3. Houses, each with a doorstep toward its street.
  const int beside = sw / 2 + 4;
  const auto doorstep = [&](int x, int z) {
    // The levelled ground in front of the house, with room for a resident above it.
    if (!b.isVillageColumn(x, z) || !isFilledBlock(b.get(x, t, z))) return;
    for (int y = t + 1; y <= t + 3; ++y)
      if (b.get(x, y, z) != AIR) return;
    for (int y = t - 1; y <= t + 3; ++y) b.reserve(x, y, z);
    village.doorsteps.push_back({x + 0.5, static_cast<double>(t), z + 0.5});
  };
  const auto house = [&](int x, int z, int stepX, int stepZ) {
    // The cabin-or-house draw is made only after these checks pass.
    if (x < 8 || x > b.sx - 9 || z < 8 || z > b.sz - 9) return;
    if (std::abs(x - cx) > r || std::abs(z - cz) > r || !b.siteOk(x, z)) return;
    buildStructure(b, b.rng.chance(0.55) ? "cabin" : "house", x, z);
    // The doorstep is three cells back toward the street from the house's site.
    doorstep(x + stepX, z + stepZ);
  };
  for (const int o : offsets) {
    int side = 1;
    // side flips each step, so houses alternate sides along every street; each step places one
    // house on the north-south street and one on the east-west one.
    for (int s = -r + 6; s <= r - 6; s += town.spacing, side = -side) {
      house(cx + o + side * beside, cz + s, -side * 3, 0);
      house(cx + s, cz + o + side * beside, 0, -side * 3);
    }
  }

  // 4. The lamp rows (the well stands since step 2).
  for (const int o : offsets) {
    for (int s = -r + 10; s <= r - 10; s += 18) {
      // Lanterns every 18 along each street at sw + 1 from its offset; each call draws twice.
      buildStructure(b, "lantern", cx + o + sw + 1, cz + s);
      buildStructure(b, "lantern", cx + s, cz + o + sw + 1);
    }
  }

  // 5. Farms and terraces around the edge.
  const int farms = rangePick(town.farms, b.rng.next());
  for (int k = 0; k < farms; ++k) {
    // Sites are spread evenly around the circle, each angle shifted by 0.9 × a draw, at 0.72 r
    // plus 0.22 r × a second draw. Both draws come before the bounds and site checks.
    const double angle = static_cast<double>(k) / farms * 2 * std::numbers::pi + 0.9 * b.rng.next();
    const double dist = r * (0.72 + 0.22 * b.rng.next());
    const int fx = cx + static_cast<int>(jsRound(detCos(angle) * dist));
    const int fz = cz + static_cast<int>(jsRound(detSin(angle) * dist));
    if (fx < 10 || fx > b.sx - 11 || fz < 10 || fz > b.sz - 11 || !b.siteOk(fx, fz)) continue;
    // Even positions get farms and odd ones terraces.
    buildStructure(b, k % 2 == 0 ? "farm" : "terrace", fx, fz);
  }

  // 6. The record.
  village.plaza = {cx + 0.5, static_cast<double>(std::max(1, t)), cz + 0.5};
  b.record.village = std::move(village);
}

}  // namespace cf
