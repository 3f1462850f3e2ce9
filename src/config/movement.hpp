// The body's movement constants and the fall damage rule.
#pragma once

namespace cf {

struct MovementConstants {
  double walkSpeed;  // m/s
  double sprintSpeed;
  double crouchSpeed;
  double adsSpeedMul;  // speed factor at full aim-down-sights
  double accel;        // m/s² toward the wished velocity on the ground
  double airAccel;
  double friction;    // per second, on the ground with no input
  double slideBoost;  // m/s along the facing at slide start
  double slideDuration;
  double slideCooldown;
  double jumpVel;  // m/s upward
  double coyoteTime;
  double eyeHeight;
  double crouchEyeHeight;
  double fov;  // default vertical field of view, degrees
};

inline constexpr MovementConstants kMovement = {
    .walkSpeed = 4.4,
    .sprintSpeed = 7,
    .crouchSpeed = 2.2,
    .adsSpeedMul = 0.55,
    .accel = 46,
    .airAccel = 14,
    .friction = 11,
    .slideBoost = 9.5,
    .slideDuration = 0.55,
    .slideCooldown = 1.1,
    .jumpVel = 8.6,
    .coyoteTime = 0.12,
    .eyeHeight = 1.62,
    .crouchEyeHeight = 1.1,
    .fov = 78,
};

struct FallConstants {
  double safe;      // m dropped without harm
  double perBlock;  // damage per metre beyond it
  double maxDamage;
  double announce;  // m of drop that the feed names
};

inline constexpr FallConstants kFall = {3.5, 9, 400, 8};

}  // namespace cf
