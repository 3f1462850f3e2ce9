#include "render/atlas.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "core/det_math.hpp"
#include "core/hash.hpp"
#include "core/rng.hpp"
#include "render/texture_pack.hpp"

namespace cf {
namespace {

// Every painter below draws its fractions from one stream in a fixed order and uses only
// + − × ÷, sqrt, floor and the deterministic sine, so the atlas is the same bytes everywhere.
// Loops run row by row (y outer, x inner) unless a design is "per column", which runs x outer.

constexpr double kPi = 3.141592653589793;
constexpr int kDesign = kTileDesignSize;

struct Colour {
  double r;
  double g;
  double b;
};

constexpr Colour hex(std::uint32_t v) {
  return {static_cast<double>((v >> 16) & 0xff), static_cast<double>((v >> 8) & 0xff),
          static_cast<double>(v & 0xff)};
}

// The same shift on all three channels.
constexpr Colour operator+(Colour c, double s) { return {c.r + s, c.g + s, c.b + s}; }
constexpr Colour operator-(Colour c, double s) { return c + -s; }

// JavaScript's Math.round, which the designs' "to the nearest integer" means.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

std::uint8_t channel(double v) { return static_cast<std::uint8_t>(std::clamp(roundHalfUp(v), 0.0, 255.0)); }

// Paints one tile's 16 × 16 design pixels into the design canvas (256 × 96, one pixel per
// design pixel).
class TilePainter {
 public:
  TilePainter(Rng& rng, RgbaImage& canvas) : rng_(rng), canvas_(canvas) {}

  void begin(TileId tile) {
    originX_ = (tile % kAtlasColumns) * kDesign;
    originY_ = (tile / kAtlasColumns) * kDesign;
    transposed_ = false;
  }
  // Rail east-west is rail north-south with x and y swapped, fractions and all.
  void transpose() { transposed_ = true; }

  double fraction() { return rng_.next(); }
  // A random whole shift in [-j, +j].
  double jitter(double j) { return roundHalfUp((fraction() - 0.5) * 2 * j); }
  Colour vary(Colour c, double j) { return c + jitter(j); }
  // A random design coordinate 0..15.
  int anywhere() { return static_cast<int>(std::floor(fraction() * kDesign)); }

  // Pixels outside the tile are dropped, so designs may spill over an edge.
  void set(int x, int y, Colour c) {
    if (transposed_) std::swap(x, y);
    if (x < 0 || y < 0 || x >= kDesign || y >= kDesign) return;
    const std::size_t i =
        (static_cast<std::size_t>(originY_ + y) * static_cast<std::size_t>(canvas_.width) + originX_ + x) * 4;
    canvas_.rgba[i] = channel(c.r);
    canvas_.rgba[i + 1] = channel(c.g);
    canvas_.rgba[i + 2] = channel(c.b);
    canvas_.rgba[i + 3] = 255;
  }

  // Every pixel the colour with its own random shift of ±j.
  void fill(Colour c, double j) {
    for (int y = 0; y < kDesign; ++y)
      for (int x = 0; x < kDesign; ++x) set(x, y, vary(c, j));
  }
  void fillPlain(Colour c) {
    for (int y = 0; y < kDesign; ++y)
      for (int x = 0; x < kDesign; ++x) set(x, y, c);
  }
  void border(Colour c) {
    for (int i = 0; i < kDesign; ++i) {
      set(i, 0, c);
      set(i, kDesign - 1, c);
      set(0, i, c);
      set(kDesign - 1, i, c);
    }
  }
  // The outline of the square with corners (lo, lo) and (hi, hi).
  void ring(int lo, int hi, Colour c) {
    for (int i = lo; i <= hi; ++i) {
      set(i, lo, c);
      set(i, hi, c);
      set(lo, i, c);
      set(hi, i, c);
    }
  }
  void rect(int x0, int y0, int x1, int y1, Colour c) {  // inclusive corners
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, c);
  }

