// The hand-built maps: the sky castle plate, the end's pillars, the oil works and its sump, the
// container yard, the sealed cube and the lights arena.
//
// The fixed plans are laid out in cells of the standard 128 × 48 × 128 map; on other sizes the
// guarded write clips them, and containers and spawns are only recorded inside the map. Only the
// lights arena adapts to the map's size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "core/det_math.hpp"
#include "core/js_number.hpp"
#include "world/generator.hpp"

namespace cf {
namespace {

// The half turn about the map centre that mirrors the oil works and the container yard.
constexpr int kMirror = 127;

// ---- shared building steps ----

void fillBox(MapBuild& b, int x0, int y0, int z0, int x1, int y1, int z1, BlockId id) {
  // Loops y, then z, then x, with both ends inclusive, so a box with x0 > x1 (or any reversed
  // pair) writes nothing. Every cell goes through put, so reserved cells and cells outside the map
  // keep what they hold, and a plan drawn for 128 columns is clipped on a smaller map.
  for (int y = y0; y <= y1; ++y)
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) b.put(x, y, z, id);
}

// A clear is a fill with AIR, so it can never open a cell that an earlier step reserved.
void clearBox(MapBuild& b, int x0, int y0, int z0, int x1, int y1, int z1) { fillBox(b, x0, y0, z0, x1, y1, z1, AIR); }

// Marks every cell of the inclusive box without writing it: the cells keep their current blocks
// and later puts skip them. Cells outside the map are ignored by reserve.
void reserveCells(MapBuild& b, int x0, int y0, int z0, int x1, int y1, int z1) {
  for (int y = y0; y <= y1; ++y)
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) b.reserve(x, y, z);
}

// The four side walls of a box (its floor and top are left as they are).
void wallBox(MapBuild& b, int x0, int y0, int z0, int x1, int y1, int z1, BlockId id) {
  // Writes only the cells on the x0, x1, z0 or z1 faces of each layer. A 7 × 7 box gives a ring of
  // 24 columns per layer and leaves the 5 × 5 inside alone.
  for (int y = y0; y <= y1; ++y)
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        if (x == x0 || x == x1 || z == z0 || z == z1) b.put(x, y, z, id);
}

// A torch joins the record only when it was placed.
void torch(MapBuild& b, int x, int y, int z) {
  // The torch joins the record only when put wrote it, so a torch planned on a reserved or outside
  // cell leaves no entry.
  if (b.put(x, y, z, TORCH)) b.record.torches.push_back({x, y, z});
}

// A container: its cell and the one above cleared, `under` put below when that cell is air, the
// three cells reserved, and the spot recorded.
void container(MapBuild& b, int x, int y, int z, BlockId under) {
  // Outside the map nothing happens at all: no write, no reservation, no record.
  if (!b.inside(x, y, z)) return;
  b.put(x, y, z, AIR);
  b.put(x, y + 1, z, AIR);
  // A solid cell below is kept. Only an air gap gets the `under` block, so the container always
  // stands on something.
  if (b.get(x, y - 1, z) == AIR) b.put(x, y - 1, z, under);
  // Reserves the floor cell, the container cell and the cell above, so later passes neither fill
  // the spot nor dig its support away.
  for (int dy = -1; dy <= 1; ++dy) b.reserve(x, y + dy, z);
  // Recorded at the centre of the cell's footprint, with y as the cell's layer, whether or not the
  // puts above succeeded.
  b.record.chests.push_back({x + 0.5, static_cast<double>(y), z + 0.5});
}

// Spawns outside the map are dropped, so a clipped plan yields fewer spawns instead of positions
// off the map.
void spawnAt(const MapBuild& b, std::vector<CellPos>& list, int x, int y, int z) {
  if (b.inside(x, y, z)) list.push_back({x, y, z});
}

// Computed in long long so squared distances cannot overflow int. For example, dist2(0, 0, 3, 4) =
// 25.
long long dist2(int ax, int az, int bx, int bz) {
  const long long dx = ax - bx;
  const long long dz = az - bz;
  return dx * dx + dz * dz;
}

// Inclusive: within(…, 14) accepts squared distances up to 196.
bool within(int ax, int az, int bx, int bz, int d) { return dist2(ax, az, bx, bz) <= static_cast<long long>(d) * d; }

struct Column {
  int x;
  int z;
};

// A piece as listed (turned = false) or turned half about the map centre.
struct Half {
  MapBuild& b;
  bool turned;

  // Both axes flip, which turns the plan half a turn about (63.5, 63.5). For example, x 37 becomes
  // 90 and x 46 becomes 81.
  int x(int v) const { return turned ? kMirror - v : v; }
  int z(int v) const { return turned ? kMirror - v : v; }
  void fill(int x0, int y0, int z0, int x1, int y1, int z1, BlockId id) const {
    // The flip swaps the box's ends: 37..46 becomes 90..81. min and max put them back in ascending
    // order so that fillBox's loops run.
    fillBox(b, std::min(x(x0), x(x1)), y0, std::min(z(z0), z(z1)), std::max(x(x0), x(x1)), y1,
            std::max(z(z0), z(z1)), id);
  }
  void clear(int x0, int y0, int z0, int x1, int y1, int z1) const { fill(x0, y0, z0, x1, y1, z1, AIR); }
  void reserve(int x0, int y0, int z0, int x1, int y1, int z1) const {
    reserveCells(b, std::min(x(x0), x(x1)), y0, std::min(z(z0), z(z1)), std::max(x(x0), x(x1)), y1,
                 std::max(z(z0), z(z1)));
  }
  // Just the mirrored write, with no record.
  void put(int px, int y, int pz, BlockId id) const { b.put(x(px), y, z(pz), id); }
  void torch(int px, int y, int pz) const { cf::torch(b, x(px), y, z(pz)); }
  // The container's support block is the theme's floor, the same in both halves.
  void container(int px, int y, int pz) const { cf::container(b, x(px), y, z(pz), b.theme.build.floor); }
  void spawn(std::vector<CellPos>& list, int px, int y, int pz) const { spawnAt(b, list, x(px), y, z(pz)); }
};

// Builds a piece as listed and then turned half about the map centre.
template <typename Piece>
void mirrored(MapBuild& b, Piece&& piece) {
  // The listed half is built first and the turned half second. Where the two overlap, the turned
  // half's writes win, and its containers and spawns come after the listed ones in the lists.
  piece(Half{b, false});
  piece(Half{b, true});
}

// ---- the sky castle ----

// The castle is drawn for the standard plate (top layer 30, three thick, 14 in from the edge);
// counts and ranges come from the theme's plate record.
constexpr int kSkyCentre = 63;
// Tower centres. Each tower spans 3 cells either way, so the tower at (17, 17) covers 14..20 on
// both axes.
constexpr Column kSkyTowers[] = {{17, 17}, {110, 17}, {17, 110}, {110, 110}};
// The curtain wall is the square ring of columns at 17 and 110 on both axes.
constexpr int kCurtainLo = 17;
constexpr int kCurtainHi = 110;
// The keep is the square 57..69 on both axes.
constexpr int kKeepLo = 57;
constexpr int kKeepHi = 69;

// The centre column of a hole cut through the slab. It is kept so that later holes, trapdoors and
// spawns can keep their distance.
struct Hole {
  int x;
  int z;
};

// A plate trapdoor: its column cleared from layer 30 down to 26, the trapdoor at 30.
void plateTrapdoor(MapBuild& b, int x, int z) {
  // Only the trapdoor is recorded, and only when the put at layer 30 succeeded. The shaft below is
  // just cleared.
  clearBox(b, x, 26, z, x, 30, z);
  if (b.put(x, 30, z, TRAPDOOR)) b.record.trapdoors.push_back({x, 30, z});
}

// `margin` widens the keep's square on every side. With margin 2 it covers 55..71 on both axes.
bool inKeep(int x, int z, int margin) {
  return x >= kKeepLo - margin && x <= kKeepHi + margin && z >= kKeepLo - margin && z <= kKeepHi + margin;
}

void buildCurtainWall(MapBuild& b) {
  // True on the four lines of the square ring.
  const auto onWall = [](int x, int z) { return x == kCurtainLo || x == kCurtainHi || z == kCurtainLo || z == kCurtainHi; };
  // A gateway is the five wall cells centred on 63 (61..65) on each side of the ring.
  const auto inGateway = [](int x, int z) {
    return ((z == kCurtainLo || z == kCurtainHi) && std::abs(x - kSkyCentre) <= 2) ||
           ((x == kCurtainLo || x == kCurtainHi) && std::abs(z - kSkyCentre) <= 2);
  };
  // Within 4 of a ring corner on both axes. These cells get no wall torch.
  const auto nearCorner = [](int x, int z) {
    for (int cx : {kCurtainLo, kCurtainHi})
      for (int cz : {kCurtainLo, kCurtainHi})
        if (std::abs(x - cx) <= 4 && std::abs(z - cz) <= 4) return true;
    return false;
  };
  // Walks the whole square but writes only ring columns, from layer 30 to 36.
  for (int x = kCurtainLo; x <= kCurtainHi; ++x) {
    for (int z = kCurtainLo; z <= kCurtainHi; ++z) {
      if (!onWall(x, z)) continue;
      const bool gate = inGateway(x, z);
      for (int y = 30; y <= 36; ++y) {
        // Gateway cells are skipped on layers 30..33, which leaves the slab's own top at 30 as the
        // floor and walls them only from 34 up as a lintel.
        if (gate && y <= 33) continue;              // the gateway's opening
        if (y == 36 && (x + z) % 2 == 0) continue;  // crenels
        b.put(x, y, z, COBBLESTONE);
      }
    }
  }
  // Wall torches go on layer 37 where (31x + 17z) is divisible by 6. For example, (17, 23) gives
  // 527 + 391 = 918 = 6 × 153, which is not a gateway and not within 4 of a corner, so it gets a
  // torch.
  for (int x = kCurtainLo; x <= kCurtainHi; ++x)
    for (int z = kCurtainLo; z <= kCurtainHi; ++z)
      if (onWall(x, z) && (31 * x + 17 * z) % 6 == 0 && !inGateway(x, z) && !nearCorner(x, z)) torch(b, x, 37, z);
}

