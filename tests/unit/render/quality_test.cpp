/*
 * Checks that detectPlatform sorts DeviceFacts into a kind (web, mobile, tablet) and a quality
 * tier, using cases where touch, the user agent, the screen sides and the last field (the core
 * count, going by the case names) each tip the result. It also checks how a stored quality setting
 * resolves against the platform, and how a tier scales the device pixel ratio.
 */
#include "render/quality.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace cf {
namespace {

TEST(PlatformProfile, DetectsKindAndTier) {
  const struct {
    const char* name;
    DeviceFacts device;
    const char* kind;
    const char* tier;
  } cases[] = {
      {"desktop without touch", {false, 0, false, "Mozilla/5.0 (X11; Linux x86_64)", 1920, 1080, 8}, "web", "high"},
      {"phone", {true, 5, true, "Mozilla/5.0 (Linux; Android 14; Pixel)", 412, 915, 8}, "mobile", "low"},
      {"tablet by user agent", {true, 5, true, "Mozilla/5.0 (iPad; CPU OS 17)", 400, 400, 4}, "tablet", "medium"},
      {"tablet by screen side", {true, 0, true, "Android", 800, 1280, 4}, "tablet", "medium"},
      {"big phone with many cores", {true, 5, true, "Android", 430, 932, 8}, "tablet", "medium"},
      {"big phone with few cores", {true, 5, true, "Android", 430, 932, 4}, "mobile", "low"},
      {"touch laptop counts as touch", {false, 10, false, "Windows", 1280, 800, 8}, "tablet", "medium"},
      {"agent words are case-insensitive", {true, 1, false, "KINDLE Fire", 300, 500, 2}, "tablet", "medium"},
  };
  for (const auto& c : cases) {
    const PlatformProfile p = detectPlatform(c.device);
    EXPECT_EQ(p.kind, c.kind) << c.name;
    EXPECT_EQ(p.tier, c.tier) << c.name;
    // Only the web kind reports touch as false.
    EXPECT_EQ(p.touch, std::string_view(c.kind) != "web") << c.name;
  }
}

TEST(QualityTier, PixelRatioAndAuto) {
  const PlatformProfile phone{"mobile", "low", true};
  const PlatformProfile desktop{"web", "high", false};
  // "auto" resolves to the platform's tier, while a named tier is taken as given.
  EXPECT_EQ(resolveQuality("auto", phone), "low");
  EXPECT_EQ(resolveQuality("auto", desktop), "high");
  EXPECT_EQ(resolveQuality("medium", phone), "medium");
  EXPECT_EQ(resolveQuality("ultra", desktop), "high");  // unknown settings mean the platform's tier

  const struct {
    const char* tier;
    double dpr;
    double expected;
  } cases[] = {
      {"low", 3, 0.7},     {"low", 1, 0.7},       {"medium", 2, 1.0625}, {"high", 2, 1.5},
      {"high", 1, 1},      {"high", 0, 1},        {"high", NAN, 1},      {"low", 0.5, 0.35},
  };
  // The table pins the pixel ratio per tier. Low gives 0.7 at ratios 1 and 3 but 0.35 at 0.5, and
  // high gives 1 at ratio 1 and also at ratios 0 and NaN.
  for (const auto& c : cases) EXPECT_NEAR(tierPixelRatio(qualityTier(c.tier), c.dpr), c.expected, 1e-12) << c.tier;
  EXPECT_EQ(qualityTier("low").fogFar, 95);
  // A tier name it does not know resolves to the high tier.
  EXPECT_EQ(qualityTier("nonsense").id, "high");
}

}  // namespace
}  // namespace cf