 private:
  Rng& rng_;
  RgbaImage& canvas_;
  int originX_ = 0;
  int originY_ = 0;
  bool transposed_ = false;
};

// ---- shared designs ----

constexpr std::uint32_t kStoneRgb = 0x8d8d95;
constexpr Colour kStone = hex(kStoneRgb);
constexpr Colour kRailLight = hex(0xc3cbd2);
constexpr Colour kRailDark = hex(0x7c848c);
constexpr Colour kSleeperEnd = hex(0x4f3b24);
constexpr Colour kSleeperMiddle = hex(0x6d5233);
constexpr Colour kBallast = hex(0x6b6560);
constexpr Colour kTntRed = hex(0xc0362c);
constexpr Colour kTntDark = hex(0x8d2219);
constexpr Colour kTntWhite = hex(0xf2f2ee);
constexpr Colour kPistonGrey = hex(0x8d949a);
constexpr Colour kPistonFace = hex(0xd4d2ca);

void paintFuse(TilePainter& p) {
  p.set(8, 0, hex(0x3a2a16));
  p.set(7, 0, hex(0x5a4020));
}

// Planks: a dark seam every fourth row, each other row one random shade.
void paintPlanks(TilePainter& p, Colour base, double seam) {
  for (int y = 0; y < kDesign; ++y) {
    const double row = y % 4 == 3 ? seam : p.jitter(5);
    for (int x = 0; x < kDesign; ++x) p.set(x, y, base + row + p.jitter(4));
  }
}

void paintRailStraight(TilePainter& p) {
  p.fill(kBallast, 13);
  for (const int s : {1, 5, 9, 13}) {
    for (int y = s; y < s + 3; ++y) {
      for (int x = 3; x <= 12; ++x) {
        const bool end = x == 3 || x == 12;
        p.set(x, y, end ? kSleeperEnd : p.vary(kSleeperMiddle, 4));
      }
    }
  }
  for (int y = 0; y < kDesign; ++y) {
    for (const int x : {4, 10}) {
      p.set(x, y, kRailLight);
      p.set(x + 1, y, kRailDark);
    }
  }
}

// A quarter-circle track around one corner of the tile; (dx, dy) point from the corner inward.
void paintRailCurve(TilePainter& p, double cornerX, double cornerY, double dx, double dy) {
  p.fill(kBallast, 13);
  const auto at = [&](double r, double angle, Colour c) {
    const double x = cornerX + dx * r * detCos(angle);
    const double y = cornerY + dy * r * detSin(angle);
    p.set(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), c);
  };
  for (int k = 0; k <= 4; ++k) {
    const double angle = k * 22.5 * kPi / 180;
    for (int h = 0; h <= 18; ++h) {
      const double r = 3 + h * 0.5;
      at(r, angle, r <= 4 || r >= 11 ? kSleeperEnd : kSleeperMiddle);
    }
  }
  for (const double radius : {5.0, 11.0}) {
    for (int k = 0; k * 0.03 <= kPi / 2; ++k) {
      const double angle = k * 0.03;
      at(radius - 0.5, angle, kRailLight);
      at(radius + 0.5, angle, kRailDark);
    }
  }
}

// Logs: bark in columns with a dark groove every fifth, a dark rim and two knots.
void paintLog(TilePainter& p, Colour base) {
  for (int x = 0; x < kDesign; ++x) {
    const double column = x % 5 == 4 ? -30 : p.jitter(5);
    for (int y = 0; y < kDesign; ++y) p.set(x, y, base + column + p.jitter(4));
  }
  p.border(base - 46);
  for (int k = 0; k < 2; ++k) {
    const int x = p.anywhere();
    const int y = p.anywhere();
    p.set(x, y, base - 40);
    p.set(x, y + 1, base - 26);
  }
}

// Ores: stone with four blobs, each a plus with its corners at a 0.35 chance.
void paintOre(TilePainter& p, Colour base, Colour ore) {
  p.fill(base, 18);
  for (int k = 0; k < 4; ++k) {
    const int x = 2 + static_cast<int>(std::floor(p.fraction() * 12));
    const int y = 2 + static_cast<int>(std::floor(p.fraction() * 12));
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx != 0 && dy != 0 && !(p.fraction() < 0.35)) continue;
        p.set(x + dx, y + dy, p.vary(ore, 20));
      }
    }
  }
}

void paintContainer(TilePainter& p, Colour base) {
  for (int x = 0; x < kDesign; ++x) {
    const double ridge = x % 4 == 1 ? 24 : x % 4 == 3 ? -24 : 0;
    for (int y = 0; y < kDesign; ++y) p.set(x, y, base + ridge + p.jitter(5));
  }
  p.border(base - 56);
  for (int y = 5; y <= 10; ++y) {
    p.set(3, y, base + 46);
    p.set(12, y, base + 46);
  }
}

// Specks at random places: the colour (±j when j > 0), and with a chance a second pixel to the
// right.
void paintSpecks(TilePainter& p, int count, Colour c, double j, double rightChance = 0, Colour right = {}) {
  for (int k = 0; k < count; ++k) {
    const int x = p.anywhere();
    const int y = p.anywhere();
    p.set(x, y, j > 0 ? p.vary(c, j) : c);
    if (rightChance > 0 && p.fraction() < rightChance) p.set(x + 1, y, right);
  }
}

// The shaped pistons: retracted (parts 0–3), extended (4–7) and head (8–11), facing east, west, south,
// north, as their tiles follow PISTON_POS_X_TILE.
void paintShapedPiston(TilePainter& p, int t) {
  const bool head = t >= 8;
  const bool extended = t >= 4 && t < 8;
  const int d = t % 4;
  p.fill(head ? kPistonGrey : hex(0xb68a52), 5);
  p.border(hex(0x59432e));
  p.ring(3, 12, kPistonGrey);
  const Colour centre = head ? (d % 2 == 0 ? hex(0xdfd8c4) : hex(0xb7d0d2)) : extended ? hex(0xa5a29a) : kPistonFace;
  p.rect(5, 5, 10, 10, centre);
  if (head || extended) {
    p.rect(6, 7, 9, 8, head ? hex(0xd9a72c) : hex(0x43484d));
  } else {
    static constexpr int kDot[4][2] = {{11, 8}, {4, 8}, {8, 11}, {8, 4}};
    p.set(kDot[d][0], kDot[d][1], hex(0xc43b3b));
  }
}

// ---- the designs, one per tile ----

// A design paints one tile through the painter, drawing its fractions in its own fixed order.
using PaintDesign = void (*)(TilePainter&);