void buildCornerTower(MapBuild& b, Column corner) {
  const int x0 = corner.x - 3;
  const int z0 = corner.z - 3;
  // The tower's shell is the 7 × 7 ring from the centre −3 to +3, on layers 30..40.
  wallBox(b, x0, 30, z0, x0 + 6, 40, z0 + 6, COBBLESTONE);
  // Empties the 3 × 3 core on layers 31..39, including curtain wall cells that run through it.
  clearBox(b, x0 + 2, 31, z0 + 2, x0 + 4, 39, z0 + 4);
  // Nine single blocks, one per layer from 31 to 39. x alternates between offsets 1 and 6, and z
  // cycles through offsets 1, 2, 3. For example, i = 0 gives (x0+1, 31, z0+1) and i = 1 gives
  // (x0+6, 32, z0+2).
  for (int i = 0; i <= 8; ++i) b.put(x0 + 1 + 5 * (i % 2), 31 + i, z0 + 1 + (i % 3), COBBLESTONE);
  // The roof on layer 41 covers the whole 7 × 7, and the centre is then opened as the hatch.
  fillBox(b, x0, 41, z0, x0 + 6, 41, z0 + 6, COBBLESTONE);
  b.put(x0 + 3, 41, z0 + 3, AIR);  // the hatch
  // Merlons on layer 42 at offsets 1, 3 and 5 along each of the roof's four edges.
  for (int i = 1; i < 6; i += 2) {
    b.put(x0 + i, 42, z0, COBBLESTONE);
    b.put(x0 + i, 42, z0 + 6, COBBLESTONE);
    b.put(x0, 42, z0 + i, COBBLESTONE);
    b.put(x0 + 6, 42, z0 + i, COBBLESTONE);
  }
  torch(b, x0 + 3, 40, z0 + 3);
  torch(b, x0 + 2, 33, z0 + 2);
  container(b, x0 + 4, 31, z0 + 4, COBBLESTONE);
  // Opens the column at offset (1, 3) on layers 31..35. plateTrapdoor then continues it down
  // through the plate to layer 26 and caps it with the trapdoor at 30.
  clearBox(b, x0 + 1, 31, z0 + 3, x0 + 1, 35, z0 + 3);
  plateTrapdoor(b, x0 + 1, z0 + 3);
}

void buildKeep(MapBuild& b) {
  const int lo = kKeepLo;
  const int hi = kKeepHi;
  // The keep's shell is on layers 30..37.
  wallBox(b, lo, 30, lo, hi, 37, hi, COBBLESTONE);
  // Doorways at offsets 5 and 6 of each wall.
  clearBox(b, lo + 5, 31, lo, lo + 6, 33, lo);
  clearBox(b, lo + 5, 31, hi, lo + 6, 33, hi);
  clearBox(b, lo, 31, lo + 5, lo, 33, lo + 6);
  clearBox(b, hi, 31, lo + 5, hi, 33, lo + 6);
  // An upper floor on layer 34 inside the walls (58..68).
  fillBox(b, lo + 1, 34, lo + 1, hi - 1, 34, hi - 1, COBBLESTONE);
  // The opening in the upper floor above the stair runs.
  clearBox(b, 61, 34, 65, 62, 34, 66);
  // Two runs of four steps climbing from layer 31 to 34. One runs along x at z 59 (x 59..62). The
  // other runs along z at x 59, from z 62 down to 59.
  for (int i = 0; i < 4; ++i) {
    b.put(59 + i, 31 + i, 59, COBBLESTONE);
    b.put(59, 31 + i, 62 - i, COBBLESTONE);
  }
  // Window gaps on layer 36 at offsets 3, 6 and 9 of each wall.
  for (int off : {3, 6, 9}) {
    b.put(lo + off, 36, lo, AIR);
    b.put(lo + off, 36, hi, AIR);
    b.put(lo, 36, lo + off, AIR);
    b.put(hi, 36, lo + off, AIR);
  }
  // The roof on layer 38 covers the full square, wall tops included.
  fillBox(b, lo, 38, lo, hi, 38, hi, COBBLESTONE);
  // The roof's opening at x 67..68, z 60..61.
  clearBox(b, 67, 38, 60, 68, 38, 61);
  // Merlons on layer 39 at odd offsets 1..11 along each roof edge.
  for (int off = 1; off < hi - lo; off += 2) {
    b.put(lo + off, 39, lo, COBBLESTONE);
    b.put(lo + off, 39, hi, COBBLESTONE);
    b.put(lo, 39, lo + off, COBBLESTONE);
    b.put(hi, 39, lo + off, COBBLESTONE);
  }
  for (const CellPos& t : {CellPos{59, 35, 59}, CellPos{67, 35, 59}, CellPos{59, 35, 67}, CellPos{67, 35, 67},
                           CellPos{63, 33, 58}, CellPos{63, 33, 68}})
    torch(b, t.x, t.y, t.z);
  // The third container stands on the upper floor (layer 34) at layer 35.
  for (const CellPos& c : {CellPos{60, 31, 60}, CellPos{66, 31, 66}, CellPos{60, 35, 66}})
    container(b, c.x, c.y, c.z, COBBLESTONE);
}

// The four causeways from the gateways to the keep: a 3-wide path on layer 31 whose two edge cells
// carry a railing on 32, open at every third cell; the east and south ones are lit in their gaps.
void buildCauseways(MapBuild& b) {
  const int c = kSkyCentre;
  // Maps (along, across) to a cell. With alongZ, s runs on z and w on x; otherwise the other way
  // round. One causeway routine thus serves both directions.
  const auto at = [&](bool alongZ, int s, int w, int y, BlockId id) {
    if (alongZ) b.put(w, y, s, id);
    else b.put(s, y, w, id);
  };
  const auto causeway = [&](bool alongZ, int s0, int s1, bool lit) {
    for (int s = s0; s <= s1; ++s) {
      // The path is three wide (62..64 across) on layer 31.
      for (int w = c - 1; w <= c + 1; ++w) at(alongZ, s, w, 31, COBBLESTONE);
      for (int w : {c - 1, c + 1}) {
        // Edge cells get a railing except where s is a multiple of 3. Those gaps get a torch only
        // on lit causeways, and only where s is also a multiple of 6. For example, s = 72 gets a
        // torch on the south and east causeways, and s = 69 is left open.
        if (s % 3 != 0) {
          at(alongZ, s, w, 32, COBBLESTONE);
        } else if (lit && s % 6 == 0) {
          if (alongZ) torch(b, w, 32, s);
          else torch(b, s, 32, w);
        }
      }
    }
  };
  // North runs from 18 to 56, south from 70 to 109; west and east cover the same spans along x.
  causeway(true, kCurtainLo + 1, kKeepLo - 1, false);   // north
  causeway(true, kKeepHi + 1, kCurtainHi - 1, true);    // south
  causeway(false, kCurtainLo + 1, kKeepLo - 1, false);  // west
  causeway(false, kKeepHi + 1, kCurtainHi - 1, true);   // east
  // The way in from each gateway stays open.
  for (int w = c - 1; w <= c + 1; ++w) {
    for (const auto& [alongZ, s] : {std::pair{true, kCurtainLo + 2}, std::pair{true, kCurtainHi - 2},
                                    std::pair{false, kCurtainLo + 2}, std::pair{false, kCurtainHi - 2}}) {
      at(alongZ, s, w, 31, COBBLESTONE);
      at(alongZ, s, w, 32, AIR);
    }
  }
}

void buildGalleries(MapBuild& b) {
  // s runs from 20 to 106. Each step lays one slice of a two-wide tunnel along the north edge (z
  // 17..18) and one along the west edge (x 17..18): floor on 27, air on 28..29, ceiling on 30. On
  // the standard plate, the air layers are cut out of the slab.
  for (int i = 0; i < 87; ++i) {
    const int s = 20 + i;
    fillBox(b, s, 27, 17, s, 27, 18, COBBLESTONE);  // north
    clearBox(b, s, 28, 17, s, 29, 18);
    fillBox(b, s, 30, 17, s, 30, 18, COBBLESTONE);
    fillBox(b, 17, 27, s, 18, 27, s, COBBLESTONE);  // west
    clearBox(b, 17, 28, s, 18, 29, s);
    fillBox(b, 17, 30, s, 18, 30, s, COBBLESTONE);
  }
  // A torch every fourth slice (s = 20, 24, …, 104), 22 per gallery, standing on the tunnel floor
  // at layer 28.
  for (int i = 0; i < 87; i += 4) {
    torch(b, 20 + i, 28, 17);
    torch(b, 17, 28, 20 + i);
  }
}

