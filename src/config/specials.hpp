// Specials: the launcher-cell weapons a player switches on for a while (gatling, laser, seekers, wolves).
#pragma once

namespace cf {

struct SpecialConstants {
  double durationSec;  // how long a switched-on special runs
  double laserDps;
  double laserRange;   // m of beam drawn for remote players
  int missileCount;    // seekers in one volley
  double missileTurn;  // rad/s a seeker turns
  double missileLifeSec;
  double missileSeekRange;  // m
  int wolfPack;             // wolves released
  double wolfHp;
};

inline constexpr SpecialConstants kSpecial = {
    .durationSec = 30,
    .laserDps = 62,
    .laserRange = 64,
    .missileCount = 5,
    .missileTurn = 3.4,
    .missileLifeSec = 8.5,
    .missileSeekRange = 55,
    .wolfPack = 5,
    .wolfHp = 60,
};

}  // namespace cf
