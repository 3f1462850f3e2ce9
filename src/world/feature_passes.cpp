// The passes that dress the terrain: trees, sea and ponds, lava, slime, diamonds, loose containers,
// rail tracks, portals, boats, caves, the rim, the end island, the late clean-ups and ore veins.
//
// The lights mode plays on a bare hand-built field, and so does the "lights" theme: every dressing
// pass (5 to 22, ore veins) does nothing there, while the book-keeping passes (rail shapes,
// trapdoors, torches, the lamp list, final heights, diamond settling) still run over whatever the
// arena built.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "config/ore.hpp"
#include "core/det_math.hpp"
#include "core/js_number.hpp"
#include "world/blocks.hpp"
#include "world/generator.hpp"
#include "world/structure_routines.hpp"
#include "world/rails.hpp"

namespace cf {
namespace {

// Spreads the track starts evenly around the map centre in layRailTracks.
constexpr double kTwoPi = 6.283185307179586;

// ---- shared helpers ----

struct Cell {
  int x = 0;
  int y = 0;
  int z = 0;
};

struct Column {
  int x = 0;
  int z = 0;
};

// The vein shape of diamond deposits and ore veins: a plus on one layer and a smaller plus above.
struct Offset {
  int dx;
  int dy;
  int dz;
};
// The first five offsets are the lower plus, centre first. placeDiamonds' surface cluster uses
// only these (dy 0), and both vein placers may drop each of the last five.
constexpr std::array<Offset, 10> kVeinShape = {{
    {0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1},
    {0, 1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 1, 1}, {0, 1, -1},
}};
// Offsets of the upper layer are each left out with this chance.
constexpr double kVeinTopDrop = 0.25;

// The lights mode and the lights theme (that mode's own map, named outright) stay bare.
bool dressed(const MapBuild& b) { return !b.options.lights && b.theme.id != "lights"; }

int roundInt(double v) { return static_cast<int>(jsRound(v)); }

// Squares in long long, so large differences do not overflow. Offsets of 3 and 4 give 25.
long long dist2(int ax, int az, int bx, int bz) {
  const long long dx = ax - bx;
  const long long dz = az - bz;
  return dx * dx + dz * dz;
}

// Strictly closer than `d` (horizontal).
bool closerThan(int ax, int az, int bx, int bz, double d) {
  // Compares squared values, so no square root is taken. (0, 0) and (6, 8) with d = 10 give 100 <
  // 100, which is false: a distance of exactly d does not count as closer.
  return static_cast<double>(dist2(ax, az, bx, bz)) < d * d;
}

bool filledAt(const MapBuild& b, int x, int y, int z) { return isFilledBlock(b.get(x, y, z)); }

// Uses floor rather than a cast's truncation, so -0.5 lands in cell -1 and centreOf's x + 0.5 maps
// back to x.
int cellOf(double metres) { return static_cast<int>(std::floor(metres)); }

// Puts x and z at the middle of the cell and y at its floor. cellOf undoes x and z, and
// static_cast<int> undoes y, as repairTracks and settleDiamonds do.
MapPoint centreOf(int x, int y, int z) { return {x + 0.5, static_cast<double>(y), z + 0.5}; }

// Whether column (x, z) lies in, or within `margin` columns of, an excavation box.
bool nearExcavation(const MapBuild& b, int x, int z, int margin) {
  // Box bounds are inclusive, so margin 1 also rejects the ring of columns touching a box.
  return std::any_of(b.excavations.begin(), b.excavations.end(), [&](const ExcavationBox& e) {
    return x >= e.x0 - margin && x <= e.x1 + margin && z >= e.z0 - margin && z <= e.z1 + margin;
  });
}

// Whether a rectangle of columns [x0, x1] × [z0, z1] comes within `margin` of an excavation box.
bool rectNearExcavation(const MapBuild& b, int x0, int x1, int z0, int z1, int margin) {
  // Grows the candidate rectangle by the margin once and tests it against each box, instead of
  // growing every box.
  const ExcavationBox grown{x0 - margin, x1 + margin, z0 - margin, z1 + margin};
  return std::any_of(b.excavations.begin(), b.excavations.end(),
                     [&](const ExcavationBox& e) { return e.overlaps(grown); });
}

// Checks every height of every column, so the cost is columns × sy. The bounds are inclusive.
bool reservedInRect(const MapBuild& b, int x0, int x1, int z0, int z1) {
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x)
      for (int y = 0; y < b.sy; ++y)
        if (b.isReserved(x, y, z)) return true;
  return false;
}

bool inKeepBox(const MapBuild& b, int x, int z) {
  return std::any_of(b.keepBoxes.begin(), b.keepBoxes.end(), [&](const ColumnBox& k) { return k.containsColumn(x, z); });
}

// Whether a rail of a recorded track stands in the columns [x0, x1] × [z0, z1].
bool railInRect(const MapBuild& b, int x0, int x1, int z0, int z1) {
  // Reads the recorded track positions, not blocks. It sees only tracks that layRailTracks
  // recorded, and it still sees them where their rails were later overwritten.
  for (const TrackRecord& t : b.record.tracks) {
    for (const MapPoint& r : t.rails) {
      const int rx = cellOf(r.x);
      const int rz = cellOf(r.z);
      if (rx >= x0 && rx <= x1 && rz >= z0 && rz <= z1) return true;
    }
  }
  return false;
}

bool isTreeGround(BlockId id) {
  switch (id) {
    case GRASS: case DIRT: case SNOW: case SAND: case RED_SAND: case STONE: case MOSSY_STONE: case ICE:
    case GRANITE: case DIORITE: case ANDESITE: case SANDSTONE: case BASALT: case MOSS: case NETHERITE:
      return true;
    default:
      return false;
  }
}

// What diamond ore and ore veins may replace.
bool isHostStone(BlockId id) {
  switch (id) {
    case STONE: case DIRT: case SAND: case GRASS: case SNOW: case NETHERITE: case END_STONE: case COBBLESTONE:
    case MOSSY_STONE: case TERRACOTTA: case GRANITE: case DIORITE: case ANDESITE: case SANDSTONE: case BASALT:
    case MOSS:
      return true;
    default:
      return false;
  }
}

// A ground top of air, water or lava. Loose containers and portal footprints refuse such columns.
bool isOpenTop(BlockId id) { return id == AIR || id == WATER || id == LAVA; }


// ---- rail tracks ----

struct TrackLayer {
  // Collects a track's cells while walking. No rail block is written until write(), although lay()
  // already carves headroom as it goes.
  MapBuild& b;
  std::vector<Cell> cells;
  // Counts cells that held something and that put turned to air. It is copied onto the
  // TrackRecord.
  int carved = 0;
  // The y of the last laid cell. lay lets the next column differ from it by one at most.
  int height = 0;

  static constexpr int kHeadroom = 3;

