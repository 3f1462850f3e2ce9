// How long HUD marks stay up, how many rows the lists keep, and how hurt effects decay.
#pragma once

namespace cf {

struct HudTiming {
  double hitmarkerSec;     // a hit's marker
  double killmarkerSec;    // a kill's marker
  int feedRows;            // kill feed rows at most
  double feedFadeSec;      // a row starts fading
  double feedGoneSec;      // and is gone
  double bannerSec;        // a banner stays
  int toastsMax;           // pickup toasts at most
  double toastFadeSec;
  double toastGoneSec;
  int announcementsMax;    // streak announcements at most
  double announcementSec;
  double clockAlertSec;    // a clock alert stays
  double vignetteDecay;    // per second
  double pulseGain;        // the edge gains this share of a hit's strength
  double pulseCap;
  double pulseDecay;       // per second
  double pulseMaxOpacity;
  int arrows;              // damage arrows in the pool
  double arrowEverySec;    // a new arrow at most this often
  double arrowLifeSec;
  double arrowFadeSec;     // over the end of its life
};

inline constexpr HudTiming kHudTiming = {
    .hitmarkerSec = 0.18,
    .killmarkerSec = 0.32,
    .feedRows = 5,
    .feedFadeSec = 4.2,
    .feedGoneSec = 5,
    .bannerSec = 3,
    .toastsMax = 4,
    .toastFadeSec = 1.4,
    .toastGoneSec = 1.9,
    .announcementsMax = 3,
    .announcementSec = 5.2,
    .clockAlertSec = 2.6,
    .vignetteDecay = 1.4,
    .pulseGain = 0.55,
    .pulseCap = 1.6,
    .pulseDecay = 2.2,
    .pulseMaxOpacity = 0.85,
    .arrows = 4,
    .arrowEverySec = 0.26,
    .arrowLifeSec = 1.15,
    .arrowFadeSec = 0.45,
};

// A landing the view makes felt.
struct HardLanding {
  double minDrop;       // m
  double shakeBase;
  double shakePerMetre;
  double shakeCap;
};

inline constexpr HardLanding kHardLanding = {.minDrop = 8, .shakeBase = 0.06, .shakePerMetre = 0.022, .shakeCap = 0.55};

}  // namespace cf