void buildDungeon(MapBuild& b) {
  // The trapdoor at (52, 73) comes first. The room built after it never writes the shaft column,
  // because that column lies inside the room's walls.
  plateTrapdoor(b, 52, 73);
  wallBox(b, 50, 23, 71, 56, 26, 76, COBBLESTONE);
  fillBox(b, 51, 23, 72, 55, 23, 75, COBBLESTONE);
  // Keeps the shaft open from the room's top layer up to the plate.
  clearBox(b, 52, 26, 73, 52, 29, 73);
  torch(b, 51, 25, 72);
  torch(b, 55, 25, 75);
  // Both containers stand at layer 24, on the room's floor at 23.
  container(b, 55, 24, 74, COBBLESTONE);
  container(b, 52, 24, 75, COBBLESTONE);
}

}  // namespace

void buildSkyPlate(MapBuild& b) {
  // A theme without a plate gets nothing from this pass and draws nothing.
  if (!b.theme.plate) return;
  const SkyPlate& p = *b.theme.plate;
  const int top = p.top;
  // For example, a top of 30 and thickness 3 give a bottom of 28.
  const int bottom = p.top - p.thickness + 1;
  const int lo = p.inset;
  // The high edge comes from sx alone and is used for both x and z. On 128 columns with inset 14,
  // lo is 14 and hi is 113.
  const int hi = b.sx - 1 - p.inset;
  // The distance to the nearest slab edge, 0 on the edge itself.
  const auto edgeDistance = [&](int x, int z) { return std::min({x - lo, hi - x, z - lo, hi - z}); };

  // 1. The slab.
  fillBox(b, lo, bottom, lo, hi, top, hi, COBBLESTONE);

  // 2. The ragged rim: one fraction per column within 1 of the edge (x outer, z inner).
  for (int x = lo; x <= hi; ++x) {
    // Every rim column draws exactly one value, in x-then-z order. Below 0.1 the top two layers
    // go, from 0.1 to 0.35 the top layer only goes, and otherwise the column stays whole.
    for (int z = lo; z <= hi; ++z) {
      if (edgeDistance(x, z) > 1) continue;
      const double f = b.rng.next();
      if (f < 0.1) clearBox(b, x, top - 1, z, x, top, z);
      else if (f < 0.35) b.put(x, top, z, AIR);
    }
  }

  // 3. Holes through the slab.
  std::vector<Hole> holes;
  // The count comes from the theme's range. The draw is made even when the range is empty, so
  // later draws do not shift.
  const int holeCount = rangePick(p.holes, b.rng.next());
  for (int i = 0; i < holeCount; ++i) {
    // Up to 40 tries per hole. A try within 14 (inclusive) of an earlier hole still spends its two
    // coordinate draws but not the size draw.
    for (int t = 0; t < 40; ++t) {
      const int x = b.rng.integer(22, 105);
      const int z = b.rng.integer(22, 105);
      if (std::any_of(holes.begin(), holes.end(), [&](const Hole& h) { return within(x, z, h.x, h.z, 14); })) continue;
      // With chance 0.4 the hole is 3 × 3, otherwise 1 × 1, through the slab's full thickness.
      const int half = b.rng.chance(0.4) ? 1 : 0;
      clearBox(b, x - half, bottom, z - half, x + half, top, z + half);
      holes.push_back({x, z});
      break;
    }
  }

  // 4.–9. The fixed castle.
  buildCurtainWall(b);
  // The castle parts are built in a fixed order, and later ones overwrite earlier ones where they
  // overlap. For example, the towers clear part of the curtain wall.
  for (const Column& t : kSkyTowers) buildCornerTower(b, t);
  buildKeep(b);
  buildCauseways(b);
  buildGalleries(b);
  buildDungeon(b);

  // 10. Trapdoors.
  const auto nearTower = [](int x, int z, int d) {
    // Inclusive, like `within`.
    return std::any_of(std::begin(kSkyTowers), std::end(kSkyTowers), [&](const Column& t) { return within(x, z, t.x, t.z, d); });
  };
  // Rejections by the squared distance: `reach2` is the largest one that still counts as near.
  const auto nearHole = [&](int x, int z, long long reach2) {
    return std::any_of(holes.begin(), holes.end(), [&](const Hole& h) { return dist2(x, z, h.x, h.z) <= reach2; });
  };
  const auto nearTrapdoor = [&](int x, int z, long long reach2) {
    return std::any_of(b.record.trapdoors.begin(), b.record.trapdoors.end(),
                       [&](const CellPos& t) { return dist2(x, z, t.x, t.z) <= reach2; });
  };
  // Drawn after the castle is built, so the checks below see its blocks. Up to 60 tries per
  // trapdoor.
  const int trapdoorCount = rangePick(p.trapdoors, b.rng.next());
  for (int i = 0; i < trapdoorCount; ++i) {
    for (int t = 0; t < 60; ++t) {
      const int x = b.rng.integer(20, 107);
      const int z = b.rng.integer(20, 107);
      // Rejects columns within 4 of the slab's edge.
      if (edgeDistance(x, z) <= 4) continue;
      // The spot needs open air above and an intact cobblestone top, which rules out holes, rim
      // gaps and castle blocks.
      if (b.get(x, top + 1, z) != AIR || b.get(x, top, z) != COBBLESTONE) continue;
      // Keeps off the cross of causeways: within 2 of 63 on either axis.
      if (std::abs(x - kSkyCentre) <= 2 || std::abs(z - kSkyCentre) <= 2) continue;
      // Within 3 of a hole, 5 of a tower, 7 of another trapdoor.
      if (inKeep(x, z, 0) || nearHole(x, z, 3 * 3) || nearTower(x, z, 5) || nearTrapdoor(x, z, 7 * 7)) continue;
      // plateTrapdoor records the trapdoor, so later tries keep 7 away from it.
      plateTrapdoor(b, x, z);
      break;
    }
  }

  // 11. Spawns on the open slab, spread by the farthest-point choice.
  std::vector<CellPos> candidates;
  // A grid every 3 cells from 19 to 106 on each axis, 30 × 30 positions, kept only where the
  // checks below pass.
  for (int x = 19; x <= 108; x += 3) {
    for (int z = 19; z <= 108; z += 3) {
      if (b.get(x, top + 1, z) != AIR || b.get(x, top, z) != COBBLESTONE) continue;
      if (std::abs(x - kSkyCentre) <= 2 || std::abs(z - kSkyCentre) <= 2) continue;
      // More than 2 outside the keep, more than 5 from a tower, 4 or more from holes and trapdoors.
      if (inKeep(x, z, 2) || nearTower(x, z, 5) || nearHole(x, z, 4 * 4 - 1) || nearTrapdoor(x, z, 4 * 4 - 1)) continue;
      if (edgeDistance(x, z) < 6) continue;
      candidates.push_back({x, top, z});
    }
  }
  // The chosen spawns get a cobblestone top and three clear cells above. All five cells from top −
  // 1 to top + 3 are then reserved, so later passes cannot bury or undermine them.
  for (const CellPos& s : farthestSpawns(candidates, kMaxSpawns)) {
    b.put(s.x, top, s.z, COBBLESTONE);
    clearBox(b, s.x, top + 1, s.z, s.x, top + 3, s.z);
    reserveCells(b, s.x, top - 1, s.z, s.x, top + 3, s.z);
    b.handBuiltSpawns.skyCastle.push_back(s);
  }

  // 12. Torches along the lines 5 in from the edge until the castle has its share.
  const auto target = static_cast<std::size_t>(std::max(0, p.torches));
  const auto extra = [&](int x, int z) {
    // Each candidate cell is checked again at the moment of placing, so torches stop as soon as
    // the target is met.
    if (b.record.torches.size() < target && b.get(x, top + 1, z) == AIR) torch(b, x, top + 1, z);
  };
  // On the standard plate (lo 14, hi 113), this gives x 20, 25, …, 105 on the lines z 19 and z
  // 108, and the same on z.
  for (int x = lo + 6; x <= hi - 5; x += 5) {
    extra(x, lo + 5);
    extra(x, hi - 5);
  }
  for (int z = lo + 6; z <= hi - 5; z += 5) {
    extra(lo + 5, z);
    extra(hi - 5, z);
  }
}

// ---- the end ----

namespace {

// The end's column top: the first non-air cell from layer 46 down; -1 for an empty column.
int endTop(const MapBuild& b, int x, int z) {
  // Starts at sy − 2, which is 46 on 48 layers, and goes down to layer 0.
  for (int y = b.sy - 2; y >= 0; --y)
    if (b.get(x, y, z) != AIR) return y;
  return -1;
}

bool nearAny(const std::vector<Column>& list, int x, int z, int d) {
  // Strict `<`, unlike `within`: a distance of exactly d counts as far enough.
  return std::any_of(list.begin(), list.end(), [&](const Column& c) { return dist2(x, z, c.x, c.z) < static_cast<long long>(d) * d; });
}

void placeCrystal(MapBuild& b, int x, int y, int z) {
  // Recorded only when placed.
  if (b.put(x, y, z, CRYSTAL)) b.record.crystals.push_back({x, y, z});
}

}  // namespace