  // A linear scan, so each conflict and inTrack test costs the track's length.
  bool ownRail(int x, int y, int z) const {
    return std::any_of(cells.begin(), cells.end(), [&](const Cell& c) { return c.x == x && c.y == y && c.z == z; });
  }
  // A rail two or three cells above or below, of this track or already in the world.
  bool conflict(int x, int y, int z) const {
    // Offsets ±1 are left out, so the next column may step up or down one beside this track.
    for (const int dy : {-3, -2, 2, 3}) {
      if (ownRail(x, y + dy, z) || isRailBlock(b.get(x, y + dy, z))) return true;
    }
    return false;
  }
  // Diamond ore or a reserved cell from one below to three above.
  bool protectedAt(int x, int y, int z) const {
    // Spans the footing cell below and the three headroom cells above, which is what write fills
    // and lay clears. lay therefore carves none of these protected cells.
    for (int yy = y - 1; yy <= y + 3; ++yy) {
      if (b.get(x, yy, z) == DIAMOND || b.isReserved(x, yy, z)) return true;
    }
    return false;
  }
  void clear(int x, int y, int z) {
    // carved grows only when the cell held something and put reported success.
    if (b.get(x, y, z) != AIR && b.put(x, y, z, AIR)) ++carved;
  }
  // Lays the column at the height that follows the ground by at most one; false stops the walk.
  bool lay(int x, int z) {
    // Follows the ground but stays within one of the previous height. With height 20 and ground
    // 25, target is 21.
    const int target = std::clamp(b.groundAt(x, z), height - 1, height + 1);
    std::optional<int> chosen;
    // Tries the ground-following height first, then level, then one down, then one up. The first
    // that lies in [1, sy-3] and has no rail two or three cells away vertically wins.
    for (const int y : {target, height, height - 1, height + 1}) {
      if (y >= 1 && y <= b.sy - 3 && !conflict(x, y, z)) {
        chosen = y;
        break;
      }
    }
    // A refused column ends the whole walk. A track therefore stops at the first conflict, diamond
    // or reserved cell.
    if (!chosen || protectedAt(x, *chosen, z)) return false;
    const int y = *chosen;
    // Headroom is capped below sy-1, which the sy-3 limit on y already leaves room for.
    for (int yy = y + 1; yy <= y + kHeadroom && yy <= b.sy - 2; ++yy) clear(x, yy, z);
    clear(x, y, z);
    cells.push_back({x, y, z});
    height = y;
    return true;
  }
  // Draws a line from a to b. The longer axis advances one cell per step, and the shorter axis
  // follows the rounded running sum acc/n.
  void walk(int ax, int az, int bx, int bz) {
    const int dx = bx - ax;
    const int dz = bz - az;
    const int n = std::max(std::abs(dx), std::abs(dz));
    // Endpoints fewer than two cells apart lay nothing.
    if (n < 2) return;
    const bool majorX = std::abs(dx) >= std::abs(dz);
    const int majorDelta = majorX ? dx : dz;
    const int minorDelta = majorX ? dz : dx;
    // The starting height follows the ground at the first endpoint, held in [1, 46].
    height = std::clamp(b.groundAt(ax, az), 1, 46);
    int acc = 0;
    int px = 0;
    int pz = 0;
    for (int k = 0; k <= n; ++k) {
      // With dx = 6 and dz = 2, n = 6. The major offsets are 0..6, and the minor offsets round 0,
      // 2/6, 4/6, 1, 8/6, 10/6, 2 to 0, 0, 1, 1, 1, 2, 2.
      const int major = roundInt(static_cast<double>(k) / n * majorDelta);
      const int minor = roundInt(static_cast<double>(acc) / n);
      acc += minorDelta;
      const int x = ax + (majorX ? major : minor);
      const int z = az + (majorX ? minor : major);
      // When both x and z change, the corner column (old x, new z) is laid first. This keeps every
      // rail edge-adjacent to the previous one, because write's shapes and continuous() look only
      // at the four side neighbours.
      if (k > 0 && x != px && z != pz && !lay(px, z)) return;
      if (!lay(x, z)) return;
      px = x;
      pz = z;
    }
  }
  bool inTrack(int x, int y, int z) const {
    // Counts a rail one above or below as connected, so one-step slopes still join in write's
    // shapes and in continuous().
    for (const int dy : {0, -1, 1})
      if (ownRail(x, y + dy, z)) return true;
    return false;
  }
  // Footing and shaped rails for every laid cell.
  void write() {
    for (const Cell& c : cells) {
      // Fills air under each rail with stone so that no rail floats.
      if (b.get(c.x, c.y - 1, c.z) == AIR) b.put(c.x, c.y - 1, c.z, STONE);
      const BlockId shape = railShapeFor(inTrack(c.x, c.y, c.z - 1), inTrack(c.x, c.y, c.z + 1),
                                         inTrack(c.x + 1, c.y, c.z), inTrack(c.x - 1, c.y, c.z));
      b.put(c.x, c.y, c.z, shape);
    }
  }
  bool continuous() const {
    // One cell with no track neighbour on any side rejects the whole track.
    return std::all_of(cells.begin(), cells.end(), [&](const Cell& c) {
      return inTrack(c.x + 1, c.y, c.z) || inTrack(c.x - 1, c.y, c.z) || inTrack(c.x, c.y, c.z + 1) ||
             inTrack(c.x, c.y, c.z - 1);
    });
  }
};

// Shorter or broken tracks are still written into the world as rails, but they get no record,
// carts or repair.
constexpr int kMinTrackRails = 30;

// ---- caves ----

struct Cave {
  int x;
  int z;
  // The cave's walkable floor. The next cave tunnels back to this height.
  int floorY;
};

// The first y from lo to hi with three air cells from y up and a solid, non-fluid block under it.
std::optional<int> caveFloor(const MapBuild& b, int x, int z, int lo, int hi) {
  // Scans upward, so the lowest fitting y in [lo, hi] wins. It returns nothing when lo > hi or
  // when no height fits.
  for (int y = lo; y <= hi; ++y) {
    if (b.get(x, y, z) == AIR && b.get(x, y + 1, z) == AIR && b.get(x, y + 2, z) == AIR && filledAt(b, x, y - 1, z))
      return y;
  }
  return std::nullopt;
}

// East, west, south and north, in HorizontalDir's convention. carveCaves indexes this by a drawn
// 0..3 and falls back to scanning it in this order.
constexpr std::array<HorizontalDir, 4> kSides = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

}  // namespace

// ---- 5. Trees ----
void growTrees(MapBuild& b) {
  // Every pass draws from the shared b.rng. Adding, removing or reordering a draw anywhere, or
  // changing its condition, changes everything generated after it.
  if (!dressed(b)) return;
  const MapTheme& t = b.theme;
  for (int i = 0; i < t.treeAttempts; ++i) {
    // Trunks stand at least 3 columns from each edge, so the radius-2 canopy and the ±2 vines stay
    // on the map.
    const int x = b.rng.integer(3, b.sx - 4);
    const int z = b.rng.integer(3, b.sz - 4);
    if (!isTreeGround(b.surfaceBlock(x, z))) continue;
    const int base = b.baseHeight(x, z);
    if (b.hasSea() && base < b.seaLevel) continue;
    // A site is dropped when this draw succeeds, so a higher treeChance means fewer trees.
    if (b.rng.chance(t.treeChance)) continue;
    // The trunk is 4 to 6 tall above the base block. With base 20 and a draw of 5, the trunk fills
    // 21..25 and top is 25.
    const int top = base + b.rng.integer(4, 6);
    for (int y = base + 1; y <= top; ++y) b.put(x, y, z, t.treeBlock);
    ++b.record.counts.trees;
    // The canopy spans top-1..top+2, with radius 2 on the two lower layers and radius 1 on the two
    // above. Each corner costs a draw and is left out with chance 0.6.
    for (int y = top - 1; y <= top + 2; ++y) {
      const int r = y <= top ? 2 : 1;
      for (int dx = -r; dx <= r; ++dx) {
        for (int dz = -r; dz <= r; ++dz) {
          if (r == 2 && dx == 0 && dz == 0) continue;  // the trunk
          if (std::abs(dx) == r && std::abs(dz) == r && b.rng.chance(0.6)) continue;
          // Leaves only fill air, so they never replace terrain or another tree's trunk.
          if (b.get(x + dx, y, z + dz) == AIR) b.put(x + dx, y, z + dz, t.leafBlock);
        }
      }
    }
    if (t.vines) {
      for (int v = 0; v < 2; ++v) {
        const int vx = x + b.rng.integer(-2, 2);
        const int vz = z + b.rng.integer(-2, 2);
        const int length = b.rng.integer(2, 4);
        // A vine hangs from top+1 down for up to `length` cells and stops at the first cell that
        // is not air.
        for (int y = top + 1; y > top + 1 - length && b.get(vx, y, vz) == AIR; --y) b.put(vx, y, vz, VINE);
      }
    }
  }
}

