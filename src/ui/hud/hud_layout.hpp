// The HUD's sizes from the viewport: published as "--hud-" style variables on the HUD root, with
// the compact class when the timer box gets narrow.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cf {

struct HudLayout {
  int pad = 0;         // px from the screen's edges
  int mini = 0;        // px of the minimap's side
  int timerW = 0;      // px of the timer box
  int timerFont = 0;   // px of the clock's digits
  int hotbarCell = 0;  // px of one of the nine hotbar cells
  int invW = 0;        // px of the inventory panel
  std::string invShape;  // "wide", "landscape" or "portrait"
  bool compact = false;  // the timer box is narrower than 300 px
  bool showFps = true;   // the FPS readout has room beside the timer box
};

// From the visual viewport (each side taken as at least 240 px).
HudLayout hudLayout(double width, double height);

// The style variables of a layout.
std::vector<std::pair<std::string, std::string>> hudLayoutStyle(const HudLayout& layout);

}  // namespace cf
