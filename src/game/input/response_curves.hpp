// Response curves: mouse sensitivity from the slider, mouse-delta clamping, aim scaling, stick
// and touch look.
#pragma once

#include "game/input/aim_settings.hpp"
#include "game/input/look_delta.hpp"

namespace cf {

// The sensitivity slider runs 1..100; its curve is laid out in centimetres per full turn at
// this mouse resolution, so equal slider steps feel even.
inline constexpr double kSensPosMin = 1;
inline constexpr double kSensPosMax = 100;
inline constexpr double defaultPos = 71;
inline constexpr double kSensCurveDpi = 800;
inline constexpr double kCmPerInch = 2.54;

// Centimetres per full turn at slider position sensPos: 60 at 1, 4 at 100. A position outside
// 1..100 is clamped; a non-finite one reads as the default.
double cm360ForSensPos(double sensPos);

// Mouse radians per count at slider position sensPos (curveSens).
double curveSens(double sensPos);

// Centimetres per full turn for a sensitivity in radians per count (what the settings screen
// shows); 0 for a sensitivity that is not positive.
double cm360FromSensitivity(double sensitivity);

// A mouse move as the device sees it: movement in counts, time since the previous accepted move
// (0 when none) and whether it is the first move after a capture change.
struct MouseMove {
  double dx = 0;
  double dy = 0;
  double dtMs = 0;
  bool fresh = false;
};

struct MouseCounts {
  double dx = 0;
  double dy = 0;
  bool operator==(const MouseCounts&) const = default;
};

// A capture change can report the pointer's jump across the whole screen, and some browsers
// report spikes; both would throw the view around.
inline constexpr double kMaxFreshCounts = 240;    // a larger first move is dropped
inline constexpr double kMinAllowedCounts = 240;  // a move may always be this long
inline constexpr double kCountsPerMs = 60;        // and longer by this much per ms since the last

// The move cut to its allowed length (direction kept), or zero.
MouseCounts clampMouseDelta(const MouseMove& move);

// Look multiplier at aim blend adsBlend (0 hip, 1 full sights): 1 - (1 - adsMul) * blend.
double lookScale(double adsBlend, const AimSettings& s = aimSettings());

// The mouse look applied to the view: aim scaling, the vertical multiplier and inversion.
LookDelta mouseLook(LookDelta raw, double adsBlend, const AimSettings& s = aimSettings());

// Stick axis value (-1..1) after the dead zone and the response exponent; 0 for a non-finite value.
double stickCurve(double v, const AimSettings& s = aimSettings());

// Turn rate from the right stick (axes 2 and 3), radians per second.
LookDelta stickLookRate(double axis2, double axis3, const AimSettings& s = aimSettings());

inline constexpr double kTouchLookBase = 0.0022 * 2.4;  // radians per screen pixel at gain 1

// Touch look radians per screen pixel.
double touchLookGain(const AimSettings& s = aimSettings());

// The look of a drag of (px, py) screen pixels.
LookDelta touchLook(double px, double py, const AimSettings& s = aimSettings());

}  // namespace cf