// ---- 7. Sea fill ----
void fillSea(MapBuild& b) {
  if (!dressed(b) || !b.hasSea()) return;
  for (int z = 0; z < b.sz; ++z) {
    for (int x = 0; x < b.sx; ++x) {
      // Columns beyond kPlayRadius from the centre and columns in an excavation stay dry.
      if (b.centreDistance(x, z) > kPlayRadius || b.inExcavation(x, z)) continue;
      const int base = b.baseHeight(x, z);
      if (base >= b.seaLevel) continue;
      // Fills only air, from just above the base up to and including seaLevel.
      for (int y = base + 1; y <= b.seaLevel; ++y)
        if (b.get(x, y, z) == AIR) b.put(x, y, z, WATER);
      // A grass top under the new water becomes the theme's shore block.
      if (b.get(x, base, z) == GRASS) b.put(x, base, z, b.theme.shore);
    }
  }
}

// ---- 8. Ponds ----
void digPonds(MapBuild& b) {
  const ThemeWater& w = b.theme.water;
  // Runs only when the map has a sea and the pond range allows at least one pond.
  if (!dressed(b) || std::max(w.pondSites.lo, w.pondSites.hi) <= 0 || !b.hasSea()) return;
  const int count = rangePick(w.pondSites, b.rng.next());
  const int margin = w.pondOuter ? 10 : 12;
  std::vector<Column> grid;
  // Outer ponds take jittered points of a 12-column lattice in row order. Inner ponds are drawn at
  // random within the margin.
  if (w.pondOuter) {
    for (int z = margin; z < b.sz - margin; z += 12) {
      for (int x = margin; x < b.sx - margin; x += 12) {
        const int gx = x + b.rng.integer(-4, 4);
        const int gz = z + b.rng.integer(-4, 4);
        // The jitter is clamped back inside the margin.
        grid.push_back({std::clamp(gx, margin, b.sx - margin - 1), std::clamp(gz, margin, b.sz - margin - 1)});
      }
    }
  }
  std::vector<Column> ponds;
  std::size_t nextGrid = 0;
  // Allows 40 attempts per wanted pond, and 40 at least. In outer mode the loop also stops when
  // the lattice runs out.
  const int attempts = std::max(1, count) * 40;
  for (int a = 0; a < attempts && static_cast<int>(ponds.size()) < count; ++a) {
    Column c;
    if (w.pondOuter) {
      if (nextGrid >= grid.size()) break;
      c = grid[nextGrid++];
    } else {
      c.x = b.rng.integer(margin, b.sx - margin - 1);
      c.z = b.rng.integer(margin, b.sz - margin - 1);
    }
    const double d = b.centreDistance(c.x, c.z);
    // Ponds never lie within half the play radius of the centre. Inner ponds also lie no farther
    // than 56 from it.
    if (d < kPlayRadius / 2 || (!w.pondOuter && d > 56)) continue;
    if (b.baseHeight(c.x, c.z) < b.seaLevel || !b.siteOk(c.x, c.z)) continue;
    if (std::any_of(ponds.begin(), ponds.end(),
                    [&](const Column& p) { return closerThan(p.x, p.z, c.x, c.z, w.pondMinDist); }))
      continue;
    ponds.push_back(c);
    ++b.record.counts.ponds;
    const int r = rangePick(w.pondRadius, b.rng.next());
    // The water surface sits pondLift, at least 1, above the centre's base. Base 18 with lift 2
    // gives level 20.
    const int level = b.baseHeight(c.x, c.z) + std::max(1, w.pondLift);
    // Two discs are used. With r = 3, offsets with d2 ≤ 9 get water and those with d2 10..16 form
    // the shore ring.
    const long long outer2 = static_cast<long long>(r + 1) * (r + 1);
    const long long inner2 = static_cast<long long>(r) * r;
    for (int dz = -(r + 1); dz <= r + 1; ++dz) {
      for (int dx = -(r + 1); dx <= r + 1; ++dx) {
        const int x = c.x + dx;
        const int z = c.z + dz;
        const long long d2 = dist2(dx, dz, 0, 0);
        if (d2 > outer2 || !b.siteOk(x, z)) continue;
        const int base = b.baseHeight(x, z);
        // Clears every non-fluid cell up to two above the water level in both discs, keeping water
        // that is already there.
        for (int y = base + 1; y <= level + 2; ++y) {
          const BlockId at = b.get(x, y, z);
          if (at != AIR && at != WATER) b.put(x, y, z, AIR);
        }
        if (d2 <= inner2) {
          // Each inner column fills from its own base. Depth therefore varies under a flat
          // surface, and a column whose base is above level gets no water.
          for (int y = base + 1; y <= level; ++y) b.put(x, y, z, WATER);
        } else {
          const BlockId top = b.get(x, base, z);
          if (top == GRASS || top == SNOW) b.put(x, base, z, b.theme.shore);
        }
        // The shore ring is marked too, so later passes that check isPondColumn keep off pond
        // edges.
        b.markPondColumn(x, z);
      }
    }
  }
}

// ---- 9. Lava pools ----
void poolLava(MapBuild& b) {
  if (!dressed(b)) return;
  const MapTheme& t = b.theme;
  const int count = rangePick(t.lavaSites, b.rng.next());
  std::vector<Column> sites;
  for (int i = 0; i < count; ++i) {
    // Allows up to 24 draws per pool. The break after a placed pool moves on to the next one.
    for (int tries = 0; tries < 24; ++tries) {
      const int x = b.rng.integer(18, b.sx - 19);
      const int z = b.rng.integer(18, b.sz - 19);
      if (b.centreDistance(x, z) > 40) continue;
      if (b.hasSea() && b.baseHeight(x, z) <= b.seaLevel) continue;
      if (b.isPondColumn(x, z)) continue;
      if (std::any_of(sites.begin(), sites.end(),
                      [&](const Column& s) { return closerThan(s.x, s.z, x, z, t.lavaMinDist); }))
        continue;
      if (!b.siteOk(x, z)) continue;
      sites.push_back({x, z});
      const int r = rangePick(t.lavaRadius, b.rng.next());
      const long long rim2 = static_cast<long long>(r + 1) * (r + 1);
      const long long pool2 = static_cast<long long>(r) * r;
      // Three discs are used. With r = 3, d2 ≤ 16 gets the theme's deep block as rim, d2 ≤ 9
      // becomes lava with air above, and d2 ≤ 4 gets a second lava layer below.
      const long long deep2 = static_cast<long long>(r - 1) * (r - 1);
      for (int dz = -(r + 2); dz <= r + 2; ++dz) {
        for (int dx = -(r + 2); dx <= r + 2; ++dx) {
          const long long d2 = dist2(dx, dz, 0, 0);
          // Offsets out to r+2 are visited, but only those within r+1 change anything.
          if (d2 > static_cast<long long>(r + 2) * (r + 2) || !b.siteOk(x + dx, z + dz)) continue;
          const int h = b.baseHeight(x + dx, z + dz);
          // The rim is written first so that the pool branch overwrites its inner part with lava.
          if (d2 <= rim2) {
            b.put(x + dx, h, z + dz, t.deep);
            b.put(x + dx, h + 1, z + dz, AIR);
          }
          if (d2 <= pool2) {
            b.put(x + dx, h, z + dz, LAVA);
            b.put(x + dx, h + 1, z + dz, AIR);
            if (d2 <= deep2) b.put(x + dx, h - 1, z + dz, LAVA);
          }
        }
      }
      break;
    }
  }
}

