// Body constants: the collision box, gravity and water, stances, look, regeneration, hazards,
// spectator flight and the recovery of bots that fell out of the map.
#pragma once

#include <array>

namespace cf {

struct BodyConstants {
  double halfWidth;     // m about `pos` on x and z
  double standHeight;   // m
  double crouchHeight;  // m
  double slideHeight;   // m
  double margin;        // m that keeps boxes off cell boundaries
  double headroomHalfWidth;
  double headroomMargin;
  double gravity;          // m/s²
  double fallCap;          // m/s downward at most
  double waterGravityMul;  // gravity factor in water
  double waterFallCap;     // m/s downward at most in water
  double swimJumpVel;      // m/s upward for a jump in water
  double waterDrag;        // per second on horizontal speed in water
  double stepUp;           // m a grounded body climbs by itself
  double groundProbeDrop;  // m below the feet the ground probe starts
  double groundProbeHeight;
  double probeLandSpeed;    // m/s downward for a probed touch-down to count as a landing
  int unstickLifts;         // cells tried straight up
  int unstickSideHeights;   // heights tried in each neighbour cell
  double slideMinSpeed;     // m/s horizontal needed to start a slide
  double slideFriction;     // per second while sliding
  double slideSteer;        // share of the acceleration a slide steers with
  double landSlideMinSpeed; // m/s downward for a crouched landing to become a slide
  double landSlideTimeMul;  // share of a full slide a landing slide lasts
  double growRate;          // m/s the box grows back toward standing
  double adsRate;           // per second the aim blend eases
  double slideEyeHeight;    // m above the feet while sliding
  double eyeHeadroom;       // m the eye stays below the top of the box
  double pitchLimit;        // rad either way
  double lastGroundStep;    // m moved on the ground before `lastGround` follows
  double bounceProbe;       // m below the feet the bounce block is read
  double bounceFxSec;
  double feetProbe;         // m above the feet the feet block is read
  double middleFrac;        // of the height, where the middle block is read
  double animRate;          // animation phase per metre walked
  double impactDecay;       // per second
  double impactFullDamage;  // fall damage that gives a full landing jolt
  double spawnGrace;        // s immune to the environment after spawning
  double voidY;             // m; below this a body has left the map
};

inline constexpr BodyConstants kBody = {
    .halfWidth = 0.3,
    .standHeight = 1.8,
    .crouchHeight = 1.2,
    .slideHeight = 0.9,
    .margin = 0.001,
    .headroomHalfWidth = 0.28,
    .headroomMargin = 0.02,
    .gravity = 24,
    .fallCap = 55,
    .waterGravityMul = 0.3,
    .waterFallCap = 4.5,
    .swimJumpVel = 5.2,
    .waterDrag = 2.4,
    .stepUp = 0.55,
    .groundProbeDrop = 0.06,
    .groundProbeHeight = 0.05,
    .probeLandSpeed = 6,
    .unstickLifts = 4,
    .unstickSideHeights = 4,
    .slideMinSpeed = 5.4,
    .slideFriction = 2.2,
    .slideSteer = 0.25,
    .landSlideMinSpeed = 15,
    .landSlideTimeMul = 0.7,
    .growRate = 4,
    .adsRate = 12,
    .slideEyeHeight = 0.7,
    .eyeHeadroom = 0.1,
    .pitchLimit = 1.55,
    .lastGroundStep = 0.5,
    .bounceProbe = 0.2,
    .bounceFxSec = 0.2,
    .feetProbe = 0.15,
    .middleFrac = 0.55,
    .animRate = 1.6,
    .impactDecay = 2.4,
    .impactFullDamage = 60,
    .spawnGrace = 1.4,
    .voidY = -8,
};

struct HealthConstants {
  double hurtFlashSec;
  double hotBlockBurnSec;  // a body touching a hot block keeps burning this long
  double drownAfterSec;    // with the eyes under water
  double drownBaseDps;
  double drownRampDps;     // added per second past the limit
  double drownMaxDps;
  double drownRecoverRate; // breath regained per second out of water
  double armorCapBase;     // armour points a body may hold without a chest plate
  double plateArmor;       // armour points one armour plate (or a resupply) adds
};

inline constexpr HealthConstants kHealth = {
    .hurtFlashSec = 0.4,
    .hotBlockBurnSec = 3.5,
    .drownAfterSec = 12,
    .drownBaseDps = 3,
    .drownRampDps = 2,
    .drownMaxDps = 22,
    .drownRecoverRate = 3,
    .armorCapBase = 100,
    .plateArmor = 50,
};

struct RegenConstants {
  double delaySec;  // unhurt this long before healing starts
  double perSec;
  double capFrac;  // of max health, healed to at most
  double kick;     // given at once on the first healing step
};

inline constexpr RegenConstants kRegen = {.delaySec = 6, .perSec = 8, .capFrac = 0.7, .kick = 6};

// Crafted armour attributes.
struct ArmorAttrEffects {
  double flakBlastMul;    // explosion damage factor with "flak"
  double teflonWearMul;   // armour wear factor with "teflon"
  double fireBurnMul;     // burning damage factor with "fire"
  double fireSecondsMul;  // burning time factor with "fire"
};

inline constexpr ArmorAttrEffects kArmorAttrEffects = {0.72, 0.6, 0.5, 0.5};

struct SpectatorConstants {
  double speed;  // m/s
  double sprintMul;
  double limit;  // m: x and z stay within [inset, limit - inset]
  double inset;
  double minY;
  double maxY;
  double startHeight;  // m at least, over the map centre
  double startPitch;   // rad, looking down
  double surfaceClearance;  // m above the centre's surface at least
};

inline constexpr SpectatorConstants kSpectator = {14, 3, 128, 2, 1.5, 70, 34, -0.9, 10};

// Putting a bot back on the map after it fell out.
struct RecoveryConstants {
  std::array<double, 3> stepLimits;  // safeStand step limits, tried in turn
  int triesPerLimit;
  double spreadBase;      // m of the random offset range on the first random try
  double spreadPerTry;    // m more per try
  double fallbackLift;    // m above the surface when no column was safe
  double graceSec;        // spawn grace given with the move
};

inline constexpr RecoveryConstants kRecovery = {{2, 3, 4}, 12, 4, 2, 1.2, 0.6};

}  // namespace cf
