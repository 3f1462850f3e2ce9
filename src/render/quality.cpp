/*
 * Looks up graphics quality tiers by id, turns a tier and the device pixel ratio into the ratio to
 * render at, and sorts a device into web, tablet or mobile from its touch input, user agent and
 * screen size. resolveQuality keeps a setting that names a tier and otherwise falls back to the
 * detected platform's tier.
 */
#include "render/quality.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cf {

const QualityTier& qualityTier(std::string_view id) {
  for (const auto& t : kQualityTiers) {
    if (t.id == id) return t;
  }
  // Index 2 is the "high" row of the table.
  return kQualityTiers[2];
}

double tierPixelRatio(const QualityTier& tier, double devicePixelRatio) {
  if (!std::isfinite(devicePixelRatio) || devicePixelRatio <= 0) devicePixelRatio = 1;
  // For example, high on a ratio-3 screen gives min(3, 1.5) × 1.0 = 1.5, and low on a ratio-2
  // screen gives 1.0 × 0.7 = 0.7.
  return std::min(devicePixelRatio, tier.pixelRatioCap) * tier.renderScale;
}

PlatformProfile detectPlatform(const DeviceFacts& device) {
  const bool hasTouch = device.coarsePointer || device.maxTouchPoints >= 5 || device.touchEvents;
  if (!hasTouch) return {"web", "high", false};
  std::string ua = device.userAgent;
  std::transform(ua.begin(), ua.end(), ua.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  bool tabletAgent = false;
  for (const char* word : {"ipad", "tablet", "playbook", "silk", "kindle"}) {
    tabletAgent = tabletAgent || ua.find(word) != std::string::npos;
  }
  // The shorter screen side decides the size test. A 768-wide side is a tablet, while a 412-wide
  // side stays mobile even with many touch points and cores, because it is below 420.
  const double smaller = std::min(device.screenWidth, device.screenHeight);
  const bool tablet = tabletAgent || smaller >= 500 ||
                      (device.maxTouchPoints >= 5 && smaller >= 420 && device.hardwareConcurrency >= 6);
  if (tablet) return {"tablet", "medium", true};
  return {"mobile", "low", true};
}

std::string_view resolveQuality(std::string_view setting, const PlatformProfile& platform) {
  for (const auto& t : kQualityTiers) {
    if (t.id == setting) return t.id;
  }
  return platform.tier;
}

}  // namespace cf