// ---- 10. Slime grid ----
void laySlimeGrid(MapBuild& b) {
  // !(x > 0) also rejects NaN.
  if (!dressed(b) || !(b.theme.slimeSurface > 0)) return;
  // The spacing is the rounded reciprocal, at least 2. A slimeSurface of 0.2 puts slime on every
  // 5th column each way.
  const int step = std::max(2, roundInt(1 / b.theme.slimeSurface));
  for (int z = 3; z <= b.sz - 4; z += step) {
    for (int x = 3; x <= b.sx - 4; x += step) {
      const int base = b.baseHeight(x, z);
      if (b.hasSea() && base <= b.seaLevel + 1) continue;
      if (!b.siteOk(x, z)) continue;
      b.put(x, base, z, SLIME);
      if (b.get(x, base + 1, z) != AIR) b.put(x, base + 1, z, AIR);
    }
  }
}

// ---- 11. Slime patches ----
void laySlimePatches(MapBuild& b) {
  if (!dressed(b)) return;
  const int count = rangePick(b.theme.slimeSites, b.rng.next());
  for (int i = 0; i < count; ++i) {
    const int x = b.rng.integer(14, b.sx - 15);
    const int z = b.rng.integer(14, b.sz - 15);
    const int centre = b.baseHeight(x, z);
    if ((b.hasSea() && centre <= b.seaLevel + 1) || !b.siteOk(x, z)) continue;
    const int r = b.rng.integer(1, 2);
    for (int dz = -r; dz <= r; ++dz) {
      for (int dx = -r; dx <= r; ++dx) {
        if (dx * dx + dz * dz > r * r) continue;
        const int h = b.baseHeight(x + dx, z + dz);
        // Columns more than one step off the centre's height are skipped, so patches lie on
        // near-flat ground.
        if (std::abs(h - centre) > 1 || !b.siteOk(x + dx, z + dz)) continue;
        b.put(x + dx, h, z + dz, SLIME);
        b.put(x + dx, h + 1, z + dz, AIR);
      }
    }
  }
}

// ---- 12. Diamond ore ----
void placeDiamonds(MapBuild& b) {
  if (!dressed(b)) return;
  const auto place = [&](int x, int y, int z) {
    // A gem is recorded only when put accepts the block.
    if (!b.put(x, y, z, DIAMOND)) return false;
    b.record.gems.push_back(centreOf(x, y, z));
    return true;
  };
  for (int i = 0; i < b.options.diamonds; ++i) {
    for (int tries = 0; tries < 32; ++tries) {
      const int x = b.rng.integer(7, b.sx - 8);
      const int z = b.rng.integer(7, b.sz - 8);
      if (b.centreDistance(x, z) > 41 || b.isPondColumn(x, z)) continue;
      // Each site keeps 9 columns from every gem recorded so far.
      if (std::any_of(b.record.gems.begin(), b.record.gems.end(),
                      [&](const MapPoint& g) { return closerThan(cellOf(g.x), cellOf(g.z), x, z, 9); }))
        continue;
      const int base = b.baseHeight(x, z);
      // Even-numbered deposits first try a surface cluster on the centre and its four neighbours.
      // Each goes one above a column within one of the centre's height, where that cell is air. If
      // any lands, the deposit is done; otherwise a buried vein is tried at the same site.
      if (i % 2 == 0 && b.siteOk(x, z)) {
        int placed = 0;
        for (const Offset& o : kVeinShape) {
          if (o.dy != 0) continue;  // the centre and its four neighbours
          const int cx = x + o.dx;
          const int cz = z + o.dz;
          const int h = b.baseHeight(cx, cz);
          if (!b.siteOk(cx, cz) || std::abs(h - base) > 1 || b.get(cx, h + 1, cz) != AIR) continue;
          if (place(cx, h + 1, cz)) ++placed;
        }
        if (placed > 0) break;
      }
      // The buried vein sits 5..14 below the base. A height of 2 or less redraws the site.
      const int y = base - b.rng.integer(5, 14);
      if (y <= 2) continue;
      std::vector<Cell> kept;
      for (const Offset& o : kVeinShape) {
        // Each top offset costs one draw before any bounds check, so the number of draws per site
        // is fixed.
        if (o.dy == 1 && b.rng.chance(kVeinTopDrop)) continue;
        const Cell c{x + o.dx, y + o.dy, z + o.dz};
        if (!b.inside(c.x, c.y, c.z) || c.y <= 2 || !isHostStone(b.get(c.x, c.y, c.z)) || b.inExcavation(c.x, c.z))
          continue;
        kept.push_back(c);
      }
      // Places the lower layer first. The stable sort keeps the shape's order within each layer.
      std::stable_sort(kept.begin(), kept.end(), [](const Cell& a, const Cell& c) { return a.y < c.y; });
      int placed = 0;
      for (const Cell& c : kept)
        if (filledAt(b, c.x, c.y - 1, c.z) && place(c.x, c.y, c.z)) ++placed;
      if (placed > 0) break;
    }
  }
}

// ---- 14. Loose containers ----
void placeLooseContainers(MapBuild& b) {
  if (!dressed(b)) return;
  // Places 40% of the theme's chest pick, rounded. A pick of 5 gives 2.
  const int count = roundInt(rangePick(b.theme.chests, b.rng.next()) * 0.4);
  for (int i = 0; i < count; ++i) {
    for (int tries = 0; tries < 24; ++tries) {
      const int x = b.rng.integer(8, b.sx - 9);
      const int z = b.rng.integer(8, b.sz - 9);
      if (b.centreDistance(x, z) > 42) continue;
      if (std::any_of(b.record.chests.begin(), b.record.chests.end(),
                      [&](const MapPoint& c) { return closerThan(cellOf(c.x), cellOf(c.z), x, z, 9); }))
        continue;
      if (b.isPondColumn(x, z) || nearExcavation(b, x, z, 1)) continue;
      const int h = b.groundAt(x, z);
      // Ground below 3 or an open top rejects the site. The container is placed one above the
      // ground.
      if (h < 3 || isOpenTop(b.get(x, h, z))) continue;
      chestSpot(b, x, z, h + 1);
      break;
    }
  }
}

