// Thrown charges, placed and planted proximity charges, and the flight of rockets and seekers.
#pragma once

namespace cf {

// How a throw leaves the hand (combat/throwpath).
struct ThrowPath {
  double pitchMul;     // share of the look pitch the throw keeps
  double loft;         // upward lift added to every throw
  double launcherMul;  // speed factor of a rifle grenade, thrown flat
  double gravity;      // m/s² on charges
};

inline constexpr ThrowPath kThrowPath = {0.5, 0.35, 2.4, 22};

struct ThrownCharge {
  double fuseSec;
  double radius;  // collision radius, m
};

inline constexpr ThrownCharge kThrownCharge = {3, 0.13};

// Armed charges that go off when an enemy comes near.
struct ProximityCharge {
  double armDelay;       // s before it can trigger
  double triggerRadius;  // m
  double liveSeconds;    // s a mine lasts unplanted (0: no limit)
  double lampBlink;      // blinks per second
};

inline constexpr ProximityCharge kTntCharge = {1.6, 3.2, 0, 0};
inline constexpr ProximityCharge kMineCharge = {2.4, 2.7, 75, 4.4};

struct RocketFlight {
  double lifeSec;
};

inline constexpr RocketFlight kRocketFlight = {4};

// A seeker's speed is its weapon row's projectile speed; turn, life and range are special constants.
struct SeekerFlight {
  double retargetSec;
  double proximity;  // m
};

inline constexpr SeekerFlight kSeekerFlight = {0.2, 1.1};

}  // namespace cf
