/*
 * Pure functions that turn raw device readings into look in radians. The slider curve gives mouse
 * radians per count, and mouse moves are limited in length. The aim settings then add sights
 * scaling, the vertical multiplier and inversion, the stick dead zone and exponent, and the touch
 * gain.
 */
#include "game/input/response_curves.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cf {

double cm360ForSensPos(double sensPos) {
  const double pos = std::isfinite(sensPos) ? std::clamp(sensPos, kSensPosMin, kSensPosMax) : defaultPos;
  // Example: at the default 71, (70/99)^1.35 ≈ 0.626, so 60 − 35.1 ≈ 24.9 cm per turn.
  return 60.0 - 56.0 * std::pow((pos - 1.0) / 99.0, 1.35);
}

double curveSens(double sensPos) {
  // One count is 2.54/800 cm of travel, so a full turn is spread over the counts in cm360; at 24.9
  // cm that gives about 0.00080 rad per count.
  return 2.0 * std::numbers::pi * (kCmPerInch / kSensCurveDpi) / cm360ForSensPos(sensPos);
}

double cm360FromSensitivity(double sensitivity) {
  if (!(sensitivity > 0) || !std::isfinite(sensitivity)) return 0;
  return (2.0 * std::numbers::pi / sensitivity) * (kCmPerInch / kSensCurveDpi);
}

MouseCounts clampMouseDelta(const MouseMove& move) {
  if (!std::isfinite(move.dx) || !std::isfinite(move.dy)) return {};
  const double m = std::hypot(move.dx, move.dy);
  if (!(m > 0)) return {};
  if (move.fresh && m > kMaxFreshCounts) return {};
  const double dt = std::isfinite(move.dtMs) ? std::max(0.0, move.dtMs) : 0.0;
  // Example: 10 ms after the last move the limit is max(240, 600) = 600 counts, so a move of 800
  // is scaled by 0.75.
  const double allowed = std::max(kMinAllowedCounts, kCountsPerMs * dt);
  if (m <= allowed) return {move.dx, move.dy};
  const double k = allowed / m;
  return {move.dx * k, move.dy * k};
}

double lookScale(double adsBlend, const AimSettings& s) {
  const double blend = std::isfinite(adsBlend) ? std::clamp(adsBlend, 0.0, 1.0) : 0.0;
  return 1.0 - (1.0 - s.adsMul) * blend;
}

LookDelta mouseLook(LookDelta raw, double adsBlend, const AimSettings& s) {
  const double k = lookScale(adsBlend, s);
  return {raw.dx * k, raw.dy * s.vertMul * k * (s.invertY ? -1.0 : 1.0)};
}

double stickCurve(double v, const AimSettings& s) {
  if (!std::isfinite(v)) return 0;
  const double a = std::fabs(v);
  const double dz = s.padDeadzone;
  if (a <= dz) return 0;
  // Example: with dead zone 0.1 and exponent 2, an axis value of 0.55 maps to ((0.55 − 0.1)/0.9)^2
  // = 0.25.
  const double t = std::clamp((a - dz) / (1.0 - dz), 0.0, 1.0);
  return std::copysign(std::pow(t, s.padExpo), v);
}

LookDelta stickLookRate(double axis2, double axis3, const AimSettings& s) {
  return {stickCurve(axis2, s) * s.padRate, stickCurve(axis3, s) * s.padRate};
}

double touchLookGain(const AimSettings& s) { return kTouchLookBase * s.touchGain; }

LookDelta touchLook(double px, double py, const AimSettings& s) {
  const double gain = touchLookGain(s);
  return {px * gain, py * gain};
}

}  // namespace cf
