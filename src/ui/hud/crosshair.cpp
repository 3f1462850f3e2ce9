#include "ui/hud/crosshair.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "config/hud.hpp"
#include "core/js_number.hpp"

namespace cf {

double spreadPixels(double spreadRad, double viewportHeight, double fovDeg) {
  // The view is drawn, not simulated, so the library tangent is fine here.
  const double halfFov = fovDeg * std::numbers::pi / 360;
  const double cone = spreadRad * viewportHeight / (2 * std::tan(halfFov));
  // A bad field of view or spread must not blank the crosshair: it falls back to the least.
  const double px = std::isfinite(cone) ? std::max(kCrosshair.spreadMin, cone) : kCrosshair.spreadMin;
  return kCrosshair.spreadBase + px;
}

CrosshairLayout crosshairLayout(double thicknessSetting, double gapSetting, double spreadPx) {
  const int thickness = static_cast<int>(toIntClamped(jsRound(thicknessSetting), 1, kCrosshair.maxThickness, 1));
  const double gap = spreadPx * gapSetting;
  const double mul = thickness > kCrosshair.thickFrom ? kCrosshair.thickLengthMul : 1;
  const double length = std::max(kCrosshair.minLength, jsRound(kCrosshair.baseLength * mul));
  return {
      .thickness = thickness,
      .gap = std::isfinite(gap) ? std::max(kCrosshair.minGap, gap) : kCrosshair.minGap,
      .length = static_cast<int>(length),
  };
}

}  // namespace cf