void buildEndPillars(MapBuild& b) {
  // 1. Pillars.
  std::vector<Column> pillars;
  // The count is 7 plus one draw.
  const int pillarCount = 7 + b.rng.integer(0, 3);
  for (int i = 0; i < pillarCount; ++i) {
    // Up to 40 tries per pillar. Every rejection below still spends the draws made before it.
    for (int t = 0; t < 40; ++t) {
      const int x = b.rng.integer(14, 113);
      const int z = b.rng.integer(14, 113);
      // Pillars keep at least 18 apart (strictly less is too near).
      if (nearAny(pillars, x, z, 18)) continue;
      const int top = endTop(b, x, z);
      if (top < 4) continue;
      bool level = true;
      // Every column of the 7 × 7 footprint must be within 1 of the centre's top. An empty column
      // reads −1, which fails this. The loops stop at the first uneven column.
      for (int dx = -3; dx <= 3 && level; ++dx)
        for (int dz = -3; dz <= 3 && level; ++dz) level = std::abs(endTop(b, x + dx, z + dz) - top) <= 1;
      if (!level) continue;
      // The radius and height are drawn before the height check, so a try rejected there has still
      // spent both draws.
      const int r = b.rng.chance(0.4) ? 2 : 1;
      const int height = b.rng.integer(11, 22);
      // Leaves room above the cap for the crystal and more within the map's layers.
      if (top + height + 3 >= b.sy) continue;
      const int capY = top + height;
      for (int y = top + 1; y <= capY; ++y)
        for (int dx = -r; dx <= r; ++dx)
          for (int dz = -r; dz <= r; ++dz) {
            // With radius 1 the pillar is a solid 3 × 3. With radius 2 it is a hollow 5 × 5 ring
            // with a solid cap layer.
            const bool ring = std::max(std::abs(dx), std::abs(dz)) == r;
            if (r == 1 || ring || y == capY) b.put(x + dx, y, z + dz, OBSIDIAN);
          }
      placeCrystal(b, x, capY + 1, z);
      // Reserves the body and then the crystal cell. Later writes here, including this pillar's
      // own spiral, are refused.
      reserveCells(b, x - r, top + 1, z - r, x + r, capY, z + r);
      b.reserve(x, capY + 1, z);
      pillars.push_back({x, z});
      // Half the pillars get a spiral. The rest may get a container instead, but the second chance
      // is only drawn when the height is at least 16.
      if (b.rng.chance(0.5)) {
        // A spiral of end stone climbing around the pillar.
        const double radius = r + 2.2;
        // For example, a height of 20 gives round(27.0) = 27 steps.
        const int steps = static_cast<int>(jsRound(1.35 * height));
        for (int s = 0; s < steps; ++s) {
          // The angle advances 0.35 of a full turn every 1.7 steps, and the layer climbs one per
          // 1.7 steps, rounded. For example, s = 17 lands 10 above the top.
          const double angle = s / 1.7 * 2 * std::numbers::pi * 0.35;
          const int y = top + static_cast<int>(jsRound(s / 1.7));
          // Two blocks per step, the second 0.35 radians further round, so the ramp is wider than
          // a single cell.
          for (const double a : {angle, angle + 0.35}) {
            b.put(x + static_cast<int>(jsRound(radius * detCos(a))), y, z + static_cast<int>(jsRound(radius * detSin(a))),
                  END_STONE);
          }
        }
      } else if (height >= 16 && b.rng.chance(0.5)) {
        // The container sits on the cap one cell east of the crystal.
        container(b, x + 1, capY + 1, z, b.theme.build.floor);
      }
      // A placed pillar ends its tries. A pillar whose 40 tries all fail is simply left out.
      break;
    }
  }

  // 2. Spikes.
  const int spikeCount = 14 + b.rng.integer(0, 8);
  // Up to 20 tries per spike. Spikes keep 9 from pillars but are not checked against each other.
  for (int i = 0; i < spikeCount; ++i) {
    for (int t = 0; t < 20; ++t) {
      const int x = b.rng.integer(8, 119);
      const int z = b.rng.integer(8, 119);
      const int top = endTop(b, x, z);
      if (top < 4 || nearAny(pillars, x, z, 9)) continue;
      // The height is drawn only after the site passes.
      const int tall = b.rng.integer(2, 5) + 1;
      // A one-cell column with its crystal on top, all reserved.
      fillBox(b, x, top + 1, z, x, top + tall, z, OBSIDIAN);
      placeCrystal(b, x, top + tall + 1, z);
      reserveCells(b, x, top + 1, z, x, top + tall + 1, z);
      break;
    }
  }

  // 3. Shrines.
  std::vector<Column> shrines;
  // Up to 24 tries per shrine. Shrines keep 12 from pillars and from each other.
  const int shrineCount = 3 + b.rng.integer(0, 2);
  for (int i = 0; i < shrineCount; ++i) {
    for (int t = 0; t < 24; ++t) {
      const int x = b.rng.integer(10, 117);
      const int z = b.rng.integer(10, 117);
      const int top = endTop(b, x, z);
      if (top < 4 || nearAny(pillars, x, z, 12) || nearAny(shrines, x, z, 12)) continue;
      // The 5 × 5 obsidian pad replaces the ground's top layer, and two clear layers go above it.
      // Reserving pad and headroom keeps later passes off the shrine.
      fillBox(b, x - 2, top, z - 2, x + 2, top, z + 2, OBSIDIAN);
      clearBox(b, x - 2, top + 1, z - 2, x + 2, top + 2, z + 2);
      torch(b, x + 2, top + 1, z + 2);
      reserveCells(b, x - 2, top, z - 2, x + 2, top + 2, z + 2);
      shrines.push_back({x, z});
      break;
    }
  }
}

// ---- the oil works ----

