#include "ai/gunnery.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace cf {
namespace {

const glm::dvec3 kEye{0, 1.62, 0};

TEST(Gunnery, AimErrorByGradeAtTenMetres) {
  const struct {
    const char* grade;
    double error;
  } cases[] = {{"hardened", 0.02}, {"recruit", 0.1}};
  for (const auto& c : cases) {
    const BodyAim a = aimAtBody(botDifficulty(c.grade), kEye, {0, 1.62, -10}, 0, {0, 0, 0}, false);
    EXPECT_NEAR(a.error, c.error, 1e-12) << c.grade;
    EXPECT_FALSE(a.ads);
  }
  // Sideways speed and a flinch add to it; a far target wants the sights.
  const BodyAim moving = aimAtBody(botDifficulty("regular"), kEye, {0, 1.62, -30}, 0, {3, 0, 0}, true);
  const BotDifficulty& r = botDifficulty("regular");
  EXPECT_NEAR(moving.error, r.errorNear + r.errorPerM * 30 + r.errorPerLateral * 3 + r.flinchError, 1e-12);
  EXPECT_TRUE(moving.ads);
  // The lead follows the target's motion by the grade's skill.
  EXPECT_NEAR(moving.point.x, 3 * (30.0 / 900) * r.leadSkill, 1e-12);
}

TEST(Gunnery, HeadBiasFadesToTheChest) {
  // Feet at 0, eye at 1.62: the chest is 0.95 up.
  EXPECT_NEAR(headBiasHeight(0.6, 0, 1.62, 0), 0.95 + 0.67 * 0.6, 1e-12);  // 60 % toward the eye
  for (const char* grade : {"recruit", "regular", "veteran", "hardened"})
    EXPECT_DOUBLE_EQ(headBiasHeight(botDifficulty(grade).headBias, 0, 1.62, 43), 0.95) << grade;
  EXPECT_DOUBLE_EQ(headBiasHeight(0.6, 0, 0.8, 0), 0.8);  // a crouched body: chest capped at the eye
}

TEST(Gunnery, SteeringClosesItsShareOfTheAngleAndConverges) {
  const glm::dvec3 target{-10, 1.62, -10};  // 45° to the left
  LookTurn t = steerLook(0, 0, kEye, target, 6, 0, 0, 1, 1.0 / 60);
  EXPECT_NEAR(t.yaw, 0.7853981633974483 * 0.1, 1e-12);
  EXPECT_NEAR(t.pitch, 0, 1e-12);
  // The wrap picks the short way round.
  t = steerLook(3.0, 0, kEye, {0, 1.62, 10}, 60, 0, 0, 1, 1.0);  // behind: yaw π
  EXPECT_NEAR(t.yaw, 3.141592653589793 - 3.0, 1e-12);
  double yaw = 0, pitch = 0;
  for (int i = 0; i < 240; ++i) {
    const LookTurn s = steerLook(yaw, pitch, kEye, target, 8.4, 0.02, i / 60.0, 3, 1.0 / 60);
    yaw += s.yaw;
    pitch += s.pitch;
  }
  EXPECT_LT(angleToPoint(yaw, pitch, kEye, target), 0.03);  // within the wobble
}

TEST(Gunnery, TheGateNeedsSettlingAndWidensWithPatience) {
  const BotDifficulty& g = botDifficulty("hardened");
  const double cone = std::atan2(0.31, 10);
  EXPECT_FALSE(triggerGateOpen(g, false, 0, cone, 10, 0));
  EXPECT_TRUE(triggerGateOpen(g, true, cone, cone, 10, 0));
  EXPECT_FALSE(triggerGateOpen(g, true, cone * 1.2, cone, 10, 0));
  EXPECT_TRUE(triggerGateOpen(g, true, cone * 1.2, cone, 10, 1));
}

}  // namespace
}  // namespace cf