// One colour with a per-pixel shift of ±J.
template <std::uint32_t C, int J>
void plain(TilePainter& p) {
  p.fill(hex(C), J);
}

template <std::uint32_t Base, int Seam>
void planks(TilePainter& p) {
  paintPlanks(p, hex(Base), Seam);
}

template <std::uint32_t Base>
void logSide(TilePainter& p) {
  paintLog(p, hex(Base));
}

template <std::uint32_t Base, std::uint32_t Ore>
void ore(TilePainter& p) {
  paintOre(p, hex(Base), hex(Ore));
}

template <std::uint32_t Base>
void container(TilePainter& p) {
  paintContainer(p, hex(Base));
}

template <int CornerX, int CornerY, int Dx, int Dy>
void railCurve(TilePainter& p) {
  paintRailCurve(p, CornerX, CornerY, Dx, Dy);
}

template <int Part>
void shapedPiston(TilePainter& p) {
  paintShapedPiston(p, Part);
}

// Grass side: dirt with a ragged green cap.
void paintGrassSide(TilePainter& p) {
  p.fill(hex(0x8a5a32), 22);
  for (int x = 0; x < kDesign; ++x) {
    const int depth = 3 + static_cast<int>(std::floor(p.fraction() * 3));
    for (int y = 0; y < depth; ++y) p.set(x, y, p.vary(hex(0x6fbf44), 15));
  }
}

// Wood: grain in columns.
void paintWood(TilePainter& p) {
  for (int x = 0; x < kDesign; ++x) {
    const double shade = 10 * detSin(1.7 * x) + (p.fraction() - 0.5) * 12;
    for (int y = 0; y < kDesign; ++y) p.set(x, y, hex(0x6e4a24) + shade + p.jitter(4));
  }
}

// Leaves with holes.
void paintLeaves(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y)
    for (int x = 0; x < kDesign; ++x)
      p.set(x, y, p.fraction() < 0.12 ? hex(0x2c4a1c) : p.vary(hex(0x4f9636), 18));
}

// Brick: four courses, every other one shifted by half a brick.
void paintBrick(TilePainter& p) {
  p.fillPlain(hex(0x9a9a92));
  for (int course = 0; course < 4; ++course) {
    const int start = -4 + (course % 2 == 1 ? 4 : 0);
    for (int y = 4 * course; y <= 4 * course + 2; ++y) {
      for (int x = 0; x < kDesign; ++x) {
        if (((x - start) % 8 + 8) % 8 < 7) p.set(x, y, p.vary(hex(0xa04030), 9));
      }
    }
  }
}

// Metal plate with rivets.
void paintMetal(TilePainter& p) {
  p.fill(hex(0x7d8790), 10);
  p.border(hex(0x5a636b));
  for (const auto& [x, y] : {std::array{2, 2}, std::array{13, 2}, std::array{2, 13}, std::array{13, 13}})
    p.set(x, y, hex(0xc8d2da));
}

// Diamond ore: stone with four gems.
void paintDiamondOre(TilePainter& p) {
  p.fill(kStone, 18);
  for (const auto& [x, y] : {std::array{3, 3}, std::array{10, 4}, std::array{5, 10}, std::array{11, 11}}) {
    p.set(x, y, hex(0xeafcff));
    for (const auto& [dx, dy] : {std::array{1, 0}, std::array{-1, 0}, std::array{0, 1}, std::array{0, -1}})
      p.set(x + dx, y + dy, hex(0x63d8e0));
    for (const auto& [dx, dy] : {std::array{1, 1}, std::array{-1, 1}, std::array{1, -1}, std::array{-1, -1}})
      p.set(x + dx, y + dy, hex(0x2f8f98));
  }
}

// Lava: bright crests on a dark flow.
void paintLava(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y) {
    for (int x = 0; x < kDesign; ++x) {
      const double n = detSin(0.8 * x + 1.3 * y) + (p.fraction() - 0.5) * 1.4;
      p.set(x, y, n > 0.7 ? p.vary(hex(0xffd34a), 13) : hex(0xc73a12) + 16 * n);
    }
  }
}

// Water: slow ripples.
void paintWater(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y)
    for (int x = 0; x < kDesign; ++x)
      p.set(x, y, hex(0x2f6fbd) + (11 * detSin(0.7 * x + 0.5 * y) + (p.fraction() - 0.5) * 10));
}

// Slime: light discs, a lit top row and a shaded bottom row.
void paintSlime(TilePainter& p) {
  p.fill(hex(0x5fbf4f), 20);
  static constexpr int kDiscs[3][3] = {{3, 4, 2}, {10, 6, 2}, {6, 11, 1}};
  for (const auto& d : kDiscs)
    for (int y = 0; y < kDesign; ++y)
      for (int x = 0; x < kDesign; ++x)
        if ((x - d[0]) * (x - d[0]) + (y - d[1]) * (y - d[1]) <= d[2] * d[2]) p.set(x, y, hex(0xa8ec8f));
  for (int x = 0; x < kDesign; ++x) {
    p.set(x, 0, hex(0x7ad46a));
    p.set(x, kDesign - 1, hex(0x3f8f35));
  }
}

void paintRailEastWest(TilePainter& p) {
  p.transpose();
  paintRailStraight(p);
}

