// Aim and weapon handling: recoil climb and recovery, spread bloom, first-shot accuracy, the view punch of
// being hit, and the fixed times of drawing, swinging and the muzzle flash.
#pragma once

namespace cf {

struct AimConstants {
  double climbRad;          // rad of climb per unit of a row's recoil
  double driftFrac;         // sideways drift as a share of the climb
  double maxRad;            // longest (pitch, yaw) recoil offset
  double adsMul;            // climb factor at full sights
  double airMul;            // climb factor airborne
  double recoveryDelay;     // s after a shot before the view settles back
  double recoveryRate;      // per second
  double recoveryAdsBonus;  // extra recovery rate share at full sights
  double firstShotMul;      // spread factor of a shot after a pause
  double firstShotAfter;    // s of pause that makes a first shot; also ends a shot
                            // string
  double punchRad;          // rad of punch per point of damage
  double punchMaxRad;
  double punchUp;    // share of the punch that lifts the view
  double punchSide;  // share that pushes it sideways
  double bloomRad;   // rad of bloom per unit of recoil
  double bloomMaxRad;
  double bloomDecayRad;  // rad per second
  double airSpreadMul;
  double crouchSpreadMul;
  double slideSpreadMul;
};

inline constexpr AimConstants kAim = {
    .climbRad = 0.012,
    .driftFrac = 0.35,
    .maxRad = 0.16,
    .adsMul = 0.62,
    .airMul = 1.35,
    .recoveryDelay = 0.12,
    .recoveryRate = 4,
    .recoveryAdsBonus = 0.45,
    .firstShotMul = 0.28,
    .firstShotAfter = 0.28,
    .punchRad = 0.0016,
    .punchMaxRad = 0.055,
    .punchUp = 0.8,
    .punchSide = 0.2,
    .bloomRad = 0.0045,
    .bloomMaxRad = 0.05,
    .bloomDecayRad = 0.055,
    .airSpreadMul = 3.2,
    .crouchSpreadMul = 0.75,
    .slideSpreadMul = 1.5,
};

struct WeaponHandling {
  double drawDelay;        // s before a weapon just taken in hand fires
  double knifeSwingSec;    // melee swing with the knife
  double swingSec;         // with any other melee weapon
  double shotFlashSec;     // muzzle flash of a shot
  double rocketFlashSec;   // of a rocket launch
  double rocketMuzzle;     // m ahead of the eye a rocket starts
  double restedSinceShot;  // s since the last shot of a body that has not fired
};

inline constexpr WeaponHandling kHandling = {
    .drawDelay = 0.25,
    .knifeSwingSec = 0.28,
    .swingSec = 0.36,
    .shotFlashSec = 0.06,
    .rocketFlashSec = 0.07,
    .rocketMuzzle = 0.5,
    .restedSinceShot = 10,
};

}  // namespace cf
