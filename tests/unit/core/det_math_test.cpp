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
  for (const double x : {0.1, 0.7853981633974483, 1.7, 2.3, 3.141592653589793, 10.0, 123.456}) {
    EXPECT_EQ(detSin(-x), -detSin(x)) << x;
    EXPECT_EQ(detCos(-x), detCos(x)) << x;
    const double s = detSin(x), c = detCos(x);
    EXPECT_NEAR(s * s + c * c, 1.0, 4e-16) << x;
  }
}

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
  std::uint32_t h = kFnvOffsetBasis;
  for (int i = -5000; i <= 5000; ++i) {
    const double x = i * 0.0113;
    const double v[2] = {detSin(x), detCos(x)};
    h = fnv1aBytes(v, sizeof v, h);
  }
  EXPECT_EQ(h, 0xf6ad7d18u) << std::hex << h;
}

}  // namespace
}  // namespace cf
