#include "core/det_math.hpp"

#include <cmath>

namespace cf {
namespace {

// Cody–Waite split of pi/2: each leading part has trailing zero bits, so n × part is exact for
// the n this file reduces by. Values from fdlibm.
constexpr double kInvPio2 = 6.36619772367581382433e-01;
constexpr double kPio2Part1 = 1.57079632673412561417e+00;
constexpr double kPio2Part2 = 6.07710050630396597660e-11;
constexpr double kPio2Tail2 = 2.02226624879595063154e-21;

// Minimax polynomials on [-pi/4, pi/4] (fdlibm's kernels).
constexpr double kS1 = -1.66666666666666324348e-01;
constexpr double kS2 = 8.33333333332248946124e-03;
constexpr double kS3 = -1.98412698298579493134e-04;
constexpr double kS4 = 2.75573137070700676789e-06;
constexpr double kS5 = -2.50507602534068634195e-08;
constexpr double kS6 = 1.58969099521155010221e-10;

constexpr double kC1 = 4.16666666666666019037e-02;
constexpr double kC2 = -1.38888888888741095749e-03;
constexpr double kC3 = 2.48015872894767294178e-05;
constexpr double kC4 = -2.75573143513906633035e-07;
constexpr double kC5 = 2.08757232129817482790e-09;
constexpr double kC6 = -1.13596475577881948265e-11;

// sin(x + y) for |x + y| ≤ pi/4, y the low part of the reduced argument.
double kernelSin(double x, double y) {
  const double z = x * x;
  const double w = z * z;
  const double r = kS2 + z * (kS3 + z * kS4) + z * w * (kS5 + z * kS6);
  const double v = z * x;
  return x - ((z * (0.5 * y - v * r) - y) - v * kS1);
}

// cos(x + y) for |x + y| ≤ pi/4.
double kernelCos(double x, double y) {
  const double z = x * x;
  const double w = z * z;
  const double r = z * (kC1 + z * (kC2 + z * kC3)) + w * w * (kC4 + z * (kC5 + z * kC6));
  const double hz = 0.5 * z;
  const double one = 1.0 - hz;
  return one + (((1.0 - one) - hz) + (z * r - x * y));
}

struct Reduced {
  int quadrant;  // n mod 4
  double hi;     // x - n·pi/2 = hi + lo
  double lo;
};

Reduced reduce(double x) {
  const double n = std::floor(x * kInvPio2 + 0.5);
  // Two rounds of the split keep about 100 bits of pi/2, enough for the cancellation near
  // multiples of pi/2 at the sizes seeded code uses.
  const double t = x - n * kPio2Part1;
  double w = n * kPio2Part2;
  const double r = t - w;
  w = n * kPio2Tail2 - ((t - r) - w);
  const double hi = r - w;
  const double lo = (r - hi) - w;
  const double q = n - 4.0 * std::floor(n * 0.25);
  return {static_cast<int>(q), hi, lo};
}

}  // namespace

// Both reduce |x|, so sin stays exactly odd and cos exactly even (a tie in the quadrant rounding
// would otherwise break the symmetry).
double detSin(double x) {
  if (!(x - x == 0)) return x - x;  // NaN or infinity
  if (x < 0) return -detSin(-x);
  const Reduced r = reduce(x);
  switch (r.quadrant) {
    case 0: return kernelSin(r.hi, r.lo);
    case 1: return kernelCos(r.hi, r.lo);
    case 2: return -kernelSin(r.hi, r.lo);
    default: return -kernelCos(r.hi, r.lo);
  }
}

double detCos(double x) {
  if (!(x - x == 0)) return x - x;
  if (x < 0) x = -x;
  const Reduced r = reduce(x);
  switch (r.quadrant) {
    case 0: return kernelCos(r.hi, r.lo);
    case 1: return -kernelSin(r.hi, r.lo);
    case 2: return -kernelCos(r.hi, r.lo);
    default: return kernelSin(r.hi, r.lo);
  }
}

}  // namespace cf
