#include "game/hurt_feedback.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(HurtFeedback, OncePerHitScaledByWhatIsLeft) {
  Player p(0, "P", false, 0, {0, 0, 0});
  p.spawnGrace = 0;
  std::uint32_t seen = p.damageStamp;
  EXPECT_FALSE(consumeHurt(p, seen));
  p.takeDamage(10, glm::dvec3(0, 0, 1));  // a shot travelling +z: from in front of a body facing −z
  const auto light = consumeHurt(p, seen);
  ASSERT_TRUE(light);
  EXPECT_DOUBLE_EQ(light->severity, 0.25);  // a light hit still shows
  EXPECT_DOUBLE_EQ(light->shake, 0.12 + 0.2 * 0.25);
  ASSERT_TRUE(light->arrowAngle);
  EXPECT_NEAR(*light->arrowAngle, 3.141592653589793, 1e-12);
  EXPECT_FALSE(consumeHurt(p, seen)) << "once per hit";
  p.takeDamage(70);
  const auto heavy = consumeHurt(p, seen);
  ASSERT_TRUE(heavy);
  EXPECT_NEAR(heavy->severity, 0.8, 1e-12);
  EXPECT_NEAR(heavy->vignette, 0.35 * 0.8 + 0.15, 1e-12);
  p.takeDamage(100);  // dead: nothing
  EXPECT_FALSE(consumeHurt(p, seen));
}

}  // namespace
}  // namespace cf