void paintTnt(TilePainter& p) {
  p.fill(kTntRed, 8);
  for (const int y : {0, 1, 7, 8, 14, 15})
    for (int x = 0; x < kDesign; ++x) p.set(x, y, kTntDark);
  for (const int c : {1, 11}) {  // T: a bar and a stem
    for (int x = c; x < c + 4; ++x) p.set(x, 3, kTntWhite);
    p.set(c + 1, 4, kTntWhite);
    p.set(c + 1, 5, kTntWhite);
  }
  for (int y = 3; y <= 5; ++y) {  // N
    p.set(6, y, kTntWhite);
    p.set(9, y, kTntWhite);
  }
  for (const auto& [dx, y] : {std::array{0, 3}, std::array{1, 4}, std::array{2, 4}, std::array{3, 5}})
    p.set(6 + dx, y, kTntWhite);
  paintFuse(p);
}

// Obsidian: veined glass with specks.
void paintObsidian(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y) {
    for (int x = 0; x < kDesign; ++x) {
      const double n = detSin(1.9 * x + 0.7 * y) + detCos(2.3 * y - 0.4 * x);
      p.set(x, y, n > 1.35 ? hex(0x4a3560) : p.vary(hex(0x241b2c), 7));
    }
  }
  paintSpecks(p, 5, hex(0x5b3f7a), 0);
}

// Fire: hotter towards the bottom.
void paintFire(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y) {
    for (int x = 0; x < kDesign; ++x) {
      const double i = 1 - y / 16.0 + 2 * detSin(0.9 * x) / 16;
      const double a = p.fraction();
      Colour c;
      if (i > 0.62) c = a < 0.5 ? hex(0xffe27a) : hex(0xffb03a);
      else if (i > 0.34) c = a < 0.4 ? hex(0xff9a2e) : hex(0xe5561c);
      else c = a < 0.25 ? hex(0xc73a12) : hex(0x8a2408);
      p.set(x, y, c);
    }
  }
}

// Portal: swirl and sparkles.
void paintPortal(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y)
    for (int x = 0; x < kDesign; ++x)
      p.set(x, y,
            hex(0x6b2fbf) + (40 * detSin(0.5 * x + 0.9 * y) * detCos(0.8 * x - 0.4 * y) + (p.fraction() - 0.5) * 22));
  for (int k = 0; k < 14; ++k) {
    const int x = p.anywhere();
    const int y = p.anywhere();
    p.set(x, y, p.fraction() < 0.5 ? hex(0xd9a8ff) : hex(0x8f4ce0));
  }
}

// Cobblestone: three courses of outlined stones in dark grout.
void paintCobblestone(TilePainter& p) {
  p.fill(hex(0x5c5c57), 5);
  static constexpr int kCourses[3][2] = {{1, 0}, {6, -3}, {11, 0}};  // top row, first column
  for (const auto& course : kCourses) {
    for (int x0 = course[1]; x0 < kDesign; x0 += 6) {
      const Colour stone = hex(0x93938c) + p.jitter(13);
      for (int y = course[0]; y < course[0] + 4; ++y) {
        for (int x = x0; x < x0 + 5; ++x) {
          const bool outline = y == course[0] || y == course[0] + 3 || x == x0 || x == x0 + 4;
          p.set(x, y, outline ? stone - 30 : stone);
        }
      }
    }
  }
}

// Trapdoor: frame, slats, hinges and stiles.
void paintTrapdoor(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y) {
    for (int x = 0; x < kDesign; ++x) {
      const bool frame = x < 2 || x > 13 || y < 2 || y > 13;
      if (frame) p.set(x, y, p.vary(hex(0x4a3a24), 4));
      else p.set(x, y, hex(0x8a643a) + (y % 5 == 0 ? -20 : 0) + p.jitter(5));
    }
  }
  for (const int y : {6, 10})
    for (int x = 2; x <= 13; ++x) p.set(x, y, hex(0x6e757d));
  for (const int x : {3, 12})
    for (int y = 2; y <= 13; ++y) p.set(x, y, hex(0x5a6169));
  p.set(2, 2, hex(0x3f464d));
  p.set(3, 2, hex(0x3f464d));
}

// Torch side: a handle with a metal collar.
void paintTorchSide(TilePainter& p) {
  for (int x = 0; x < kDesign; ++x) {
    const double shade = 13 * detSin(1.9 * x);
    for (int y = 0; y < kDesign; ++y) p.set(x, y, hex(0x6d5233) + shade + p.jitter(6));
  }
  static constexpr std::uint32_t kRows[7][2] = {{0, 0x3a2c1b},  {1, 0x6e757d},  {2, 0x464b52}, {3, 0x5a6169},
                                               {13, 0x8a6a44}, {14, 0x6b5130}, {15, 0x4a3524}};
  for (const auto& row : kRows)
    for (int x = 0; x < kDesign; ++x) p.set(x, static_cast<int>(row[0]), hex(row[1]));
}

// Ice: diagonal streaks.
void paintIce(TilePainter& p) {
  p.fill(hex(0xa8d4ee), 12);
  for (int y = 0; y < kDesign; ++y) {
    const int x = (3 * y + 2) % kDesign;
    p.set(x, y, hex(0xeaf7ff));
    if (y % 3 == 0) p.set((x + 1) % kDesign, y, hex(0xd6ecfa));
  }
  for (int x = 0; x < kDesign; ++x) p.set(x, (5 * x + 1) % kDesign, hex(0xcfe8f8));
}