// ---- 15. Rail tracks ----
void layRailTracks(MapBuild& b) {
  if (!dressed(b) || !b.theme.railTracks) return;
  const int count = rangePick(*b.theme.railTracks, b.rng.next());
  // A draw that rounds to 0 gives one cart, otherwise two. The same choice applies to every track.
  const int carts = roundInt(b.rng.next()) == 0 ? 1 : 2;
  const double cx = b.sx / 2.0;
  const double cz = b.sz / 2.0;
  for (int i = 0; i < count; ++i) {
    // Each start lies on a ring around the centre at angle i/count of a turn plus jitter. The end
    // is the mirrored point across the centre, shifted by 18·(next − 0.5) on each axis.
    const double angle = static_cast<double>(i) / count * kTwoPi + 0.5 * b.rng.next();
    const double radius = 34 + 16 * b.rng.next();
    const double ux = detCos(angle) * radius;
    const double uz = detSin(angle) * radius;
    const double ex = cx - ux + 18 * (b.rng.next() - 0.5);
    const double ez = cz - uz + 18 * (b.rng.next() - 0.5);
    // Keeps endpoints 6 cells from every edge.
    const auto onMap = [&](double v, int size) { return std::clamp(roundInt(v), 6, size - 7); };
    const int ax = onMap(cx + ux, b.sx);
    const int az = onMap(cz + uz, b.sz);
    const int bx = onMap(ex, b.sx);
    const int bz = onMap(ez, b.sz);
    // Ends fewer than 20 apart are skipped.
    if (closerThan(ax, az, bx, bz, 20)) continue;
    TrackLayer layer{b, {}, 0, 0};
    layer.walk(ax, az, bx, bz);
    if (layer.cells.size() < 2) continue;
    // write() runs before the length and continuity checks. A rejected track therefore stays in
    // the world as rails but is never recorded, so repairTracks never restores it.
    layer.write();
    if (static_cast<int>(layer.cells.size()) < kMinTrackRails || !layer.continuous()) continue;
    TrackRecord track;
    for (const Cell& c : layer.cells) track.rails.push_back(centreOf(c.x, c.y, c.z));
    // The first cart goes on the start rail, and a second on the end rail when carts is 2.
    track.carts.push_back(track.rails.front());
    if (carts == 2) track.carts.push_back(track.rails.back());
    track.carved = layer.carved;
    b.record.tracks.push_back(std::move(track));
  }
}

// ---- 16. Portals ----
// A portal's footprint is the 7 × 7 columns from -1 to +5 around its corner; its 4 × 4 frame
// stands on offsets 0..3 along its axis and offset 2 across it.
void buildPortals(MapBuild& b) {
  if (!dressed(b) || !b.theme.portals) return;
  const int count = rangePick(*b.theme.portals, b.rng.next());
  const BlockId surface = b.theme.surface;
  for (int i = 0; i < count; ++i) {
    // Odd-numbered portals are sunken on maps taller than 26.
    const bool sunken = i % 2 == 1 && b.sy > 26;
    for (int tries = 0; tries < 80; ++tries) {
      const bool alongX = b.rng.chance(0.5);
      // The corner range keeps the footprint x0..x1 inside 11..sx-11, and the same holds for z.
      const int cx = b.rng.integer(12, b.sx - 16);
      const int cz = b.rng.integer(12, b.sz - 16);
      const int x0 = cx - 1, x1 = cx + 5, z0 = cz - 1, z1 = cz + 5;
      bool groundOk = true;
      // Every footprint column needs ground at 3 or higher, topped by a block that is not open.
      for (int z = z0; z <= z1 && groundOk; ++z) {
        for (int x = x0; x <= x1 && groundOk; ++x) {
          const int g = b.groundAt(x, z);
          groundOk = g >= 3 && !isOpenTop(b.get(x, g, z));
        }
      }
      // Only the corner column is tested for ponds.
      if (!groundOk || b.isPondColumn(cx, cz)) continue;
      if (std::any_of(b.record.chests.begin(), b.record.chests.end(), [&](const MapPoint& c) {
            const int px = cellOf(c.x), pz = cellOf(c.z);
            return px >= x0 - 3 && px <= x1 + 3 && pz >= z0 - 3 && pz <= z1 + 3;
          }))
        continue;
      if (std::any_of(b.record.portals.begin(), b.record.portals.end(), [&](const PortalRecord& p) {
            // The record holds the interior's first cell; the footprint centre is one or two on.
            const int px = p.axis == 'x' ? p.x + 1 : p.x;
            const int pz = p.axis == 'x' ? p.z : p.z + 1;
            // Spacing is compared between footprint centres (cx+2, cz+2). An x portal with its
            // corner at (40, 60) was recorded at (41, 62), and adding one gives (42, 62), its
            // centre.
            return closerThan(px, pz, cx + 2, cz + 2, 22);
          }))
        continue;
      // The footprint keeps 2 columns from excavations and 3 from recorded rails.
      if (rectNearExcavation(b, x0, x1, z0, z1, 2) || railInRect(b, x0 - 3, x1 + 3, z0 - 3, z1 + 3)) continue;
      // A frame can only stand where nothing is held: keep off columns with reserved cells.
      if (reservedInRect(b, x0, x1, z0, z1)) continue;
      int f = 0;
      // A sunken floor lies 9..18 below the ground at the footprint centre. A floor below 4
      // redraws the site.
      if (sunken) {
        f = b.groundAt(cx + 2, cz + 2) - b.rng.integer(9, 18);
        if (f < 4) continue;
      } else {
        // Surface portals take the height levelPad returns for the 6 × 6 area from (cx-1, cz-1).
        // The site is skipped when levelPad returns nothing.
        const std::optional<int> pad = levelPad(b, cx - 1, cz - 1, 6, 6);
        if (!pad) continue;
        f = *pad;
      }
      // Clears six layers over the whole 7 × 7 footprint above the floor.
      for (int y = f + 1; y <= f + 6; ++y)
        for (int z = z0; z <= z1; ++z)
          for (int x = x0; x <= x1; ++x) b.put(x, y, z, AIR);
      // The frame: k along the axis, r up; k or r at 0 or 3 is frame, the 2 × 2 inside is the gate.
      std::vector<Cell> frame;
      for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) {
          const Cell c{alongX ? cx + k : cx + 2, f + 1 + r, alongX ? cz + 2 : cz + k};
          const bool edge = k == 0 || k == 3 || r == 0 || r == 3;
          if (edge) frame.push_back(c);
          // All 16 cells are reserved. The 2 × 2 gate becomes PORTAL only when the theme lights
          // portals, and air otherwise.
          b.put(c.x, c.y, c.z, edge ? OBSIDIAN : (b.theme.portalsLit ? PORTAL : AIR));
          b.reserve(c.x, c.y, c.z);
        }
      }
      if (sunken) {
        // Walls the outer ring and caps f-1 and f+5..f+6 with the surface block wherever there is
        // air. Every cell of the 7 × 7 × 8 block is reserved.
        for (int y = f - 1; y <= f + 6; ++y) {
          const bool cap = y == f - 1 || y >= f + 5;
          for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
              const bool ring = x == x0 || x == x1 || z == z0 || z == z1;
              if ((ring || cap) && b.get(x, y, z) == AIR) b.put(x, y, z, surface);
              b.reserve(x, y, z);
            }
          }
        }
        // A shaft at the far corner (x1, z1) runs from the chamber floor up to the ground.
        const int ground = b.groundAt(x1, z1);
        for (int y = f + 1; y <= ground; ++y) b.put(x1, y, z1, AIR);
        // A torch marks the shaft on the ground of the column just past x1.
        const int torchX = x1 + 1;
        const int torchY = b.groundAt(torchX, z1) + 1;
        if (b.get(torchX, torchY, z1) == AIR && b.put(torchX, torchY, z1, TORCH))
          b.record.torches.push_back({torchX, torchY, z1});
        // Frames that stand over air are footed with the theme's surface block when sunken and
        // with stone otherwise.
        for (const Cell& c : frame)
          if (b.get(c.x, c.y - 1, c.z) == AIR) b.put(c.x, c.y - 1, c.z, surface);
      } else {
        for (const Cell& c : frame)
          if (b.get(c.x, c.y - 1, c.z) == AIR) b.put(c.x, c.y - 1, c.z, STONE);
      }
      PortalRecord p;
      p.id = i;
      p.axis = alongX ? 'x' : 'z';
      // The record holds the gate's first interior cell: one in from the frame's corner along the
      // axis and at f+2, one above the bottom frame row.
      p.x = alongX ? cx + 1 : cx + 2;
      p.y = f + 2;
      p.z = alongX ? cz + 2 : cz + 1;
      b.record.portals.push_back(p);
      break;
    }
  }
}