namespace {

// The works yard is the square 34..93 on both axes, with centre 64.
constexpr int kWorksLo = 34;
constexpr int kWorksHi = 93;
constexpr int kWorksCentre = 64;

void lampPost(const Half& h, int x, int z, int ground) {
  // Goes through the Half, so a mirrored lamp post lands in the turned half too.
  h.put(x, ground + 1, z, h.b.theme.build.trim);
  h.put(x, ground + 2, z, h.b.theme.build.trim);
  h.torch(x, ground + 3, z);
}

void oilPlatform(const Half& h) {
  const BuildPalette& pal = h.b.theme.build;
  // The platform is a solid 10 × 10 on layers 13..15.
  h.fill(37, 13, 37, 46, 15, 46, pal.floor);
  // Two steps up the east side.
  h.fill(47, 13, 45, 47, 14, 46, pal.floor);
  h.fill(48, 13, 45, 48, 13, 46, pal.floor);
  // Parapets only on the west and north edges. The turned copy puts them on the opposite sides.
  h.fill(37, 16, 37, 37, 16, 46, pal.wall);  // west parapet
  h.fill(37, 16, 37, 46, 16, 37, pal.wall);  // north parapet
  lampPost(h, 38, 38, 15);
  h.container(45, 16, 38);
  // Nine spawns at x 39, 41, 43 and z 40, 42, 45, on the platform's top layer 15. Mirroring adds
  // nine more.
  for (int dx : {2, 4, 6})
    for (int dz : {3, 5, 8}) h.spawn(h.b.handBuiltSpawns.oilWorks, 37 + dx, 15, 37 + dz);
}

struct PlankStack {
  int x;
  int z;
  int height;
};
constexpr PlankStack kPlankStacks[] = {
    {49, 44, 2}, {48, 50, 3}, {41, 58, 2}, {45, 66, 2}, {52, 60, 3}, {38, 50, 2}, {55, 47, 2}, {50, 74, 2},
    {35, 44, 3}, {52, 80, 2}, {26, 52, 2}, {30, 70, 3}, {22, 44, 2}, {28, 88, 2}, {18, 62, 3}, {16, 40, 2},
};

struct LowWall {
  int x;
  int z;
  int length;
  bool alongX;
};
constexpr LowWall kLowWalls[] = {
    {48, 42, 6, true}, {39, 62, 5, false}, {48, 78, 6, true}, {58, 34, 5, false},
    {30, 58, 5, false}, {24, 46, 6, true}, {20, 76, 5, false},
};

constexpr Column kOilLampPosts[] = {{52, 52}, {44, 76}, {36, 38}, {60, 30}, {40, 48}, {28, 66}, {20, 34}};

void oilShed(const Half& h) {
  const BuildPalette& pal = h.b.theme.build;
  // The shed's walls are the perimeter of 40..48 × 52..54 on layers 13..15.
  for (int x = 40; x <= 48; ++x)
    for (int z = 52; z <= 54; ++z)
      if (x == 40 || x == 48 || z == 52 || z == 54) h.fill(x, 13, z, x, 15, z, pal.trim);
  h.fill(40, 16, 52, 48, 16, 54, pal.roof);
  // The doorway runs through the west wall at layers 13..14.
  h.clear(40, 13, 53, 40, 14, 53);  // doorway at the west end
  h.container(47, 13, 53);
}

void oilCanopy(const Half& h) {
  const BuildPalette& pal = h.b.theme.build;
  h.fill(36, 18, 66, 43, 18, 73, pal.roof);
  // Six posts hold the roof at layer 18.
  for (const Column& p : {Column{36, 66}, Column{43, 66}, Column{36, 69}, Column{43, 69}, Column{36, 73}, Column{43, 73}})
    h.fill(p.x, 13, p.z, p.x, 17, p.z, pal.trim);
  // A 2 × 2 × 2 plank crate under the canopy.
  h.fill(38, 13, 68, 39, 14, 69, PLANK);
  h.container(41, 13, 71);
  h.torch(41, 13, 68);
}

void oilYardAndWalls(MapBuild& b) {
  const BuildPalette& pal = b.theme.build;
  // 1. Yard.
  for (int x = kWorksLo; x <= kWorksHi; ++x) {
    for (int z = kWorksLo; z <= kWorksHi; ++z) {
      // Sand on every sixth line from 34 and across the band within 6 of the centre (58..70), the
      // theme's floor elsewhere. For example, (40, 45) is sand because (40 − 34) % 6 is 0.
      const bool line = (x - kWorksLo) % 6 == 0 || (z - kWorksLo) % 6 == 0;
      const bool cross = std::abs(x - kWorksCentre) <= 6 || std::abs(z - kWorksCentre) <= 6;
      b.put(x, 12, z, line || cross ? SAND : pal.floor);
    }
  }
  // 2. Perimeter with its four gates.
  for (int s = kWorksLo; s <= kWorksHi; ++s) {
    // Gates are the five cells 62..66 on each side.
    if (std::abs(s - kWorksCentre) <= 2) continue;
    for (int y = 13; y <= 15; ++y) {
      // The top layer of the perimeter uses the alternate wall block.
      const BlockId id = y == 15 ? pal.wallAlt : pal.wall;
      b.put(s, y, kWorksLo, id);
      b.put(s, y, kWorksHi, id);
      b.put(kWorksLo, y, s, id);
      b.put(kWorksHi, y, s, id);
    }
  }
}

void oilTower(MapBuild& b) {
  const BuildPalette& pal = b.theme.build;
  const int lo = 57;
  const int hi = 71;
  // The tower is the square 57..71, with a floor on 12 and walls on 13..24.
  fillBox(b, lo, 12, lo, hi, 12, hi, pal.floor);
  for (int y = 13; y <= 24; ++y) {
    // Bands of the alternate wall block on layers 15, 19 and 23.
    const BlockId id = (y == 15 || y == 19 || y == 23) ? pal.wallAlt : pal.wall;
    wallBox(b, lo, y, lo, hi, y, hi, id);
  }
  // Doorways in the middle of each wall.
  clearBox(b, 63, 13, lo, 65, 15, lo);
  clearBox(b, 63, 13, hi, 65, 15, hi);
  clearBox(b, lo, 13, 63, lo, 15, 65);
  clearBox(b, hi, 13, 63, hi, 15, 65);
  // Window gaps on layers 19..20 at 59, 62, 65 and 68 along each wall.
  for (int off : {2, 5, 8, 11}) {
    clearBox(b, lo + off, 19, lo, lo + off, 20, lo);
    clearBox(b, lo + off, 19, hi, lo + off, 20, hi);
    clearBox(b, lo, 19, lo + off, lo, 20, lo + off);
    clearBox(b, hi, 19, lo + off, hi, 20, lo + off);
  }
  // A two-wide stair (z 59..60) climbing one layer per cell from (59, 13) to (70, 24). It is laid
  // before the roof, which then overwrites its top step.
  for (int i = 0; 13 + i <= 24; ++i) fillBox(b, 59 + i, 13 + i, 59, 59 + i, 13 + i, 60, pal.floor);
  fillBox(b, lo, 24, lo, hi, 24, hi, pal.roof);
  // Opens the roof above the stair at x 69..70. The step at (69, 23) is the last one left under
  // the opening.
  clearBox(b, 69, 24, 59, 70, 24, 60);  // the stair's exit
  for (int x = lo; x <= hi; ++x)
    for (int z = lo; z <= hi; ++z)
      if ((x == lo || x == hi || z == lo || z == hi) && (x + z) % 2 == 0) b.put(x, 25, z, pal.trim);
  torch(b, 58, 25, 58);
  container(b, 69, 25, 69, pal.floor);
}

// The rampart walk and the pipe meet at x 72..73, z 55..56; the rampart's railing leaves that
// joint open so the pipe can be walked onto.
void oilRampartAndPipe(MapBuild& b) {
  const BuildPalette& pal = b.theme.build;
  // 4. Rampart.
  fillBox(b, 57, 17, 55, 73, 17, 56, pal.floor);
  fillBox(b, 72, 17, 55, 73, 17, 71, pal.floor);
  // The railing on z 55 stops at x 71, leaving the joint at 72..73 open.
  fillBox(b, 57, 18, 55, 71, 18, 55, pal.trim);
  fillBox(b, 73, 18, 57, 73, 18, 71, pal.trim);
  // Posts every 4 cells under the walk, on layers 13..16.
  for (int x = 57; x <= 73; x += 4) fillBox(b, x, 13, 55, x, 16, 55, pal.trim);
  for (int z = 59; z <= 71; z += 4) fillBox(b, 73, 13, z, 73, 16, z, pal.trim);
  // Opens the tower's north wall (z 57) at the walk's level.
  clearBox(b, 63, 17, 57, 65, 18, 57);
  // A ledge just inside that opening.
  fillBox(b, 63, 16, 58, 65, 16, 58, pal.floor);
  torch(b, 59, 18, 56);
  // 5. The pipe and the stair up to it. The rails keep the ways on open: the stair arrives from the
  // west, the branch to the derrick leaves east on z 42..43, the rampart joins at z 55..56.
  fillBox(b, 72, 17, 38, 73, 17, 56, pal.trim);
  fillBox(b, 72, 17, 42, 77, 17, 43, pal.trim);
  fillBox(b, 73, 18, 38, 73, 18, 41, pal.trim);
  fillBox(b, 73, 18, 44, 73, 18, 54, pal.trim);
  fillBox(b, 74, 18, 43, 77, 18, 43, pal.trim);
  // Five steps at z 38..39 from (67, 13) to (71, 17). The top step is level with the pipe and just
  // west of it.
  for (int i = 0; i < 5; ++i) fillBox(b, 67 + i, 13 + i, 38, 67 + i, 13 + i, 39, pal.trim);
}

void oilDerrick(MapBuild& b) {
  const BuildPalette& pal = b.theme.build;
  // The derrick's base is 78..84 × 40..46, with a floor on 12 and walls on 13..16.
  fillBox(b, 78, 12, 40, 84, 12, 46, pal.floor);
  wallBox(b, 78, 13, 40, 84, 16, 46, pal.wall);
  // The doorway in the west wall faces the branch.
  clearBox(b, 78, 13, 42, 78, 15, 44);
  fillBox(b, 78, 17, 40, 84, 17, 46, pal.roof);
  container(b, 82, 13, 44, pal.floor);
  torch(b, 79, 13, 41);
  // Corner legs on layers 18..30, ringed by bands on 18, 22, 26 and 30.
  for (int x : {78, 84})
    for (int z : {40, 46}) fillBox(b, x, 18, z, x, 30, z, pal.trim);
  for (int y : {18, 22, 26, 30}) wallBox(b, 78, y, 40, 84, y, 46, pal.wallAlt);
  fillBox(b, 78, 31, 40, 84, 31, 46, pal.roof);
  // A mast on 32..35 with its torch at 36.
  fillBox(b, 81, 32, 43, 81, 35, 43, pal.trim);
  torch(b, 81, 36, 43);
}

void oilRamps(MapBuild& b) {
  const BuildPalette& pal = b.theme.build;
  struct Ramp {
    int x;
    int z;
    bool alongZ;  // descends toward +z, two wide on x; else toward +x, two wide on z
  };
  for (const Ramp& r : {Ramp{58, 63, true}, Ramp{37, 63, false}, Ramp{64, 44, true}}) {
    // Each ramp has eight steps, two wide. Step i has its floor at 11 − i, so step 0 is at 11 and
    // step 7 at 4.
    for (int i = 0; i < 8; ++i) {
      for (int w = 0; w < 2; ++w) {
        const int x = r.alongZ ? r.x + w : r.x + i;
        const int z = r.alongZ ? r.z + i : r.z + w;
        const int floorY = 11 - i;
        // Clears above the step up to layer 14 (yard floor included), then reserves floor and
        // headroom. The floor cell itself is not written: the step is whatever the terrain left
        // there, and later digging may not open it.
        clearBox(b, x, floorY + 1, z, x, 14, z);
        reserveCells(b, x, floorY, z, x, 14, z);
      }
    }
  }
  // Trim edges on layer 12 beside the first ramp (x 57 and 60) and the third (x 63 and 66).
  for (int i = 0; i < 8; ++i) {
    b.put(57, 12, 63 + i, pal.trim);
    b.put(60, 12, 63 + i, pal.trim);
    b.put(63, 12, 44 + i, pal.trim);
    b.put(66, 12, 44 + i, pal.trim);
  }
  // A single lamp post, not mirrored, at the second ramp's west end.
  lampPost(Half{b, false}, 36, 64, 12);
  torch(b, 62, 13, 44);
  // Opens x 34, z 63..65 on layers 13..15 after all earlier writes.
  clearBox(b, 34, 13, 63, 34, 15, 65);  // the west gate
}

}  // namespace