// Terracotta: bands of four rows.
void paintTerracotta(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y)
    for (int x = 0; x < kDesign; ++x) p.set(x, y, hex(0xb5623a) + ((y / 4) % 2 == 1 ? -26 : 0) + p.jitter(7));
}

void paintMossyStone(TilePainter& p) {
  p.fill(hex(0x8b8f8a), 16);
  for (int k = 0; k < 26; ++k) {
    const int x = p.anywhere();
    const int y = p.anywhere();
    p.set(x, y, p.vary(hex(0x5d8a3f), 13));
    if (p.fraction() < 0.5) p.set(x + 1, y, hex(0x4c7533));
    if (p.fraction() < 0.5) p.set(x, y + 1, hex(0x4c7533));
  }
}

// Mushroom cap: spots that wrap round the edges.
void paintMushroomCap(TilePainter& p) {
  p.fill(hex(0xc8382f), 14);
  for (const auto& [x, y] :
       {std::array{4, 4}, std::array{11, 5}, std::array{7, 10}, std::array{13, 12}, std::array{2, 11}}) {
    for (const auto& [dx, dy] :
         {std::array{0, 0}, std::array{1, 0}, std::array{-1, 0}, std::array{0, 1}, std::array{0, -1}})
      p.set((x + dx + kDesign) % kDesign, (y + dy + kDesign) % kDesign, hex(0xf2e6d8));
  }
}

void paintMushroomStem(TilePainter& p) {
  for (int x = 0; x < kDesign; ++x) {
    const double shade = 12 * detSin(2.1 * x) + p.jitter(4);
    for (int y = 0; y < kDesign; ++y) p.set(x, y, hex(0xc19a6b) + shade + p.jitter(4));
  }
}

// Vine: wandering strands on a dark ground.
void paintVine(TilePainter& p) {
  p.fillPlain(hex(0x22331c));
  for (int k = 0; k < 9; ++k) {
    int x = p.anywhere();
    const int length = 8 + static_cast<int>(std::floor(p.fraction() * 8));
    const int top = static_cast<int>(std::floor(p.fraction() * 6));
    for (int i = 0; i < length; ++i) {
      const int y = top + i;
      p.set(x, y, p.vary(hex(0x4f9636), 15));
      if (p.fraction() < 0.35) p.set(x + 1, y, hex(0x3d7a2a));
      if (p.fraction() < 0.2) x = std::clamp(x + (p.fraction() < 0.5 ? -1 : 1), 0, kDesign - 1);
    }
  }
}

void paintCrimsonStem(TilePainter& p) {
  for (int x = 0; x < kDesign; ++x) {
    const double shade = 14 * detSin(1.3 * x) + p.jitter(6);
    for (int y = 0; y < kDesign; ++y) p.set(x, y, hex(0x7d2b39) + shade + p.jitter(5));
  }
  paintSpecks(p, 14, hex(0xb8566a), 0);
}

// Path: packed earth with pebbles and a worn rim.
void paintPath(TilePainter& p) {
  p.fill(hex(0x9a7448), 16);
  paintSpecks(p, 18, hex(0x8a8a86), 10);
  for (int i = 0; i < kDesign; ++i) {
    p.set(i, 0, hex(0x6f5232));
    p.set(0, i, hex(0x6f5232));
  }
  for (int i = 0; i < kDesign; ++i) {
    p.set(i, kDesign - 1, hex(0x7a5c39));
    p.set(kDesign - 1, i, hex(0x7a5c39));
  }
}

// Slime tnt: a charge in a slime frame.
void paintSlimeTnt(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y) {
    for (int x = 0; x < kDesign; ++x) {
      const bool frame = x < 4 || x > 11 || y < 4 || y > 11;
      if (!frame) p.set(x, y, p.vary(kTntRed, 7));
      else if (p.fraction() < 0.18) p.set(x, y, hex(0x7fd96a));
      else p.set(x, y, p.vary(hex(0x5fbf4a), 12));
    }
  }
  for (const int y : {4, 9, 10, 11})
    for (int x = 4; x <= 11; ++x) p.set(x, y, kTntDark);
  for (int y = 5; y <= 8; ++y) p.set(7, y, kTntWhite);
  for (int y = 5; y <= 7; ++y) p.set(8, y, kTntWhite);
  paintFuse(p);
}

void paintStickSide(TilePainter& p) {
  for (int x = 0; x < kDesign; ++x) {
    const double shade = 15 * detSin(2.1 * x) + p.jitter(7);
    for (int y = 0; y < kDesign; ++y) p.set(x, y, hex(0x9c7642) + shade);
  }
  for (int x = 0; x < kDesign; ++x) p.set(x, 0, p.vary(hex(0xc19a5e), 5));
  for (int y = 4; y <= 7; ++y)
    for (int x = 5; x <= 9; ++x)
      if (std::abs(x - 7.0) + std::abs(y - 5.5) < 2.6) p.set(x, y, hex(0x6b4f2c));
}

void paintNetherite(TilePainter& p) {
  p.fill(hex(0x2a232e), 8);
  paintSpecks(p, 14, hex(0x6b4a86), 13, 0.4, hex(0x57406e));
}

