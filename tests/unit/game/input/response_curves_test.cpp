/*
 * Checks the aim response curves against fixed expected values: the sensitivity slider's
 * centimetres per full turn and its round trip through curveSens, the sights scale, the stick dead
 * zone and power curve, touch gain, the per-move mouse clamp, and how mouseLook combines vertical
 * multiplier, inversion and sights. Each test runs a table of named cases through one loop, so a
 * failure prints the case name.
 */
#include "game/input/response_curves.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cf {
namespace {

// Starts from default AimSettings and lets a captureless lambda change fields, so a const settings
// value can be built in one expression.
AimSettings withAim(void (*edit)(AimSettings&)) {
  AimSettings s;
  edit(s);
  return s;
}

// A tolerance of 0 demands exact equality, used where the curve must return a fixed value such as
// 0, 1 or another call's result.
struct CurveCase {
  const char* name;
  double actual;
  double expected;
  double tolerance;
};

// The published examples for every curve, with defaults unless the name says otherwise.
TEST(ResponseCurves, PublishedExamples) {
  const AimSettings d;
  const AimSettings touchGain2 = withAim([](AimSettings& s) { s.touchGain = 2; });
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The sights values fit a straight blend from 1 to adsMul: at 0.5, 1 + 0.5 × (0.6 − 1) = 0.8.
  // The stick value fits a rescale past the 0.14 dead zone and then a power of 1.6: (0.57 − 0.14)
  // / (1 − 0.14) = 0.5, giving 0.5^1.6 × 3.4. Touch gain scales with touchGain: 10 px × 0.00528 ×
  // 2 = 0.1056.
  const CurveCase cases[] = {
      {"slider 1 turns once per 60 cm", cm360ForSensPos(1), 60.0, 1e-9},
      {"slider 100 turns once per 4 cm", cm360ForSensPos(100), 4.0, 1e-9},
      {"default slider 71 turns once per 24.93 cm", cm360ForSensPos(defaultPos), 24.93, 0.005},
      {"default slider gives 0.000800 rad per count", curveSens(defaultPos), 0.000800, 0.0000005},
      {"screen shows slider 1 back as 60 cm", cm360FromSensitivity(curveSens(1)), 60.0, 1e-9},
      {"screen shows slider 100 back as 4 cm", cm360FromSensitivity(curveSens(100)), 4.0, 1e-9},
      {"slider below 1 is read as 1", cm360ForSensPos(-5), 60.0, 1e-9},
      {"slider NaN is read as the default", cm360ForSensPos(nan), cm360ForSensPos(71), 0},
      {"half sights with adsMul 0.6 scale by 0.8", lookScale(0.5, d), 0.8, 1e-12},
      {"full sights scale by adsMul", lookScale(1, d), 0.6, 1e-12},
      {"aim blend above 1 counts as full sights", lookScale(3, d), 0.6, 1e-12},
      {"hip fire is unscaled", lookScale(0, d), 1.0, 0},
      {"stick at the dead zone gives nothing", stickCurve(0.14, d), 0.0, 0},
      {"stick resting at 0.1 gives nothing", stickCurve(0.1, d), 0.0, 0},
      {"full stick turns at padRate", stickLookRate(1, 0, d).dx, 3.4, 1e-12},
      {"stick -0.57 turns at -(0.5^1.6) padRate", stickLookRate(0, -0.57, d).dy,
       -std::pow(0.5, 1.6) * 3.4, 1e-12},
      {"stick beyond 1 is held at full", stickCurve(1.3, d), 1.0, 0},
      {"stick NaN gives nothing", stickCurve(nan, d), 0.0, 0},
      {"touch gain is 0.0022 * 2.4 rad per px", touchLookGain(d), 0.00528, 1e-15},
      {"touch gain follows touchGain", touchLook(10, 0, touchGain2).dx, 0.1056, 1e-12},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.name;
  }
}

// The MouseMove fields read as dx, dy, milliseconds since the last move, and whether this is the
// first move after a capture change. The expected values fit an allowance of 60 counts per ms with
// a floor of 240: 10 ms allows 600, while 2 ms and negative time fall to 240, and 20 ms allows
// 1200. A cut scales the whole vector: {600, 800} has length 1000, so a 240 limit shrinks both by
// 0.24 to {144, 192}.
TEST(ResponseCurves, ClampMouseDelta) {
  const struct {
    const char* name;
    MouseMove move;
    MouseCounts expected;
  } cases[] = {
      {"first move after a capture change above 240 counts is dropped", {300, 0, 0, true}, {0, 0}},
      {"first move of exactly 240 counts passes", {0, 240, 0, true}, {0, 240}},
      {"1000 counts 10 ms after the last is cut to 600", {1000, 0, 10, false}, {600, 0}},
      {"1000 counts 2 ms after the last is cut to 240", {-1000, 0, 2, false}, {-240, 0}},
      {"a cut keeps the direction", {600, 800, 0, false}, {144, 192}},
      {"a move within its allowance is untouched", {500, 0, 20, false}, {500, 0}},
      {"negative elapsed time allows the minimum", {1000, 0, -50, false}, {240, 0}},
      {"no movement is nothing", {0, 0, 5, false}, {0, 0}},
      {"a NaN movement is nothing", {std::nan(""), 3, 5, false}, {0, 0}},
      {"an infinite movement is nothing", {std::numeric_limits<double>::infinity(), 0, 5, false}, {0, 0}},
  };
  for (const auto& c : cases) {
    const MouseCounts got = clampMouseDelta(c.move);
    EXPECT_NEAR(got.dx, c.expected.dx, 1e-9) << c.name;
    EXPECT_NEAR(got.dy, c.expected.dy, 1e-9) << c.name;
  }
}

// In the last case both axes scale by 0.8 for half sights, and dy is also halved by vertMul and
// then flipped: 0.02 × 0.5 × 0.8 = 0.008 becomes −0.008.
TEST(ResponseCurves, MouseLookAppliesVerticalMultiplierAndInversion) {
  const struct {
    const char* name;
    double vertMul;
    bool invertY;
    double adsBlend;
    LookDelta expected;
  } cases[] = {
      {"defaults pass the look through", 1, false, 0, {0.01, 0.02}},
      {"vertical multiplier scales dy only", 2, false, 0, {0.01, 0.04}},
      {"inverted look flips dy only", 1, true, 0, {0.01, -0.02}},
      {"half sights scale both axes", 0.5, true, 0.5, {0.008, -0.008}},
  };
  for (const auto& c : cases) {
    AimSettings s;
    s.vertMul = c.vertMul;
    s.invertY = c.invertY;
    // Every case feeds the same look delta, so only the settings and blend vary.
    const LookDelta got = mouseLook({0.01, 0.02}, c.adsBlend, s);
    EXPECT_NEAR(got.dx, c.expected.dx, 1e-12) << c.name;
    EXPECT_NEAR(got.dy, c.expected.dy, 1e-12) << c.name;
  }
}

}  // namespace
}  // namespace cf
