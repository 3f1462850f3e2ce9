// Graphics quality tiers and the device's platform profile that picks the "auto" tier.
#pragma once

#include <string>
#include <string_view>

namespace cf {

struct QualityTier {
  std::string_view id;  // "low", "medium", "high"
  double pixelRatioCap;
  double renderScale;
  double fogNear;
  double fogFar;
};

inline constexpr QualityTier kQualityTiers[] = {
    {"low", 1.0, 0.7, 44, 95},
    {"medium", 1.25, 0.85, 52, 120},
    {"high", 1.5, 1.0, 60, 150},
};

// The tier row for an id; unknown ids get "high".
const QualityTier& qualityTier(std::string_view id);

// min(device pixel ratio, cap) × render scale; a non-finite or non-positive device ratio counts as 1.
double tierPixelRatio(const QualityTier& tier, double devicePixelRatio);

// What the page knows about the device when a match starts.
struct DeviceFacts {
  bool coarsePointer = false;
  int maxTouchPoints = 0;
  bool touchEvents = false;
  std::string userAgent;
  double screenWidth = 0;
  double screenHeight = 0;
  int hardwareConcurrency = 0;
};

struct PlatformProfile {
  std::string_view kind;  // "web", "tablet", "mobile"
  std::string_view tier;  // "high", "medium", "low"
  bool touch = false;
};

PlatformProfile detectPlatform(const DeviceFacts& device);

// The tier a quality setting means: "auto" (and anything unknown) is the platform's tier.
std::string_view resolveQuality(std::string_view setting, const PlatformProfile& platform);

}  // namespace cf