// ---- 17. Boats ----
void placeBoats(MapBuild& b) {
  if (!dressed(b) || b.theme.boats <= 0 || b.seaLevel <= 0) return;
  const int sea = b.seaLevel;
  for (int i = 0; i < b.theme.boats; ++i) {
    for (int tries = 0; tries < 40; ++tries) {
      const int x = b.rng.integer(8, b.sx - 9);
      const int z = b.rng.integer(8, b.sz - 9);
      // A boat needs water at sea level with two air cells above it. Boats are kept 16 columns
      // apart.
      if (b.get(x, sea, z) != WATER || b.get(x, sea + 1, z) != AIR || b.get(x, sea + 2, z) != AIR) continue;
      if (std::any_of(b.record.boats.begin(), b.record.boats.end(),
                      [&](const MapPoint& p) { return closerThan(cellOf(p.x), cellOf(p.z), x, z, 16); }))
        continue;
      b.record.boats.push_back(centreOf(x, sea, z));
      break;
    }
  }
}

// ---- 18. Caves ----
void carveCaves(MapBuild& b) {
  if (!dressed(b)) return;
  const BlockId deep = b.theme.deep;
  const int count = rangePick(b.theme.caves, b.rng.next());
  std::vector<Cave> caves;
  for (int i = 0; i < count; ++i) {
    for (int tries = 0; tries < 60; ++tries) {
      const int x = b.rng.integer(14, b.sx - 15);
      const int z = b.rng.integer(14, b.sz - 15);
      const int g = b.groundAt(x, z);
      // The cave needs ground at 12 or higher and must lie outside every keep box.
      if (g < 12 || inKeepBox(b, x, z)) continue;
      if (std::any_of(caves.begin(), caves.end(), [&](const Cave& c) { return closerThan(c.x, c.z, x, z, 20); }))
        continue;
      if (nearExcavation(b, x, z, 3) || railInRect(b, x - 12, x + 12, z - 12, z + 12)) continue;
      const int t = b.rng.integer(2, 3);
      // t is the vertical half-axis. With g = 30, t = 2 and a draw of 8, cy = 22 and the cave
      // spans 20..24.
      const int cy = g - b.rng.integer(t + 4, t + 9);
      if (cy < 4 || cy - t < 3) continue;
      const int hx = b.rng.integer(6, 10);
      const int hz = b.rng.integer(6, 10);

      // The ellipsoid, its outer shell left ragged.
      for (int y = std::max(5, cy - t); y <= std::min(b.sy - 6, cy + t); ++y) {
        for (int dz = -hz; dz <= hz; ++dz) {
          for (int dx = -hx; dx <= hx; ++dx) {
            const double nx = static_cast<double>(dx) / hx;
            const double ny = static_cast<double>(y - cy) / t;
            const double nz = static_cast<double>(dz) / hz;
            const double d = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (d > 1) continue;
            // Cells past 0.72 of the normalised radius stay solid with chance 0.35, and each such
            // cell costs a draw.
            if (d > 0.72 && b.rng.chance(0.35)) continue;
            b.put(x + dx, y, z + dz, AIR);
          }
        }
      }
      // One above the ellipsoid's lowest layer, and at least 3. The exit stair and the tunnel both
      // start here.
      const int caveFloorY = std::max(3, cy - t + 1);
      // Searches the cave's band from cy-t to cy+t.
      const auto floorAt = [&](int fx, int fz) { return caveFloor(b, fx, fz, cy - t, cy + t); };
      // A column at most (sx, sz) from the centre, x drawn first.
      const auto aroundCentre = [&](int sx, int sz) {
        const int px = x + b.rng.integer(-sx, sx);
        const int pz = z + b.rng.integer(-sz, sz);
        return Column{px, pz};
      };

      // Standing pockets.
      for (int k = 0; k < 4; ++k) {
        const Column c = aroundCentre(hx - 2, hz - 2);
        if (const auto fy = floorAt(c.x, c.z))
          for (int y = *fy - 1; y <= *fy + 2; ++y) b.reserve(c.x, y, c.z);
      }
      // Hanging rock and floor torches.
      for (int k = 0; k < 10; ++k) {
        const Column c = aroundCentre(hx - 2, hz - 2);
        const auto fy = floorAt(c.x, c.z);
        if (!fy) continue;
        // With chance 0.45, 1..3 blocks of rock hang from three above the floor. Otherwise a torch
        // stands on the floor with chance 0.4.
        if (b.rng.chance(0.45)) {
          const int n = b.rng.integer(1, 3);
          for (int y = *fy + 3; y < *fy + 3 + n; ++y) b.put(c.x, y, c.z, deep);
        } else if (b.rng.chance(0.4)) {
          if (b.put(c.x, *fy, c.z, TORCH)) b.record.torches.push_back({c.x, *fy, c.z});
        }
      }
      // A puddle.
      if (b.rng.chance(0.5)) {
        const Column c = aroundCentre(hx - 3, hz - 3);
        const auto fy = floorAt(c.x, c.z);
        // The 3 × 3 puddle fills only air at the floor height of its middle column, and never
        // within one column of the cave centre.
        if (fy && !(std::abs(c.x - x) <= 1 && std::abs(c.z - z) <= 1)) {
          for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
              if (b.get(c.x + dx, *fy, c.z + dz) == AIR) b.put(c.x + dx, *fy, c.z + dz, WATER);
        }
      }
      // A container.
      {
        const Column c = aroundCentre(hx - 3, hz - 3);
        if (const auto fy = floorAt(c.x, c.z)) chestSpot(b, c.x, c.z, *fy);
      }
      // The exit: a stair tunnel from the cave's edge up to the ground.
      {
        const auto halfAlong = [&](const HorizontalDir& d) { return d.dx != 0 ? hx : hz; };
        const int reach = g - caveFloorY + 8;
        // A side is usable when its two-wide strip, out to reach steps past the ellipsoid's edge,
        // stays off keep boxes and 2 columns from recorded rails.
        const auto sideFree = [&](const HorizontalDir& d) {
          for (int s = 0; s <= reach; ++s) {
            const int px = x + d.dx * (halfAlong(d) + s);
            const int pz = z + d.dz * (halfAlong(d) + s);
            for (int w = 0; w <= 1; ++w) {
              const int qx = px + (d.dx == 0 ? w : 0);
              const int qz = pz + (d.dz == 0 ? w : 0);
              if (inKeepBox(b, qx, qz) || railInRect(b, qx - 2, qx + 2, qz - 2, qz + 2)) return false;
            }
          }
          return true;
        };
        // Tries a random side first, then the first free side in kSides order. With -1 no exit is
        // dug.
        int side = b.rng.integer(0, 3);
        if (!sideFree(kSides[static_cast<std::size_t>(side)])) {
          side = -1;
          for (std::size_t s = 0; s < kSides.size(); ++s) {
            if (sideFree(kSides[s])) {
              side = static_cast<int>(s);
              break;
            }
          }
        }
        bool dug = false;
        if (side >= 0) {
          const HorizontalDir d = kSides[static_cast<std::size_t>(side)];
          const int ex = x + d.dx * halfAlong(d);
          const int ez = z + d.dz * halfAlong(d);
          // Yields the two cells across the direction of travel. Heading east (1, 0) from (px, pz)
          // gives (px, pz) and (px, pz+1).
          const auto slice = [&](int px, int pz, const auto& each) {
            for (int w = 0; w <= 1; ++w) each(px + (d.dx == 0 ? w : 0), pz + (d.dz == 0 ? w : 0));
          };
          for (int s = 0; s <= reach; ++s) {
            const int px = ex + d.dx * s;
            const int pz = ez + d.dz * s;
            // Stops 3 from the map edge, leaving the exit unfinished.
            if (px < 3 || px > b.sx - 4 || pz < 3 || pz > b.sz - 4) break;
            const int y = caveFloorY + s;
            const int ground = b.groundAt(px, pz);
            // Clears three cells high at this step and the next, so the one-per-step climb always
            // has headroom.
            for (int along = 0; along <= 1; ++along) {
              slice(px + d.dx * along, pz + d.dz * along, [&](int qx, int qz) {
                for (int yy = y; yy <= y + 2; ++yy) b.put(qx, yy, qz, AIR);
              });
            }
            slice(px, pz, [&](int qx, int qz) {
              if (b.get(qx, y - 1, qz) == AIR) b.put(qx, y - 1, qz, deep);
            });
            // Once the passage top reaches the ground, it opens up to ground+2 and ends. With
            // floor 10 and ground 22, step 10 gives y = 20 and y+2 = 22, which breaks out.
            if (y + 2 >= ground) {
              slice(px, pz, [&](int qx, int qz) {
                for (int yy = y; yy <= ground + 2; ++yy) b.put(qx, yy, qz, AIR);
              });
              dug = true;
              const int tx = px - 1;
              const int ty = b.groundAt(tx, pz) + 1;
              if (b.get(tx, ty, pz) == AIR && filledAt(b, tx, ty - 1, pz) && b.put(tx, ty, pz, TORCH))
                b.record.torches.push_back({tx, ty, pz});
              break;
            }
          }
        }
        // Only a cave with an exit reserves a standing spot at its centre.
        if (dug) {
          if (const auto fy = floorAt(x, z))
            for (int y = *fy - 1; y <= *fy + 2; ++y) b.reserve(x, y, z);
        }
      }
      // A tunnel back to the previous cave.
      if (!caves.empty()) {
        const Cave& prev = caves.back();
        // Uses the larger axis difference as the step count, so x and z each move at most one per
        // step while y is interpolated between the two floors.
        const int steps = std::max(std::abs(prev.x - x), std::abs(prev.z - z));
        for (int s = 0; s <= steps; ++s) {
          const double f = steps > 0 ? static_cast<double>(s) / steps : 0;
          const int px = roundInt(x + (prev.x - x) * f);
          const int py = roundInt(caveFloorY + (prev.floorY - caveFloorY) * f);
          const int pz = roundInt(z + (prev.z - z) * f);
          bool rail = false;
          for (int yy = py; yy <= py + 2 && !rail; ++yy)
            for (int dz = 0; dz <= 1 && !rail; ++dz)
              for (int dx = 0; dx <= 1 && !rail; ++dx) rail = isRailBlock(b.get(px + dx, yy, pz + dz));
          // A rail anywhere in the 2 × 2 × 3 slice ends the tunnel there, short of the previous
          // cave.
          if (rail) break;
          for (int yy = py; yy <= py + 2; ++yy)
            for (int dz = 0; dz <= 1; ++dz)
              for (int dx = 0; dx <= 1; ++dx) b.put(px + dx, yy, pz + dz, AIR);
          for (int dz = 0; dz <= 1; ++dz)
            for (int dx = 0; dx <= 1; ++dx)
              if (b.get(px + dx, py - 1, pz + dz) == AIR) b.put(px + dx, py - 1, pz + dz, deep);
          // Steps 6, 18, 30 and so on clear a niche one column west. A torch goes in when the cell
          // two west is air and the niche has a filled floor.
          if (s % 12 == 6) {
            b.put(px - 1, py, pz, AIR);
            if (b.get(px - 2, py, pz) == AIR && b.get(px - 1, py, pz) == AIR && filledAt(b, px - 1, py - 1, pz) &&
                b.put(px - 1, py, pz, TORCH))
              b.record.torches.push_back({px - 1, py, pz});
          }
        }
      }
      // A cave is recorded only after it has been carved, so the next cave tunnels to this one.
      caves.push_back({x, z, caveFloorY});
      ++b.record.counts.caves;
      break;
    }
  }
}

