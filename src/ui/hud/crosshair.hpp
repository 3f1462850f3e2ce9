// The crosshair's geometry: how wide the weapon's spread reads on screen, and where the four
// lines sit and how long and thick they are.
#pragma once

namespace cf {

// Pixels from the centre that the spread cone covers at this viewport height and vertical field
// of view, plus the base gap: 4 + max(2, spread × h / (2 tan(fov / 2))).
double spreadPixels(double spreadRad, double viewportHeight, double fovDeg);

struct CrosshairLayout {
  int thickness;  // px of each line
  double gap;     // px from the centre to each line
  int length;     // px of each line
};

// From the player's thickness and gap settings and the spread in pixels.
CrosshairLayout crosshairLayout(double thicknessSetting, double gapSetting, double spreadPx);

}  // namespace cf