void paintEndStone(TilePainter& p) {
  p.fill(hex(0xdbe0a8), 11);
  paintSpecks(p, 18, hex(0xb9bf82), 10);
}

// Crystal: a faceted gem by the squared distance from the centre.
void paintCrystal(TilePainter& p) {
  p.fill(hex(0x2a1a3c), 7);
  for (int y = 0; y < kDesign; ++y) {
    for (int x = 0; x < kDesign; ++x) {
      const double dx = x - 7.5, dy = y - 7.5;
      const double a = dx * dx + dy * dy;
      if (a <= 5) p.set(x, y, hex(0xe7b6ff) - 4 * a);
      else if (a <= 8) p.set(x, y, p.vary(hex(0xa45ce0), 15));
      else if ((std::abs(dx) < 2 || std::abs(dy) < 2) && a <= 12) p.set(x, y, hex(0x7a3fb0));
    }
  }
  p.set(7, 7, hex(0xffffff));
}

void paintGlowstone(TilePainter& p) {
  p.fill(hex(0xf0b93c), 11);
  for (int k = 0; k < 28; ++k) {
    const int x = p.anywhere();
    const int y = p.anywhere();
    p.set(x, y, hex(0xfff3b0) + std::floor(p.fraction() * 17));
  }
  p.border(hex(0xc8932c));
}

void paintBedrock(TilePainter& p) {
  p.fill(hex(0x33333a), 12);
  paintSpecks(p, 24, hex(0x5c5c66), 9, 0.5, hex(0x4a4a53));
}

// Barrier: left transparent, so the alpha test cuts it away.
void leaveClear(TilePainter&) {}

void paintDiorite(TilePainter& p) {
  p.fill(hex(0xc8c4bc), 18);
  paintSpecks(p, 22, hex(0x747577), 0);
}

void paintMoss(TilePainter& p) {
  p.fill(hex(0x6b5037), 20);
  paintSpecks(p, 70, hex(0x526f3b), 14, 0.38, hex(0x769c4b));
}

// Sandstone: layered rows.
void paintSandstone(TilePainter& p) {
  static constexpr double kRowShift[4] = {-24, 12, 0, 0};
  for (int y = 0; y < kDesign; ++y)
    for (int x = 0; x < kDesign; ++x) p.set(x, y, hex(0xd8b879) + kRowShift[y % 4] + p.jitter(5));
}

// Basalt: fluted columns.
void paintBasalt(TilePainter& p) {
  static constexpr double kColumnShift[4] = {-20, 10, 0, 0};
  for (int y = 0; y < kDesign; ++y)
    for (int x = 0; x < kDesign; ++x) p.set(x, y, hex(0x4b454d) + kColumnShift[x % 4] + p.jitter(6));
}

void paintPiston(TilePainter& p) {
  p.fill(hex(0xb68a52), 6);
  p.border(hex(0x5d4630));
  p.ring(3, 12, kPistonGrey);
  p.rect(5, 5, 10, 10, kPistonFace);
}

// Cut diamond: a rhombus in four facets with a bright girdle.
void paintCutDiamond(TilePainter& p) {
  p.fill(hex(0x277f86), 5);
  for (int y = 2; y <= 13; ++y) {
    const int half = std::min(y - 1, 14 - y);
    for (int x = 8 - half; x <= 8 + half; ++x) {
      const bool upper = y < 6;
      const bool left = x < 8;
      const Colour c = upper ? (left ? hex(0xe9ffff) : hex(0x8af3ec)) : (left ? hex(0x55d5d0) : hex(0x238e99));
      p.set(x, y, p.vary(c, 5));
    }
  }
  for (int x = 5; x <= 11; ++x) {
    p.set(x, 5, hex(0xf5ffff));
    p.set(x, 6, hex(0xb1ffff));
  }
}

// Torch flame, seen from above.
void paintTorchFlame(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y) {
    for (int x = 0; x < kDesign; ++x) {
      const double ex = (x - 7.5) * 1.25, ey = (y - 7.5) * 0.9;
      const double r = std::sqrt(ex * ex + ey * ey) + (p.fraction() - 0.5) * 1.6;
      std::uint32_t c = 0xa8330f;
      if (r < 2.6) c = 0xfff6cc;
      else if (r < 5) c = 0xffd45e;
      else if (r < 7.4) c = 0xff9a2e;
      else if (r < 9.4) c = 0xe5561c;
      p.set(x, y, hex(c));
    }
  }
  p.set(4, 4, hex(0xffe9a3));
  p.set(11, 5, hex(0xffe9a3));
  p.set(5, 11, hex(0xffcf6a));
  p.set(12, 10, hex(0xffcf6a));
}

// Stick end: growth rings.
void paintStickEnd(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y) {
    for (int x = 0; x < kDesign; ++x) {
      const double dx = x - 7.5, dy = y - 7.5;
      const double n = std::sqrt(dx * dx + dy * dy);
      const Colour wood = n > 6.4 ? hex(0x7d5b33) : hex(0xc9a469);
      p.set(x, y, wood + 12 * detSin(1.7 * n) + p.jitter(4));
    }
  }
  p.rect(7, 7, 8, 8, hex(0x6b4f2c));
}

