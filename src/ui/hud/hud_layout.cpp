/*
 * Turns a viewport size into the HUD's pixel sizes, then into style variables. hudLayout treats
 * each side as at least 240 px, and a non-finite side becomes 240. It takes shares of the width,
 * the height or the shorter side from kHudLayout, then rounds each one and clamps it into its
 * range. hudLayoutStyle writes the integer sizes as px values and the FPS flag as a CSS display
 * value.
 */
#include "ui/hud/hud_layout.hpp"

#include <algorithm>
#include <cmath>

#include "config/hud.hpp"

namespace cf {
namespace {

constexpr double kMinSide = 240;

// Rounds to the nearest integer, with halves going away from zero, before clamping: 37.5 becomes
// 38.
int roundClamp(double v, int lo, int hi) { return std::clamp(static_cast<int>(std::lround(v)), lo, hi); }

}  // namespace

HudLayout hudLayout(double width, double height) {
  const double w = std::isfinite(width) ? std::max(kMinSide, width) : kMinSide;
  const double h = std::isfinite(height) ? std::max(kMinSide, height) : kMinSide;
  const double s = std::min(w, h);
  const HudLayoutConstants& c = kHudLayout;
  HudLayout l;
  l.pad = roundClamp(c.padShare * s, c.padMin, c.padMax);
  l.timerW = roundClamp(c.timerShare * w, c.timerMin, c.timerMax);
  l.timerFont = roundClamp(c.timerFontShare * s, c.timerFontMin, c.timerFontMax);
  // The minimap sits beside the timer box: never wider than the room half the width leaves.
  const double room = w / 2 - l.timerW / 2.0 - 2 * l.pad;
  // Example: w 1000, timerW 300 and pad 20 give room 500 − 150 − 40 = 310. On a narrow screen room
  // can drop below zero, and the clamp then raises the side to miniMin.
  l.mini = roundClamp(std::min({c.miniWidthShare * w, c.miniHeightShare * h, room}), c.miniMin, c.miniMax);
  const double strips = 2 * (l.pad + c.sideStripShare * w);
  l.hotbarCell = roundClamp((w - strips) / 9, c.hotbarCellMin, c.hotbarCellMax);
  l.invW = static_cast<int>(std::min(w - 2 * l.pad, c.invMaxW));
  l.invShape = w >= c.wideFrom ? "wide" : w >= h ? "landscape" : "portrait";
  l.compact = l.timerW < c.compactBelow;
  l.showFps = (w - l.timerW) / 2 >= c.fpsRoom;
  return l;
}

std::vector<std::pair<std::string, std::string>> hudLayoutStyle(const HudLayout& l) {
  const auto px = [](int v) { return std::to_string(v) + "px"; };
  return {{"--hud-pad", px(l.pad)},
          {"--hud-mini", px(l.mini)},
          {"--hud-timer-w", px(l.timerW)},
          {"--hud-timer-font", px(l.timerFont)},
          {"--hud-hotbar-cell", px(l.hotbarCell)},
          {"--hud-inv-w", px(l.invW)},
          {"--hud-fps-display", l.showFps ? "block" : "none"}};
}

}  // namespace cf
