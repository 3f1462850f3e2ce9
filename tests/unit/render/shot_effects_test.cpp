#include "render/shot_effects.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(ShotEffects, TracersFlashThenFadeWithinTheirLifetime) {
  ShotEffects fx;
  EXPECT_TRUE(fx.lines().empty());
  fx.add({0, 2, 0}, {0, 2, -20});
  MeshData m = fx.lines();
  EXPECT_EQ(m.indices.size(), 2u * 4);  // the tracer and the three arms of the muzzle star
  EXPECT_FLOAT_EQ(m.positions[2], -0.6f);  // it starts a little past the muzzle
  EXPECT_FLOAT_EQ(m.positions[5], -20.0f);
  fx.tick(kMuzzleFlashSeconds);
  EXPECT_EQ(fx.lines().indices.size(), 2u);  // the flash is over, the tracer stays
  fx.tick(kTracerSeconds);
  EXPECT_TRUE(fx.empty());
  fx.add({0, 0, 0}, {0, 0, 0.3});  // shorter than the gap at the muzzle: nothing drawn
  EXPECT_TRUE(fx.lines().empty());
}

TEST(ShotEffects, ThePoolKeepsTheNewest) {
  ShotEffects fx;
  for (int i = 0; i < 60; ++i) fx.add({0, 0, 0}, {static_cast<double>(i + 10), 0, 0});
  fx.tick(kMuzzleFlashSeconds);
  const MeshData m = fx.lines();
  EXPECT_EQ(m.indices.size(), kMaxTracers * 2);
  EXPECT_FLOAT_EQ(m.positions[3], 22.0f);  // the 13th shot is the oldest kept
}

}  // namespace
}  // namespace cf
