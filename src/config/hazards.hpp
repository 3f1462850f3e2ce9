// The world's active furniture: hurtful blocks, trapdoors, portals, supply chests, lava glow and falls.
#pragma once

#include "config/count_range.hpp"

namespace cf {

// Damage per second of standing in lava (fire's is in fire.hpp).
inline constexpr double kLavaDps = 26;

struct TrapdoorTiming {
  double openSec;   // a lid stays open this long
  double rearmSec;  // then cannot open again for this long
};

inline constexpr TrapdoorTiming kTrapdoor = {3, 1.2};

struct PortalSettings {
  int frameSize;
  double holdSeconds;  // standing in a lit portal this long travels
  double cooldownSec;
  CountRange perMap;
  int randomAbove;  // with this many active portals destinations are random
};

inline constexpr PortalSettings kPortals = {4, 3, 2.5, {2, 4}, 3};

struct ChestSettings {
  double openRadius;
  double closeRadius;
  double lidSec;
  CountRange items;
  double pingRange;
  double portalFlintMul;  // flint and steel weight boost on maps with portals
  int portalExtraSlots;   // and extra slots there
};

inline constexpr ChestSettings kChests = {2.6, 3.4, 0.26, {2, 4}, 32, 8, 2};

struct LavaGlowSettings {
  int quads;  // pool of glowing surface quads
  double reseatSec;
  int radius;  // columns around the camera
};

inline constexpr LavaGlowSettings kLavaGlow = {140, 0.22, 26};

struct WaterfallSettings {
  int sheets;  // pool of live sheets
  double reseatSec;
  int minDrop;  // cells a fall must drop to show a sheet
};

inline constexpr WaterfallSettings kWaterfalls = {36, 0.5, 2};

}  // namespace cf