// ---- 19. Track repair ----
void repairTracks(MapBuild& b) {
  if (!dressed(b)) return;
  // Restores each recorded rail after the carving passes. Air under a rail becomes stone, the rail
  // becomes plain RAIL for shapeRails to reshape, and non-rail cells in the two above become air.
  for (const TrackRecord& t : b.record.tracks) {
    for (const MapPoint& r : t.rails) {
      const int x = cellOf(r.x);
      const int y = static_cast<int>(r.y);
      const int z = cellOf(r.z);
      // Rails within two of the top are left alone.
      if (y >= b.sy - 2) continue;
      if (b.get(x, y - 1, z) == AIR) b.put(x, y - 1, z, STONE);
      b.put(x, y, z, RAIL);
      for (int yy = y + 1; yy <= y + 2; ++yy)
        if (!isRailBlock(b.get(x, yy, z))) b.put(x, yy, z, AIR);
    }
  }
}

// ---- 21. Map rim ----
void buildMapRim(MapBuild& b) {
  // Rings the map's outermost columns with stone from y 0 to 7.
  if (!dressed(b) || b.theme.id == "end") return;
  for (int y = 0; y <= 7; ++y) {
    for (int z = 0; z < b.sz; ++z) {
      for (int x = 0; x < b.sx; ++x) {
        if (x == 0 || z == 0 || x == b.sx - 1 || z == b.sz - 1) b.put(x, y, z, STONE);
      }
    }
  }
}

// ---- 22. The end's island ----
void cutEndIsland(MapBuild& b) {
  if (!dressed(b)) return;
  // The radius is 0.46 of the shorter side. The two sine terms vary it by at most ±18%.
  const double radius = 0.46 * std::min(b.sx, b.sz);
  for (int z = 0; z < b.sz; ++z) {
    for (int x = 0; x < b.sx; ++x) {
      const double wobble = 0.1 * detSin(0.19 * x + 0.07 * z) + 0.08 * detSin(0.23 * z - 0.05 * x);
      const double d = detHypot(x + 0.5 - b.sx / 2.0, z + 0.5 - b.sz / 2.0);
      if (d > radius * (1 + wobble)) {
        // Outside the wobbling radius the whole column becomes air, y 0 included.
        for (int y = 0; y < b.sy; ++y) b.put(x, y, z, AIR);
        continue;
      }
      const int ground = b.groundAt(x, z);
      // Carves y 1..below-1, so the island's underside wavers 15 to 29 under the ground while y 0
      // is kept.
      const int below = std::max(1, roundInt(ground - 22 - 7 * detSin(0.31 * x + 0.17 * z)));
      for (int y = 1; y < below; ++y) b.put(x, y, z, AIR);
    }
  }
}

// ---- 24. Rail shapes ----
void shapeRails(MapBuild& b) {
  // Runs in every mode, the lights field included. Each put is visible at once to the cells
  // scanned after it.
  const auto get = [&](int x, int y, int z) { return b.get(x, y, z); };
  for (int y = 0; y < b.sy; ++y) {
    for (int z = 0; z < b.sz; ++z) {
      for (int x = 0; x < b.sx; ++x) {
        const BlockId at = b.get(x, y, z);
        if (!isRailBlock(at)) continue;
        const BlockId shape = railShapeFor(railConnections(get, x, y, z));
        if (shape != at) b.put(x, y, z, shape);
      }
    }
  }
}