// Stick binding: cord wound in diagonal bands.
void paintStickBinding(TilePainter& p) {
  for (int y = 0; y < kDesign; ++y) {
    for (int x = 0; x < kDesign; ++x) {
      const bool dark = y < 2 || (y >= 6 && y < 8) || (y >= 12 && y < 14);
      Colour c = hex(0x3b2e1d);
      if (!dark) c = ((x + 2 * y) / 3) % 4 == 0 ? hex(0x6b5230) : hex(0x8a6c3e);
      p.set(x, y, p.vary(c, 8));
    }
  }
}

// ---- the tiles ----

struct TileDesign {
  TileId tile;
  PaintDesign paint;
};

// Row i paints tile i. The atlas is painted in this order from one stream, so a row's place
// decides which fractions its design draws.
constexpr std::array<TileDesign, kTileCount> kTileDesigns = {{
    {GRASS_TOP_TILE, plain<0x6fbf44, 26>},
    {GRASS_SIDE_TILE, paintGrassSide},
    {DIRT_TILE, plain<0x8a5a32, 24>},
    {STONE_TILE, plain<0x8d8d95, 18>},
    {SAND_TILE, plain<0xe7d597, 16>},
    {WOOD_TILE, paintWood},
    {LEAVES_TILE, paintLeaves},
    {BRICK_TILE, paintBrick},
    {PLANK_TILE, planks<0xb08a4f, -38>},
    {SNOW_TILE, plain<0xeef4f8, 10>},
    {METAL_TILE, paintMetal},
    {CONCRETE_TILE, plain<0x9aa0a6, 12>},
    {DIAMOND_ORE_TILE, paintDiamondOre},
    {LAVA_TILE, paintLava},
    {WATER_TILE, paintWater},
    {SLIME_TILE, paintSlime},
    {RAIL_TILE, paintRailStraight},
    {TNT_TILE, paintTnt},
    {OBSIDIAN_TILE, paintObsidian},
    {FIRE_TILE, paintFire},
    {PORTAL_TILE, paintPortal},
    {COBBLESTONE_TILE, paintCobblestone},
    {TRAPDOOR_TILE, paintTrapdoor},
    {TORCH_SIDE_TILE, paintTorchSide},
    {RAIL_NS_TILE, paintRailStraight},
    {RAIL_EW_TILE, paintRailEastWest},
    {RAIL_CURVE_NE_TILE, railCurve<16, 0, -1, 1>},
    {RAIL_CURVE_SE_TILE, railCurve<16, 16, -1, -1>},
    {RAIL_CURVE_SW_TILE, railCurve<0, 16, 1, -1>},
    {RAIL_CURVE_NW_TILE, railCurve<0, 0, 1, 1>},
    {ICE_TILE, paintIce},
    {TERRACOTTA_TILE, paintTerracotta},
    {RED_SAND_TILE, plain<0xc9683f, 18>},
    {MOSSY_STONE_TILE, paintMossyStone},
    {MUSHROOM_CAP_TILE, paintMushroomCap},
    {MUSHROOM_STEM_TILE, paintMushroomStem},
    {VINE_TILE, paintVine},
    {CRIMSON_STEM_TILE, paintCrimsonStem},
    {SPRUCE_PLANK_TILE, planks<0x6b4a2a, -34>},
    {BIRCH_PLANK_TILE, planks<0xd8c9a4, -34>},
    {ACACIA_PLANK_TILE, planks<0xb4763a, -34>},
    {PATH_TILE, paintPath},
    {SLIME_TNT_TILE, paintSlimeTnt},
    {SPRUCE_LOG_TILE, logSide<0x3f2c17>},
    {BIRCH_LOG_TILE, logSide<0xcfc19c>},
    {ACACIA_LOG_TILE, logSide<0x8a5a2c>},
    {IRON_ORE_TILE, ore<kStoneRgb, 0xc9793e>},
    {GOLD_ORE_TILE, ore<kStoneRgb, 0xe8c235>},
    {STICK_SIDE_TILE, paintStickSide},
    {NETHERITE_TILE, paintNetherite},
    {END_STONE_TILE, paintEndStone},
    {CRYSTAL_TILE, paintCrystal},
    {CONTAINER_RED_TILE, container<0xa8433c>},
    {CONTAINER_BLUE_TILE, container<0x2f5fa8>},
    {CONTAINER_GREEN_TILE, container<0x3f6b45>},
    {CONTAINER_TAN_TILE, container<0xb9a37a>},
    {GLOWSTONE_TILE, paintGlowstone},
    {BEDROCK_TILE, paintBedrock},
    {BARRIER_TILE, leaveClear},
    {GRANITE_TILE, plain<0x9b7566, 20>},
    {DIORITE_TILE, paintDiorite},
    {ANDESITE_TILE, plain<0x777e82, 14>},
    {MOSS_TILE, paintMoss},
    {REDSTONE_ORE_TILE, ore<0x88838a, 0xc43b3b>},
    {SANDSTONE_TILE, paintSandstone},
    {BASALT_TILE, paintBasalt},
    {PISTON_TILE, paintPiston},
    {CUT_DIAMOND_TILE, paintCutDiamond},
    {PISTON_POS_X_TILE, shapedPiston<0>},
    {PISTON_NEG_X_TILE, shapedPiston<1>},
    {PISTON_POS_Z_TILE, shapedPiston<2>},
    {PISTON_NEG_Z_TILE, shapedPiston<3>},
    {PISTON_EXT_POS_X_TILE, shapedPiston<4>},
    {PISTON_EXT_NEG_X_TILE, shapedPiston<5>},
    {PISTON_EXT_POS_Z_TILE, shapedPiston<6>},
    {PISTON_EXT_NEG_Z_TILE, shapedPiston<7>},
    {PISTON_HEAD_POS_X_TILE, shapedPiston<8>},
    {PISTON_HEAD_NEG_X_TILE, shapedPiston<9>},
    {PISTON_HEAD_POS_Z_TILE, shapedPiston<10>},
    {PISTON_HEAD_NEG_Z_TILE, shapedPiston<11>},
    {TORCH_FLAME_TILE, paintTorchFlame},
    {STICK_END_TILE, paintStickEnd},
    {STICK_BINDING_TILE, paintStickBinding},
}};

