#include "game/snapshot_buffer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace cf {
namespace {

TEST(SnapshotBuffer, ReplaysPosesAFifthOfASecondBehindAndJumpsAfterASilence) {
  SnapshotBuffer b;
  EXPECT_FALSE(b.sample(0)) << "nothing moves before the first state";
  b.push({1000, 0, 10, 0, 3.0, 0});
  b.push({1100, 1, 10, 0, -3.0, 0.2});  // turning through ±π
  b.push({1200, 3, 10, 0, -3.0, 0.2});
  struct Case {
    double now;
    double x;
    double yaw;
  };
  const Case cases[] = {
      {1000, 0, 3.0},      // before the oldest: the oldest
      {1170, 0.5, 3.0 + (2 * std::numbers::pi - 6.0) / 2},  // halfway, the short way round
      {1270, 2, -3.0},     // between the second and the newest
      {1400, 3, -3.0},     // past the newest
      {2199, 3, -3.0},
  };
  for (const Case& c : cases) {
    const auto s = b.sample(c.now);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->x, c.x, 1e-9) << c.now;
    EXPECT_NEAR(std::remainder(s->yaw - c.yaw, 2 * std::numbers::pi), 0, 1e-9) << c.now;
  }

  // A respawn heard more than a second after the last state: straight to it.
  b.push({2500, 40, 12, 40, 0, 0});
  EXPECT_NEAR(b.sample(2560)->x, 40, 1e-9) << "the old poses are over a second behind: dropped";
  EXPECT_EQ(b.size(), 2u) << "two poses are always kept";
  EXPECT_NEAR(b.sample(3600)->x, 40, 1e-9);
}

TEST(SnapshotBuffer, TimesOnlyGrowAndOldPosesGo) {
  SnapshotBuffer b;
  for (int i = 0; i <= 30; ++i) b.push({i * 100.0, double(i), 0, 0, 0, 0});
  EXPECT_EQ(b.size(), 11u) << "poses within a second of the newest";
  b.push({2900, 99, 0, 0, 0, 0});  // stamped before the newest: replaces it in place
  EXPECT_EQ(b.size(), 11u);
  EXPECT_NEAR(b.sample(3000 + 200)->x, 99, 1e-9);
}

}  // namespace
}  // namespace cf