void buildOilWorks(MapBuild& b) {
  const BuildPalette& pal = b.theme.build;
  // These four pieces are built once, in this order. The later ones overwrite earlier blocks where
  // they share cells.
  oilYardAndWalls(b);
  oilTower(b);
  oilRampartAndPipe(b);
  oilDerrick(b);
  // 7. The mirrored pieces.
  mirrored(b, oilPlatform);
  // Each stack is 2 × 2 and rises from layer 13 to 12 + height.
  for (const PlankStack& s : kPlankStacks)
    mirrored(b, [&](const Half& h) { h.fill(s.x, 13, s.z, s.x + 1, 12 + s.height, s.z + 1, PLANK); });
  for (const LowWall& w : kLowWalls) {
    mirrored(b, [&](const Half& h) {
      // Each low wall is two high (13..14) and runs from its start along x or z.
      if (w.alongX) h.fill(w.x, 13, w.z, w.x + w.length - 1, 14, w.z, pal.wall);
      else h.fill(w.x, 13, w.z, w.x, 14, w.z + w.length - 1, pal.wall);
    });
  }
  mirrored(b, oilShed);
  mirrored(b, oilCanopy);
  for (const Column& p : kOilLampPosts) mirrored(b, [&](const Half& h) { lampPost(h, p.x, p.z, 12); });
  // 8. Corner lamps.
  for (const Column& c : {Column{35, 35}, Column{92, 92}, Column{35, 92}, Column{92, 35}}) {
    fillBox(b, c.x, 13, c.z, c.x, 17, c.z, pal.trim);
    torch(b, c.x, 18, c.z);
  }
  // 9. Ramps down to the sump.
  oilRamps(b);
}

// ---- the sump ----

void digSump(MapBuild& b) {
  const BuildPalette& pal = b.theme.build;
  constexpr int kFloorY = 4;
  constexpr int kCeilingY = 8;
  // Nothing is dug within 2 of any edge of the map.
  const auto inBounds = [&](int x, int z) { return x >= 2 && z >= 2 && x <= b.sx - 3 && z <= b.sz - 3; };
  // One entry per column, indexed z × sx + x. It marks the columns dug, for the beams in step 4.
  std::vector<std::uint8_t> dug(static_cast<std::size_t>(b.sx) * b.sz, 0);
  // Normalises the corners, so either order works. Each column gets a wallAlt floor on 4, air on
  // 5..7 and a floor-block ceiling on 8. Reserved cells, such as the ramps', stay as they were.
  const auto dig = [&](int x0, int z0, int x1, int z1) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
      for (int z = std::min(z0, z1); z <= std::max(z0, z1); ++z) {
        if (!inBounds(x, z)) continue;
        b.put(x, kFloorY, z, pal.wallAlt);
        for (int y = kFloorY + 1; y < kCeilingY; ++y) b.put(x, y, z, AIR);
        b.put(x, kCeilingY, z, pal.floor);
        dug[static_cast<std::size_t>(z) * b.sx + x] = 1;
      }
    }
  };
  // A sump torch takes the floor cell it stands in.
  const auto sumpTorch = [&](int x, int z) {
    if (inBounds(x, z)) torch(b, x, kFloorY, z);
  };

  // 1. The ring, the cross, the hall.
  const int h = b.rng.integer(14, 20);
  const int k = 64 - h;
  const int e = 64 + h;
  dig(k, k, e, k + 2);
  dig(k, e - 2, e, e);
  dig(k, k, k + 2, e);
  dig(e - 2, k, e, e);
  // The cross is 63..65 wide and runs across the whole ring. The hall is 60..68 in the middle.
  dig(k, 63, e, 65);
  dig(63, k, 65, e);
  dig(60, 60, 68, 68);
  // Four pillars stand in the hall on layers 5..7.
  for (const Column& p : {Column{61, 61}, Column{67, 61}, Column{61, 67}, Column{67, 67}})
    fillBox(b, p.x, kFloorY + 1, p.z, p.x, kFloorY + 3, p.z, pal.wall);
  sumpTorch(60, 60);
  sumpTorch(68, 68);
  container(b, 64, kFloorY + 1, 67, pal.floor);

  // 2. Side rooms, one per side in a shuffled order. `out` counts rows outward from the ring: row 1
  // is the wall between room and ring, rows 2..depth + 1 the room.
  enum Side { North, South, West, East };
  // The side order is shuffled once. Rooms take sides in that order and wrap round, so with five
  // rooms the first side gets two.
  const std::vector<int> sides = b.rng.shuffle(std::vector<int>{North, South, West, East});
  // `along` runs parallel to the side, `out` counts away from the ring's outer edge (k or e). For
  // example, North with along 60 and out 1 gives (60, k − 1), the row just outside the ring.
  const auto cellOf = [&](int side, int along, int out) {
    switch (side) {
      case North: return Column{along, k - out};
      case South: return Column{along, e + out};
      case West: return Column{k - out, along};
      default: return Column{e + out, along};
    }
  };
  std::vector<Column> roomCentres;
  const int rooms = b.rng.integer(3, 5);
  for (int j = 0; j < rooms; ++j) {
    const int side = sides[static_cast<std::size_t>(j) % sides.size()];
    const int length = b.rng.integer(5, 9);
    // The max keeps the range from running backwards for long rooms. For example, k = 50, e = 78
    // and length 9 give integer(53, 66).
    const int offset = b.rng.integer(k + 3, std::max(k + 4, e - 3 - length));
    const int depth = b.rng.integer(4, 6);
    const Column nearLo = cellOf(side, offset, 1);
    const Column farHi = cellOf(side, offset + length - 1, depth + 1);
    // The room's box runs from the wall row at its start to the outermost row at its end.
    const int minX = std::min(nearLo.x, farHi.x), maxX = std::max(nearLo.x, farHi.x);
    const int minZ = std::min(nearLo.z, farHi.z), maxZ = std::max(nearLo.z, farHi.z);
    // A room reaching within 3 of a low edge or 5 of a high one is skipped. Its four draws are
    // already spent and it still counts toward `rooms`.
    if (minX < 3 || minZ < 3 || maxX > b.sx - 5 || maxZ > b.sz - 5) continue;
    // Digs the wall row too, one column at a time, before walling it in.
    for (int a = offset; a < offset + length; ++a) {
      for (int out = 1; out <= depth + 1; ++out) {
        const Column c = cellOf(side, a, out);
        dig(c.x, c.z, c.x, c.z);
      }
    }
    // The doorway is the two middle cells of the wall row. For example, length 7 gives door =
    // offset + 2, so cells offset + 2 and offset + 3 stay open. The rest of the row is walled on
    // 5..7.
    const int door = offset + (length - 2) / 2;
    for (int a = offset; a < offset + length; ++a) {
      if (a == door || a == door + 1) continue;
      const Column c = cellOf(side, a, 1);
      fillBox(b, c.x, kFloorY + 1, c.z, c.x, kFloorY + 3, c.z, pal.wall);
    }
    // The room's centre is the middle along its length and out 2 + (depth − 1) / 2. For example,
    // depth 5 gives out 4, the middle of rows 2..6.
    const Column centre = cellOf(side, offset + (length - 1) / 2, 2 + (depth - 1) / 2);
    // The chest goes in the far corner: the last cell along, in the outermost row.
    const Column chest = cellOf(side, offset + length - 1, depth + 1);
    roomCentres.push_back(centre);
    const Column nearCorner = cellOf(side, offset, 2);
    sumpTorch(nearCorner.x, nearCorner.z);
    container(b, chest.x, kFloorY + 1, chest.z, pal.floor);
    // With chance 0.7, one cobblestone block goes on a random room cell other than the centre and
    // the chest. No block goes when pick gives nothing.
    if (b.rng.chance(0.7)) {
      std::vector<Column> inner;
      for (int a = offset; a < offset + length; ++a) {
        for (int out = 2; out <= depth + 1; ++out) {
          const Column c = cellOf(side, a, out);
          if ((c.x == centre.x && c.z == centre.z) || (c.x == chest.x && c.z == chest.z)) continue;
          inner.push_back(c);
        }
      }
      if (const auto c = b.rng.pick(inner)) b.put(c->x, kFloorY + 1, c->z, COBBLESTONE);
    }
  }

  // 3. Links up to the three ramps, lit every 5 cells.
  dig(58, 70, 65, 71);
  for (int x = 58; x <= 65; x += 5) sumpTorch(x, 70);
  // Joins the second ramp's foot (x 44) to the ring's west band. When k is 44 this is a single
  // column band with one torch.
  dig(44, 63, k, 65);
  for (int x = 44; x <= k; x += 5) sumpTorch(x, 63);
  // Joins the third ramp's foot (z 51) to the ring's north band. Torches run from 51 toward k,
  // every 5.
  dig(64, k, 65, 51);
  for (int z = 51; z >= k; z -= 5) sumpTorch(64, z);

  // 4. Beams, ring walls and ring torches.
  for (int x = 0; x < b.sx; ++x) {
    for (int z = 0; z < b.sz; ++z) {
      // Trim beams hang under the ceiling on dug columns where x + z is a multiple of 4. Room
      // centres are skipped, and so is any cell already filled.
      if (!dug[static_cast<std::size_t>(z) * b.sx + x] || (x + z) % 4 != 0) continue;
      if (std::any_of(roomCentres.begin(), roomCentres.end(), [&](const Column& c) { return c.x == x && c.z == z; })) continue;
      if (b.get(x, kCeilingY - 1, z) == AIR) b.put(x, kCeilingY - 1, z, pal.trim);
    }
  }
  // Wall blocks every 6 cells under the ceiling on the ring's middle line (k + 1 and e − 1). They
  // may replace beams there.
  for (int s = k; s <= e; s += 6) {
    b.put(s, kCeilingY - 1, k + 1, pal.wall);
    b.put(s, kCeilingY - 1, e - 1, pal.wall);
    b.put(k + 1, kCeilingY - 1, s, pal.wall);
    b.put(e - 1, kCeilingY - 1, s, pal.wall);
  }
  // Torches every 7 cells on the middle line of the north and south bands.
  for (int x = k; x <= e; x += 7) {
    sumpTorch(x, k + 1);
    sumpTorch(x, e - 1);
  }
}