// A row left out leaves the last rows empty (tile 0, no design), so the order check finds it too.
constexpr bool everyTileHasItsDesign() {
  for (int i = 0; i < kTileCount; ++i) {
    if (kTileDesigns[i].tile != i) return false;
  }
  return true;
}
static_assert(everyTileHasItsDesign(), "kTileDesigns needs one row per TileId, in slot order");

// One pixel per design pixel: 256 × 96.
RgbaImage paintDesign() {
  RgbaImage canvas{kAtlasColumns * kDesign, kAtlasRows * kDesign, {}};
  canvas.rgba.assign(static_cast<std::size_t>(canvas.width) * canvas.height * 4, 0);
  Rng rng(kAtlasSeed);
  TilePainter painter(rng, canvas);
  for (const TileDesign& design : kTileDesigns) {
    painter.begin(design.tile);
    design.paint(painter);
  }
  return canvas;
}

// Nearest-neighbour copy of `src` into the R × R square at (x0, y0) of `dst`, sampling at pixel
// centres (what a canvas draws with smoothing off).
void drawScaled(const RgbaImage& src, RgbaImage& dst, int x0, int y0, int r) {
  for (int y = 0; y < r; ++y) {
    const int sy = static_cast<int>((2LL * y + 1) * src.height / (2LL * r));
    for (int x = 0; x < r; ++x) {
      const int sx = static_cast<int>((2LL * x + 1) * src.width / (2LL * r));
      const std::size_t from = (static_cast<std::size_t>(sy) * src.width + sx) * 4;
      const std::size_t to = (static_cast<std::size_t>(y0 + y) * dst.width + x0 + x) * 4;
      std::copy_n(src.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  dst.rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
}

}  // namespace

AtlasImage paintAtlas(int resolution) {
  RgbaImage design = paintDesign();
  if (!isTileResolution(resolution) || resolution == kTileDesignSize) return design;
  const int scale = resolution / kTileDesignSize;
  AtlasImage atlas{design.width * scale, design.height * scale, {}};
  atlas.rgba.resize(static_cast<std::size_t>(atlas.width) * atlas.height * 4);
  for (int y = 0; y < atlas.height; ++y) {
    const std::uint8_t* row = design.rgba.data() + static_cast<std::size_t>(y / scale) * design.width * 4;
    std::uint8_t* out = atlas.rgba.data() + static_cast<std::size_t>(y) * atlas.width * 4;
    for (int x = 0; x < atlas.width; ++x) std::copy_n(row + (x / scale) * 4, 4, out + x * 4);
  }
  return atlas;
}

AtlasImage paintAtlas(const TexturePack* pack) {
  if (!pack) return paintAtlas(kMinTileResolution);
  const int r = isTileResolution(pack->resolution) ? pack->resolution : kMinTileResolution;
  AtlasImage atlas = paintAtlas(r);
  for (const auto& [tile, image] : pack->tiles) {
    if (tile < 0 || tile >= kTileCount || !image.wellFormed()) continue;
    // The pack's pixels replace the slot outright, so its transparent texels stay transparent
    // and are cut by the alpha test.
    drawScaled(image, atlas, (tile % kAtlasColumns) * r, (tile / kAtlasColumns) * r, r);
  }
  return atlas;
}

std::uint32_t atlasDigest(const AtlasImage& atlas) { return fnv1aBytes(atlas.rgba.data(), atlas.rgba.size()); }

}  // namespace cf

namespace cf {

TileMask cutOutTiles(const AtlasImage& atlas) {
  TileMask cut;
  if (!atlas.wellFormed() || atlas.width % kAtlasColumns != 0 || atlas.height % kAtlasRows != 0) return cut.set();
  const int r = atlas.width / kAtlasColumns;
  if (atlas.height / kAtlasRows != r) return cut.set();
  for (int y = 0; y < atlas.height; ++y) {
    for (int x = 0; x < atlas.width; ++x) {
      // Alpha bytes below 128 are below one half: the alpha test cuts them.
      if (atlas.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.width) + static_cast<std::size_t>(x)) * 4 + 3] < 128)
        cut.set(static_cast<std::size_t>((y / r) * kAtlasColumns + x / r));
    }
  }
  return cut;
}

const TileMask& builtInCutOutTiles() {
  static const TileMask mask = cutOutTiles(paintAtlas());
  return mask;
}

}  // namespace cf
