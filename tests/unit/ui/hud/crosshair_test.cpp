#include "ui/hud/crosshair.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace cf {
namespace {

TEST(Crosshair, SpreadPixelsCoverTheConeOnScreen) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double spread, height, fov, px;
  } cases[] = {
      {0, 900, 75, 6},                       // no spread still leaves the least gap
      {0.001, 900, 90, 6},                   // 0.45 px of cone is under the least
      {0.02, 900, 90, 13},                   // tan 45° = 1: 0.02 × 900 / 2 = 9
      {0.05, 1000, 60, 4 + 25 / 0.57735026918962576},  // tan 30°
      {0.02, 900, nan, 6},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(spreadPixels(c.spread, c.height, c.fov), c.px, 1e-9) << c.spread << " " << c.height << " " << c.fov;
}

TEST(Crosshair, LayoutFromSettings) {
  const struct {
    double thickness, gap, spread;
    int t;
    double g;
    int n;
  } cases[] = {
      {1, 1, 10, 1, 10, 8},   {2.4, 1, 10, 2, 10, 8}, {2.5, 1, 10, 3, 10, 10},  // thick lines are 1.2 × 8 long
      {0.2, 1, 10, 1, 10, 8}, {-3, 1, 10, 1, 10, 8},  {3, 0.5, 6, 3, 4, 10},    // the gap is at least 4
      {1, 2, 6, 1, 12, 8},
  };
  for (const auto& c : cases) {
    const CrosshairLayout l = crosshairLayout(c.thickness, c.gap, c.spread);
    EXPECT_EQ(l.thickness, c.t) << c.thickness;
    EXPECT_DOUBLE_EQ(l.gap, c.g) << c.gap << " × " << c.spread;
    EXPECT_EQ(l.length, c.n) << c.thickness;
  }
}

}  // namespace
}  // namespace cf