// ---- the container yard ----

namespace {

struct Stack {
  int x0, x1, z0, z1, height;
  BlockId block;
};
// Each stack fills x0..x1 × z0..z1 from layer 13 to 12 + height. Every entry is built mirrored.
constexpr Stack kStacks[] = {
    {48, 58, 52, 56, 3, CONTAINER_RED},   {52, 62, 58, 62, 2, CONTAINER_BLUE},  {44, 46, 56, 58, 1, CONTAINER_GREEN},
    {50, 52, 33, 35, 1, CONTAINER_TAN},   {38, 41, 52, 55, 2, METAL},           {46, 47, 34, 35, 1, PLANK},
    {48, 53, 51, 51, 1, CONTAINER_TAN},   {54, 58, 51, 51, 2, CONTAINER_TAN},   {53, 53, 37, 42, 3, CONTAINER_BLUE},
    {53, 53, 45, 49, 3, CONTAINER_BLUE},  {56, 56, 40, 49, 3, CONTAINER_GREEN}, {59, 59, 37, 45, 3, CONTAINER_RED},
    {54, 55, 40, 41, 1, CONTAINER_TAN},   {54, 55, 38, 39, 2, CONTAINER_TAN},   {36, 41, 59, 59, 3, CONTAINER_GREEN},
    {44, 49, 59, 59, 3, CONTAINER_GREEN}, {36, 37, 62, 62, 3, CONTAINER_TAN},   {41, 49, 62, 62, 3, CONTAINER_TAN},
    {46, 47, 60, 61, 1, CONTAINER_TAN},   {44, 45, 60, 61, 2, CONTAINER_TAN},   {66, 72, 35, 39, 3, CONTAINER_GREEN},
    {76, 80, 33, 35, 1, CONTAINER_RED},   {84, 90, 40, 44, 2, CONTAINER_TAN},   {66, 69, 47, 50, 4, CONTAINER_BLUE},
    {70, 71, 47, 48, 1, CONTAINER_TAN},   {70, 71, 49, 50, 2, CONTAINER_TAN},   {70, 71, 51, 52, 3, CONTAINER_TAN},
    {75, 77, 44, 46, 1, CONTAINER_TAN},   {84, 88, 52, 56, 2, CONTAINER_GREEN}, {74, 78, 58, 62, 1, CONTAINER_BLUE},
    {66, 68, 57, 59, 2, CONTAINER_RED},   {90, 94, 58, 60, 1, CONTAINER_TAN},
};

// The container wall is the ring of columns at 31 and 96 (127 − 31).
constexpr int kYardWallLo = 31;
constexpr int kYardWallHi = 96;

// The container wall's block at `s` along a side, or AIR in the lane gap and the open corners.
BlockId yardWallBlock(bool northSouth, int s) {
  // The parity is taken from |s − 63.5|, so s and 127 − s get the same colour. For example, 63 and
  // 64 both give 0 (even) and 62 gives 1 (odd).
  const bool even = static_cast<int>(std::abs(s - 63.5)) % 2 == 0;
  // The runs are 34..61 and 66..93. The lane gap 62..65 and the corner cells 31..33 and 94..96 are
  // AIR.
  const bool low = s >= 34 && s <= 61;
  const bool high = s >= 66 && s <= 93;
  if (!low && !high) return AIR;
  if (northSouth) return low ? (even ? CONTAINER_BLUE : CONTAINER_GREEN) : (even ? CONTAINER_BLUE : CONTAINER_RED);
  return low ? (even ? CONTAINER_RED : CONTAINER_TAN) : (even ? CONTAINER_GREEN : CONTAINER_TAN);
}

void watchStand(const Half& h) {
  // Four METAL legs on layers 13..17 hold a 4 × 4 plank deck on 18.
  for (int dx : {0, 3})
    for (int dz : {0, 3}) h.fill(89 + dx, 13, 48 + dz, 89 + dx, 17, 48 + dz, METAL);
  h.fill(89, 18, 48, 92, 18, 51, PLANK);
  // The run beside the deck, rising with distance from it; its first block is a tan box.
  for (int j = 0; j < 5; ++j) {
    const int z = 52 + j;
    h.fill(89, 13, z, 90, 13 + j, z, METAL);
  }
  h.fill(89, 13, 52, 90, 13, 52, CONTAINER_TAN);
  h.torch(89, 19, 48);
  h.torch(92, 19, 51);
  // Reserves the stand with one cell of margin round it. The pass's later writes cannot touch it
  // either.
  h.reserve(88, 13, 47, 93, 19, 57);
}

}  // namespace

void buildContainerYard(MapBuild& b) {
  const BuildPalette& pal = b.theme.build;
  // 1. Clear.
  fillBox(b, 23, 12, 23, 104, 12, 104, pal.floor);
  clearBox(b, 23, 13, 23, 104, 18, 104);
  // 2. The invisible wall.
  for (int s = 25; s <= 102; ++s) {
    for (int y = 7; y <= 38; ++y) {
      b.put(25, y, s, BARRIER);
      b.put(102, y, s, BARRIER);
      b.put(s, y, 25, BARRIER);
      b.put(s, y, 102, BARRIER);
    }
  }
  // 3. The container wall.
  for (int s = kYardWallLo; s <= kYardWallHi; ++s) {
    const BlockId ns = yardWallBlock(true, s);
    const BlockId we = yardWallBlock(false, s);
    // The container wall is two high (13..14). AIR entries are skipped, so the gaps keep whatever
    // the clear left.
    for (int y = 13; y <= 14; ++y) {
      if (ns != AIR) {
        b.put(s, y, kYardWallLo, ns);
        b.put(s, y, kYardWallHi, ns);
      }
      if (we != AIR) {
        b.put(kYardWallLo, y, s, we);
        b.put(kYardWallHi, y, s, we);
      }
    }
  }
  // 4. Stacks.
  for (const Stack& s : kStacks)
    mirrored(b, [&](const Half& h) { h.fill(s.x0, 13, s.z0, s.x1, 12 + s.height, s.z1, s.block); });
  // 5. Watch stands.
  mirrored(b, watchStand);
  // 6. Tan boxes at the lane mouths.
  for (const Column& c : {Column{62, 32}, Column{65, 95}, Column{32, 65}, Column{95, 62}}) b.put(c.x, 13, c.z, CONTAINER_TAN);
  // 7. Spawns.
  mirrored(b, [&](const Half& h) {
    // Nine spawns per half at 36, 40, 44 on both axes, on the floor layer 12. Each column from 11
    // to 15 is reserved right away.
    for (int x : {36, 40, 44}) {
      for (int z : {36, 40, 44}) {
        h.spawn(b.handBuiltSpawns.containerYard, x, 12, z);
        h.reserve(x, 11, z, x, 15, z);
      }
    }
  });
  // 8. Containers and torches.
  mirrored(b, [](const Half& h) {
    h.container(34, 13, 29);
    h.container(41, 13, 47);
  });
  // The first four torches stand on top of the north container wall (layer 15 above 13..14). The
  // other four are on the ground by the lane mouths.
  for (const CellPos& t : {CellPos{40, 15, 31}, CellPos{52, 15, 31}, CellPos{76, 15, 31}, CellPos{88, 15, 31},
                           CellPos{62, 13, 29}, CellPos{62, 13, 98}, CellPos{29, 13, 62}, CellPos{98, 13, 62}})
    torch(b, t.x, t.y, t.z);
  // 9. The basement.
  for (int i = 0; i < 8; ++i) {
    const int z = 45 + i;
    const int floorY = 11 - i;
    clearBox(b, 34, floorY + 1, z, 35, floorY + 3, z);
  }
  clearBox(b, 34, 12, 45, 35, 14, 45);
  // The basement is 34..48 × 53..65, with a floor on 4, air on 5..8 and a ceiling on 9.
  fillBox(b, 34, 4, 53, 48, 4, 65, pal.floor);
  clearBox(b, 34, 5, 53, 48, 8, 65);
  fillBox(b, 34, 9, 53, 48, 9, 65, pal.floor);
  for (const CellPos& t : {CellPos{36, 5, 55}, CellPos{46, 5, 55}, CellPos{36, 5, 63}, CellPos{46, 5, 63}})
    torch(b, t.x, t.y, t.z);
  container(b, 44, 5, 60, pal.floor);
  container(b, 38, 5, 60, pal.floor);
  // 10. Reservations.
  reserveCells(b, 33, 3, 44, 36, 15, 53);
  reserveCells(b, 33, 3, 52, 49, 10, 66);
  for (const Stack& s : kStacks)
    mirrored(b, [&](const Half& h) { h.reserve(s.x0, 13, s.z0, s.x1, 12 + s.height, s.z1); });
  // Only non-air wall cells are reserved, so the lane gap and corners stay open to later passes.
  for (int s = kYardWallLo; s <= kYardWallHi; ++s) {
    for (int y = 13; y <= 14; ++y) {
      for (const Column& c : {Column{s, kYardWallLo}, Column{s, kYardWallHi}, Column{kYardWallLo, s}, Column{kYardWallHi, s}})
        if (b.get(c.x, y, c.z) != AIR) b.reserve(c.x, y, c.z);
    }
  }
  for (int s = 25; s <= 102; ++s) {
    reserveCells(b, 25, 7, s, 25, 38, s);
    reserveCells(b, 102, 7, s, 102, 38, s);
    reserveCells(b, s, 7, 25, s, 38, 25);
    reserveCells(b, s, 7, 102, s, 38, 102);
  }
}

