/*
 * Tests for CameraRig, checking each behaviour through the fields the rig exposes after calls to
 * update. Each rig is built with a field of view of 78 and a random source; steadyRig's source
 * returns 0.5. update takes the feet position, a Frame of per-frame inputs and a probe callback,
 * and returns the CameraPose. The probe is asked how far a ray can travel before it hits
 * something. Separate tests cover shake, pitch clamping via syncFrom, and the free function
 * lookDirection.
 */
#include "render/camera_rig.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace cf {
namespace {

CameraRig steadyRig() { return CameraRig(78, [] { return 0.5; }); }  // 0.5 means no jitter

TEST(CameraRig, EyeHeightEasesTowardTheBodysEye) {
  CameraRig rig = steadyRig();
  CameraRig::Frame f;
  f.dt = 1.0 / 60;
  f.eyeHeight = 1.1;  // crouched
  const double before = rig.eyeH;
  rig.update({0, 0, 0}, f, {});
  // One frame closes 14 × dt of the gap to the target, so at 60 Hz the eye moves 14/60 ≈ 0.233 of
  // the way.
  EXPECT_NEAR(rig.eyeH, before + (1.1 - before) * (14.0 / 60), 1e-12);
  for (int i = 0; i < 120; ++i) rig.update({0, 0, 0}, f, {});
  EXPECT_NEAR(rig.eyeH, 1.1, 1e-6);
  f.dt = 1;  // a long frame moves all the way, never past
  f.eyeHeight = 1.4;  // growing back from a crouch
  // 14 × 1 would overshoot the target, yet the expected result is exactly 1.4: the step stops at
  // the target.
  rig.update({0, 0, 0}, f, {});
  EXPECT_NEAR(rig.eyeH, 1.4, 1e-12);
}

TEST(CameraRig, TheEyeNeverRisesAboveItsCeiling) {
  const struct {
    const char* what;
    double eyeHeight;
    double eyeCeiling;
    double after;  // eyeH after one 1/60 s frame from standing
  } cases[] = {
      {"a slide under a gap drops the eye to the ceiling at once", 0.7, 0.8, 0.8},
      {"a ceiling above the eased eye does not hold it", 0.7, 1.5, 1.62 + (0.7 - 1.62) * (14.0 / 60)},
      {"a body held low keeps the eye low while the stance would stand", 1.62, 1.1, 1.1},
      {"no ceiling: the eye stays standing", 1.62, std::numeric_limits<double>::infinity(), 1.62},
  };
  // The second case eases from standing at 1.62 to about 1.405, which lies below its 1.5 ceiling.
  // The ceiling caps the eye only when it is lower than that eased height.
  for (const auto& c : cases) {
    CameraRig rig = steadyRig();
    CameraRig::Frame f;
    f.dt = 1.0 / 60;
    f.eyeHeight = c.eyeHeight;
    f.eyeCeiling = c.eyeCeiling;
    const CameraPose pose = rig.update({3, 10, 4}, f, {});
    EXPECT_NEAR(rig.eyeH, c.after, 1e-12) << c.what;
    EXPECT_NEAR(pose.position.y, 10 + c.after, 1e-12) << c.what;
  }
}

TEST(CameraRig, ShakeIsCappedDecaysAndKeepsPitchInRange) {
  CameraRig rig(78, [] { return 0.999; });
  rig.addShake(0.4);
  rig.addShake(0.4);
  // Two shakes of 0.4 would sum to 0.8 but are capped at 0.6, and a NaN amount leaves the shake
  // unchanged.
  EXPECT_EQ(rig.shakeAmt, 0.6);
  rig.addShake(NAN);
  EXPECT_EQ(rig.shakeAmt, 0.6);
  rig.syncFrom(0, 1.55);
  CameraRig::Frame f;
  f.dt = 0.05;
  rig.update({0, 0, 0}, f, {});
  // Shake decays by 7 × dt of itself: a 0.05 s frame removes 35%, and a 1 s frame would go
  // negative, so it rests at 0.
  EXPECT_NEAR(rig.shakeAmt, 0.6 * (1 - 0.35), 1e-12);
  EXPECT_LE(rig.pitch, 1.55);
  f.dt = 1;  // decays to rest
  rig.update({0, 0, 0}, f, {});
  EXPECT_EQ(rig.shakeAmt, 0);
  // syncFrom clamps pitch to ±1.55.
  rig.syncFrom(0, -9);
  EXPECT_EQ(rig.pitch, -1.55);
}

TEST(CameraRig, ThirdPersonBacksOffFromWalls) {
  const struct {
    const char* name;
    std::optional<double> hit;
    double distance;
  } cases[] = {{"open air", std::nullopt, 3.4}, {"wall at 2 m", 2.0, 1.65}, {"wall at 0.5 m", 0.5, 0.6}};
  for (const auto& c : cases) {
    CameraRig rig = steadyRig();
    CameraRig::Frame f;
    f.thirdPerson = true;
    double reach = 0;
    const CameraPose pose = rig.update({10, 5, 10}, f, [&](const glm::dvec3&, const glm::dvec3& dir, double maxDist) {
      reach = maxDist;
      EXPECT_NEAR(dir.z, 1, 1e-12);  // yaw 0 looks toward -z, so the camera backs toward +z
      return c.hit;
    });
    // The probe always reaches 3.8. With no hit the camera stands 3.4 back, a hit at 2 m gives
    // 1.65, and a hit at 0.5 m still gives 0.6.
    EXPECT_EQ(reach, 3.8) << c.name;
    const glm::dvec3 eye(10, 5 + 1.62, 10);
    EXPECT_NEAR(glm::length(pose.position - eye), c.distance, 1e-9) << c.name;
    EXPECT_NEAR(pose.target.z, eye.z - 8, 1e-9) << c.name;
  }
}

TEST(CameraRig, FieldOfViewBlendsTowardTheAimFactor) {
  CameraRig rig = steadyRig();
  CameraRig::Frame f;
  f.dt = 1.0 / 60;
  f.ads = 1;
  f.adsFovMul = 0.5;
  rig.update({0, 0, 0}, f, {});
  // The aim target is 78 × 0.5 = 39, and one frame moves 0.2 of the gap.
  EXPECT_NEAR(rig.curFov, 78 + (39 - 78) * 0.2, 1e-9);
  for (int i = 0; i < 200; ++i) rig.update({0, 0, 0}, f, {});
  EXPECT_NEAR(rig.curFov, 39, 0.011);
  const double settled = rig.curFov;
  rig.update({0, 0, 0}, f, {});
  EXPECT_EQ(rig.curFov, settled);  // within 0.01 of the target it stops moving
}

TEST(CameraRig, LookDirection) {
  const glm::dvec3 north = lookDirection(0, 0);
  EXPECT_NEAR(north.z, -1, 1e-12);
  const glm::dvec3 west = lookDirection(M_PI / 2, 0);
  EXPECT_NEAR(west.x, -1, 1e-12);
  // Pitch raises the direction by the sine of its angle.
  EXPECT_NEAR(lookDirection(0, 1.55).y, std::sin(1.55), 1e-12);
}

}  // namespace
}  // namespace cf
