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

// atan on [0, ∞): fdlibm's breakpoints 7/16, 11/16, 19/16, 39/16 and its polynomial.
constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                              9.82793723247329054082e-01, 1.57079632679489655800e+00};
constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                              1.39033110312309984516e-17, 6.12323399573676603587e-17};
constexpr double kAT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
                          -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                          6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
                          -3.65315727442169155270e-02, 1.62858201153657823623e-02};
constexpr double kPi = 3.1415926535897931160e+00;
constexpr double kPiLo = 1.2246467991473531772e-16;

double atanNonNegative(double x) {
  if (x >= 7.3786976294838206464e19) return kAtanHi[3] + kAtanLo[3];  // 2^66 and infinity
  int id = -1;
  if (x >= 0.4375) {
    if (x < 1.1875) {
      if (x < 0.6875) {
        id = 0;
        x = (2.0 * x - 1.0) / (2.0 + x);
      } else {
        id = 1;
        x = (x - 1.0) / (x + 1.0);
      }
    } else if (x < 2.4375) {
      id = 2;
      x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {
      id = 3;
      x = -1.0 / x;
    }
  } else if (x < 3.7252902984e-09) {
    return x;  // below 2^-28 atan(x) rounds to x
  }
  const double z = x * x;
  const double w = z * z;
  const double s1 = z * (kAT[0] + w * (kAT[2] + w * (kAT[4] + w * (kAT[6] + w * (kAT[8] + w * kAT[10])))));
  const double s2 = w * (kAT[1] + w * (kAT[3] + w * (kAT[5] + w * (kAT[7] + w * kAT[9]))));
  if (id < 0) return x - x * (s1 + s2);
  return kAtanHi[id] - ((x * (s1 + s2) - kAtanLo[id]) - x);
}

}  // namespace

double detAtan2(double y, double x) {
  if (x != x || y != y) return x + y;
  const bool yNeg = std::signbit(y);
  const bool xNeg = std::signbit(x);
  if (y == 0) return xNeg ? (yNeg ? -kPi : kPi) : y;
  if (x == 0) return yNeg ? -kPi / 2 : kPi / 2;
  const bool xInf = !(x - x == 0);
  const bool yInf = !(y - y == 0);
  if (xInf) {
    const double a = yInf ? (xNeg ? 3 * kPi / 4 : kPi / 4) : (xNeg ? kPi : 0.0);
    return yNeg ? -a : a;
  }
  if (yInf) return yNeg ? -kPi / 2 : kPi / 2;
  const double q = std::fabs(y / x);
  // A huge negative-x quotient below 2^-60 adds nothing to pi.
  const double z = (xNeg && q < 8.6736173798840354721e-19) ? 0.0 : atanNonNegative(q);
  if (!xNeg) return yNeg ? -z : z;
  return yNeg ? (z - kPiLo) - kPi : kPi - (z - kPiLo);
}

double detHypot(double x, double y) { return std::sqrt(x * x + y * y); }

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
