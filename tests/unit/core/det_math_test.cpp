/*
 * Checks the deterministic sine, cosine, atan2 and hypot against the standard library. Tolerances
 * grow with the argument, and signed zeros, infinities and NaN must give the same results as the
 * library. A hash over the raw bits of a long sweep pins the exact results, so any change in
 * rounding shows up as a different hash.
 */
#include "core/det_math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/hash.hpp"

namespace cf {
namespace {

TEST(DetMath, AgreesWithTheLibraryToWithinRounding) {
  // The atlas uses arguments up to about 40; sweep well past that, through every quadrant.
  for (int i = -40000; i <= 40000; ++i) {
    const double x = i * 0.0037;
    EXPECT_NEAR(detSin(x), std::sin(x), 2e-16 * std::max(1.0, std::abs(x))) << x;
    EXPECT_NEAR(detCos(x), std::cos(x), 2e-16 * std::max(1.0, std::abs(x))) << x;
  }
}

TEST(DetMath, ExactPointsAndSymmetry) {
  EXPECT_EQ(detSin(0.0), 0.0);
  EXPECT_EQ(detCos(0.0), 1.0);
  // Odd and even symmetry are checked with exact equality, so they must hold bit for bit, not just
  // to within rounding.
  for (const double x : {0.1, 0.7853981633974483, 1.7, 2.3, 3.141592653589793, 10.0, 123.456}) {
    EXPECT_EQ(detSin(-x), -detSin(x)) << x;
    EXPECT_EQ(detCos(-x), detCos(x)) << x;
    const double s = detSin(x), c = detCos(x);
    EXPECT_NEAR(s * s + c * c, 1.0, 4e-16) << x;
  }
}

// Both infinities and NaN must give NaN from both functions.
TEST(DetMath, NonFiniteGivesNan) {
  for (const double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(detSin(x)));
    EXPECT_TRUE(std::isnan(detCos(x)));
  }
}

// The bits of a sweep, checked against the value the native and the wasm builds both gave: a
// compiler that fused or reordered the arithmetic would change it.
TEST(DetMath, SameBitsOnEveryBuild) {
  // The FNV-1a hash starts at the offset basis and folds in the raw bytes of each sine and cosine
  // pair, 10001 pairs in all. The final value therefore depends on every bit of every result.
  std::uint32_t h = kFnvOffsetBasis;
  for (int i = -5000; i <= 5000; ++i) {
    const double x = i * 0.0113;
    const double v[2] = {detSin(x), detCos(x)};
    h = fnv1aBytes(v, sizeof v, h);
  }
  EXPECT_EQ(h, 0xf6ad7d18u) << std::hex << h;
}

TEST(DetMath, Atan2AgreesWithTheLibraryInEveryQuadrant) {
  for (int i = -60; i <= 60; ++i) {
    for (int j = -60; j <= 60; ++j) {
      // y runs over about ±22.2 and x over about ±31.8, crossing all four quadrants and both axes.
      // The small offsets keep many points off exact multiples of the grid step.
      const double y = i * 0.37 + (i % 7) * 1e-3, x = j * 0.53 - (j % 5) * 1e-3;
      EXPECT_NEAR(detAtan2(y, x), std::atan2(y, x), 4.5e-16) << y << ", " << x;
    }
  }
  // Far apart magnitudes, where the quotient is tiny or huge.
  for (const double y : {1e-300, 3e-20, 1.0, 7e19, 1e300}) {
    for (const double x : {-1e300, -2.0, 5e-30, 4.0, 1e200}) {
      EXPECT_NEAR(detAtan2(y, x), std::atan2(y, x), 4.5e-16) << y << ", " << x;
      EXPECT_NEAR(detAtan2(-y, x), std::atan2(-y, x), 4.5e-16) << -y << ", " << x;
    }
  }
}

TEST(DetMath, Atan2EdgeValuesMatchTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[][2] = {{0.0, 1.0},  {-0.0, 1.0},  {0.0, -1.0}, {-0.0, -1.0}, {0.0, 0.0},  {-0.0, -0.0},
                             {0.0, -0.0}, {1.0, 0.0},   {-1.0, -0.0}, {inf, 1.0},  {-inf, -3.0}, {2.0, inf},
                             {2.0, -inf}, {-2.0, -inf}, {inf, inf},   {-inf, -inf}, {inf, -inf}};
  for (const auto& c : cases) {
    const double got = detAtan2(c[0], c[1]), want = std::atan2(c[0], c[1]);
    EXPECT_NEAR(got, want, 4.5e-16) << c[0] << ", " << c[1];
    // EXPECT_NEAR treats -0.0 and +0.0 as equal, so the sign bit is checked on its own. This also
    // covers the ±pi results for negative x.
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << c[0] << ", " << c[1];
  }
  EXPECT_TRUE(std::isnan(detAtan2(std::nan(""), 1.0)));
  EXPECT_TRUE(std::isnan(detAtan2(1.0, std::nan(""))));
}

TEST(DetMath, HypotIsTheRoundedSquareRoot) {
  // A 3-4-5 triangle must give exactly 5, and a negative side counts by its size.
  EXPECT_EQ(detHypot(3, 4), 5.0);
  EXPECT_EQ(detHypot(-3, 4), 5.0);
  EXPECT_EQ(detHypot(0, 0), 0.0);
  for (const double x : {0.1, 1.7, 9.5, 123.25}) EXPECT_NEAR(detHypot(x, x / 3), std::hypot(x, x / 3), 1e-15 * x);
}

}  // namespace
}  // namespace cf