// ---- 25. Sealed cube lamps ----
void lightSealedCubeCaves(MapBuild& b) {
  if (!dressed(b)) return;
  // Scans every fourth column each way, downward from sy-10 to 5. A filled block other than
  // bedrock or glowstone over two air cells becomes a lamp, and the scan then jumps 6 down, so
  // lamps in a column are at least 6 apart.
  for (int z = 4; z <= b.sz - 5; z += 4) {
    for (int x = 4; x <= b.sx - 5; x += 4) {
      for (int y = b.sy - 10; y >= 5;) {
        const BlockId at = b.get(x, y, z);
        if (isFilledBlock(at) && at != BEDROCK && at != GLOWSTONE && b.get(x, y - 1, z) == AIR &&
            b.get(x, y - 2, z) == AIR) {
          if (b.put(x, y, z, GLOWSTONE)) b.lamps.push_back({x, y, z});
          y -= 6;
        } else {
          --y;
        }
      }
    }
  }
}

// ---- 26. Trapdoor clean-up ----
void cleanUpTrapdoors(MapBuild& b) {
  for (const CellPos& t : b.record.trapdoors) {
    if (b.get(t.x, t.y, t.z) != TRAPDOOR) continue;
    // Removes up to four cobblestone cells straight below a surviving trapdoor, stopping at the
    // first cell that is not cobblestone.
    for (int y = t.y - 1; y >= t.y - 4 && b.get(t.x, y, t.z) == COBBLESTONE; --y) b.put(t.x, y, t.z, AIR);
  }
}

// ---- 27. Torch settling ----
void settleTorches(MapBuild& b) {
  std::vector<CellPos> kept;
  kept.reserve(b.record.torches.size());
  for (const CellPos& t : b.record.torches) {
    if (b.get(t.x, t.y, t.z) != TORCH) continue;
    // A torch that has a filled block under it, or whose cell put will not clear, stays where it
    // is.
    if (filledAt(b, t.x, t.y - 1, t.z) || !b.put(t.x, t.y, t.z, AIR)) {
      kept.push_back(t);
      continue;
    }
    // Otherwise the torch drops onto the first filled block from two to 24 below, if the cell
    // above that block is air. When no block is found, the torch is gone.
    for (int y = t.y - 2; y >= t.y - 24 && y >= 0; --y) {
      if (!filledAt(b, t.x, y, t.z)) continue;
      if (b.get(t.x, y + 1, t.z) == AIR && b.put(t.x, y + 1, t.z, TORCH)) kept.push_back({t.x, y + 1, t.z});
      break;
    }
  }
  b.record.torches = std::move(kept);
}

// ---- 28. Lamps list ----
void listLamps(MapBuild& b) {
  // Appends only lamps whose cell is still glowstone.
  for (const CellPos& l : b.lamps)
    if (b.get(l.x, l.y, l.z) == GLOWSTONE) b.record.glow.push_back(l);
}

// ---- 29. Final heights ----
void computeFinalHeights(MapBuild& b) {
  for (int z = 0; z < b.sz; ++z) {
    for (int x = 0; x < b.sx; ++x) {
      // Stays -1 when the column holds only air, fluids, bedrock, barrier or glowstone.
      int top = -1;
      for (int y = b.sy - 1; y >= 0; --y) {
        const BlockId at = b.get(x, y, z);
        if (at != AIR && !isFluidBlock(at) && at != BEDROCK && at != BARRIER && at != GLOWSTONE) {
          top = y;
          break;
        }
      }
      b.setFinalHeight(x, z, top);
    }
  }
}

// ---- 30. Ore veins ----
void seedOreVeins(MapBuild& b) {
  if (!dressed(b)) return;
  struct Vein {
    int x;
    int z;
    BlockId ore;
  };
  std::vector<Vein> veins;
  const auto placeVein = [&](int x, int z, BlockId ore) {
    // Reads the final heights computed just before, so ore depth is measured from the finished
    // surface. The heights are not updated as ore goes in.
    const int t = b.finalHeight(x, z);
    if (t <= 0) return 0;
    const int c = t - b.rng.integer(kOre.depthMin, kOre.depthMax);
    if (c <= 3) return 0;
    int placed = 0;
    for (const Offset& o : kVeinShape) {
      if (o.dy == 1 && b.rng.chance(kVeinTopDrop)) continue;
      const int vx = x + o.dx;
      const int vz = z + o.dz;
      const int top = b.finalHeight(vx, vz);
      // Keeps ore at least 4 below each offset column's own top; columns too low for that are
      // skipped.
      const int limit = top - 4;
      if (top <= 0 || limit <= 3 || b.inExcavation(vx, vz)) continue;
      // Places at most one ore per offset, in the first host stone from the shape's layer up to 6
      // above, capped by limit. With c = 20 and dy 1, it tries 21..27.
      for (int y = std::max(4, c + o.dy); y <= c + o.dy + 6 && y <= limit; ++y) {
        if (!isHostStone(b.get(vx, y, vz))) continue;
        if (b.put(vx, y, vz, ore)) ++placed;
        break;
      }
    }
    return placed;
  };
  // Gold, then iron, then redstone, all spaced against one shared list of veins.
  for (const OreVeins& kind : {kOre.gold, kOre.iron, kOre.redstone}) {
    for (int i = 0; i < kind.count; ++i) {
      for (int tries = 0; tries < 64; ++tries) {
        const int x = b.rng.integer(6, b.sx - 7);
        const int z = b.rng.integer(6, b.sz - 7);
        if (b.centreDistance(x, z) > 42 || b.isPondColumn(x, z)) continue;
        if (std::any_of(b.record.gems.begin(), b.record.gems.end(),
                        [&](const MapPoint& g) { return closerThan(cellOf(g.x), cellOf(g.z), x, z, 6); }))
          continue;
        if (std::any_of(veins.begin(), veins.end(), [&](const Vein& v) {
              // Veins of the same ore keep kOre.spacing apart, and veins of different ores keep
              // otherSpacing apart.
              return closerThan(v.x, v.z, x, z, v.ore == kind.block ? kOre.spacing : kOre.otherSpacing);
            }))
          continue;
        // A vein that placed nothing does not count, and the site is redrawn.
        if (placeVein(x, z, kind.block) == 0) continue;
        veins.push_back({x, z, kind.block});
        ++b.record.counts.oreVeins;
        break;
      }
    }
  }
}

// ---- 31. Diamond settling ----
void settleDiamonds(MapBuild& b) {
  std::vector<MapPoint> kept;
  kept.reserve(b.record.gems.size());
  for (const MapPoint& g : b.record.gems) {
    const int x = cellOf(g.x);
    const int y = static_cast<int>(g.y);
    const int z = cellOf(g.z);
    if (b.get(x, y, z) == DIAMOND) {
      // Ore hanging over a gap gets a stone under it, or goes when that cell is held.
      if (filledAt(b, x, y - 1, z) || b.put(x, y - 1, z, STONE)) kept.push_back(g);
      else b.put(x, y, z, AIR);
      continue;
    }
    // A missing gem is restored only in village columns. It first looks for diamond in the solid
    // run under the top, and otherwise places one at the highest cell from top-2 down to 5 that is
    // filled and has a filled cell below.
    if (!b.isVillageColumn(x, z)) continue;
    const int top = b.finalHeight(x, z);
    std::optional<int> found;
    for (int yy = top - 1; yy >= 4 && filledAt(b, x, yy, z); --yy) {
      if (b.get(x, yy, z) == DIAMOND) {
        found = yy;
        break;
      }
    }
    if (!found) {
      for (int yy = top - 2; yy >= 5; --yy) {
        if (filledAt(b, x, yy, z) && filledAt(b, x, yy - 1, z) && b.put(x, yy, z, DIAMOND)) {
          found = yy;
          break;
        }
      }
    }
    // Gems neither in place nor restored are dropped from the record.
    if (found) kept.push_back(centreOf(x, *found, z));
  }
  b.record.gems = std::move(kept);
}

}  // namespace cf
