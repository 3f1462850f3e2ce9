#include "ui/hud/hud_layout.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(HudLayout, SizesFollowTheViewport) {
  const struct {
    double w, h;
    int pad, mini;
    const char* shape;
    bool compact;
  } cases[] = {
      {1920, 1080, 13, 148, "wide", false},   // the minimap at its largest
      {1280, 720, 9, 148, "wide", false},
      {640, 360, 6, 94, "landscape", true},  // min(112, 93.6); a 192 px timer box is compact
      {390, 844, 6, 68, "portrait", true},    // a phone held upright
      {100, 100, 6, 40, "landscape", true},   // taken as 240 × 240
  };
  for (const auto& c : cases) {
    const HudLayout l = hudLayout(c.w, c.h);
    EXPECT_EQ(l.pad, c.pad) << c.w << "x" << c.h;
    EXPECT_EQ(l.mini, c.mini) << c.w << "x" << c.h;
    EXPECT_EQ(l.invShape, c.shape) << c.w << "x" << c.h;
    EXPECT_EQ(l.compact, c.compact) << c.w << "x" << c.h;
    EXPECT_LE(l.hotbarCell * 9 + 2 * l.pad, c.w < 240 ? 240 : c.w) << "nine cells fit";
  }
  const auto style = hudLayoutStyle(hudLayout(1280, 720));
  EXPECT_EQ(style.front(), (std::pair<std::string, std::string>{"--hud-pad", "9px"}));
}

}  // namespace
}  // namespace cf