// ---- the sealed cube ----

namespace {

// The sealed cube's column top: air, bedrock and glowstone do not count; -1 for none.
int cubeTop(const MapBuild& b, int x, int z) {
  // Starts at the top layer, sy − 1.
  for (int y = b.sy - 1; y >= 0; --y) {
    const BlockId id = b.get(x, y, z);
    if (id != AIR && id != BEDROCK && id != GLOWSTONE) return y;
  }
  return -1;
}

void lamp(MapBuild& b, int x, int y, int z) {
  // Lamps go to b.lamps, not the record, and only when placed.
  if (b.put(x, y, z, GLOWSTONE)) b.lamps.push_back({x, y, z});
}

}  // namespace

void buildSealedCube(MapBuild& b) {
  const BuildPalette& pal = b.theme.build;
  // On 48 layers this is 45, just under the two bedrock layers.
  const int ceiling = b.sy - 3;  // the highest open layer
  // 1. The shell.
  for (int x = 0; x < b.sx; ++x) {
    for (int z = 0; z < b.sz; ++z) {
      const bool side = x <= 1 || z <= 1 || x >= b.sx - 2 || z >= b.sz - 2;
      for (int y = 0; y < b.sy; ++y) {
        // The outer two columns on every side, plus the bottom two and top two layers, become
        // bedrock. Each cell is reserved right after its put, so only cells reserved before this
        // pass keep their old blocks.
        if (side || y <= 1 || y >= b.sy - 2) {
          b.put(x, y, z, BEDROCK);
          b.reserve(x, y, z);
        }
      }
    }
  }
  // 2. Wall lamps on the inner ring, every ninth column.
  const int inLo = 2;
  const int inHiX = b.sx - 3;
  const int inHiZ = b.sz - 3;
  for (int x = inLo; x <= inHiX; ++x) {
    for (int z = inLo; z <= inHiZ; ++z) {
      const bool xSide = x == inLo || x == inHiX;
      const bool zSide = z == inLo || z == inHiZ;
      // Ring columns at coordinates divisible by 9 get a lamp one above their top. A lamp that
      // would reach the bedrock ceiling is skipped.
      if (!((xSide && z % 9 == 0) || (zSide && x % 9 == 0))) continue;
      const int y = cubeTop(b, x, z) + 1;
      if (y < b.sy - 2) lamp(b, x, y, z);
    }
  }
  // 3. Corner columns.
  for (const Column& c : {Column{inLo, inLo}, Column{inHiX, inLo}, Column{inLo, inHiZ}, Column{inHiX, inHiZ}}) {
    // Lamps every 7 layers from above the top to the ceiling, then the whole column is reserved.
    // For example, a top of 12 gives lamps at 13, 20, 27, 34 and 41.
    for (int y = cubeTop(b, c.x, c.z) + 1; y <= ceiling; y += 7) lamp(b, c.x, y, c.z);
    reserveCells(b, c.x, 0, c.z, c.x, b.sy - 1, c.z);
  }
  // 4. Ceiling lamps.
  for (int x = 6; x <= 121; x += 12)
    for (int z = 6; z <= 121; z += 12) lamp(b, x, ceiling, z);
  // 5. Alcoves.
  for (const Column& a : {Column{34, 40}, Column{93, 40}, Column{34, 87}, Column{93, 87}}) {
    int y = -1;
    // The alcove floor sits at the highest top among its 3 × 3 columns, so it never cuts below any
    // of them.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) y = std::max(y, cubeTop(b, a.x + dx, a.z + dz));
    fillBox(b, a.x - 1, y, a.z - 1, a.x + 1, y, a.z + 1, pal.floor);
    clearBox(b, a.x - 1, y + 1, a.z - 1, a.x + 1, y + 3, a.z + 1);
    lamp(b, a.x - 1, y + 1, a.z - 1);
    lamp(b, a.x + 1, y + 1, a.z + 1);
    torch(b, a.x, y + 1, a.z);
    // The container takes the middle of the alcove's north row. It stands on the floor just
    // written.
    container(b, a.x, y + 1, a.z - 1, pal.floor);
    reserveCells(b, a.x - 1, y, a.z - 1, a.x + 1, y + 3, a.z + 1);
  }
  // 6. Spawns.
  for (const Column& s : {Column{30, 30}, Column{97, 30}, Column{30, 97}, Column{97, 97}, Column{64, 26},
                          Column{63, 101}, Column{26, 64}, Column{101, 63}}) {
    // Spawns outside a smaller map are skipped. Each kept spawn gets a floor block at its top,
    // three clear cells and four reserved cells.
    if (!b.insideColumns(s.x, s.z)) continue;
    const int y = cubeTop(b, s.x, s.z);
    b.put(s.x, y, s.z, pal.floor);
    clearBox(b, s.x, y + 1, s.z, s.x, y + 3, s.z);
    reserveCells(b, s.x, y, s.z, s.x, y + 3, s.z);
    b.handBuiltSpawns.sealedCube.push_back({s.x, y, s.z});
  }
}

// ---- the lights arena ----

void buildLightsArena(MapBuild& b, int floorY) {
  const BuildPalette& pal = b.theme.build;
  // The arena's edge. With 48 layers and an edge of at least 32, this gives 24.
  const int f = std::min(24, std::min(b.sx, b.sy) - 8);
  // Centred on the map. For example, on 48 columns x0 = 24 − 12 = 12 and x1 = 35.
  const int x0 = b.sx / 2 - f / 2;
  const int z0 = b.sz / 2 - f / 2;
  // Capped at sy − 7, so the headroom reserved up to y + 5 stays inside the layers.
  const int y = std::min(floorY, b.sy - 7);
  const int x1 = x0 + f - 1;
  const int z1 = z0 + f - 1;
  // 1. The floor, written and reserved with the headroom above it.
  fillBox(b, x0, y, z0, x1, y, z1, pal.floor);
  fillBox(b, x0, y - 1, z0, x1, y - 1, z1, DIRT);
  fillBox(b, x0, y - 2, z0, x1, y - 2, z1, STONE);
  // Written first and reserved after. Later steps inside the floor's area are refused, but the
  // wall ring lies one cell outside it.
  reserveCells(b, x0, y - 2, z0, x1, y + 5, z1);
  // 2. The wall ring.
  wallBox(b, x0 - 1, y + 1, z0 - 1, x1 + 1, y + 2, z1 + 1, pal.wall);
  // 3. Lamps on its corners.
  for (int x : {x0 - 1, x1 + 1})
    for (int z : {z0 - 1, z1 + 1}) lamp(b, x, y + 3, z);
  // 4. Containers, spawns and gates.
  container(b, x0 + 2, y + 1, z0 + f / 2, pal.floor);
  container(b, x1 - 2, y + 1, z0 + f / 2, pal.floor);
  // Four spawns, each two cells in from a corner, on the floor layer y.
  for (int x : {x0 + 2, x1 - 2})
    for (int z : {z0 + 2, z1 - 2}) spawnAt(b, b.handBuiltSpawns.lightsArena, x, y, z);
  LightsArenaRecord arena;
  arena.x0 = x0;
  arena.z0 = z0;
  arena.y = y;
  arena.size = f;
  // The gates are the middle cells of the four floor edges, one layer above the floor.
  arena.gates = {{x0 + f / 2, y + 1, z0}, {x0 + f / 2, y + 1, z1}, {x0, y + 1, z0 + f / 2}, {x1, y + 1, z0 + f / 2}};
  b.record.lights = std::move(arena);
}

}  // namespace cf
