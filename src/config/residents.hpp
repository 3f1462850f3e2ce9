// Villagers: the residents of the village theme and what killing one costs.
#pragma once

namespace cf {

struct CivilianConstants {
  double penalty;  // team points lost per civilian killed
  double hp;
  double fistDamage;
  double fightRange;
  double swingSec;
  double walkSpeed;  // m/s
  double fleeSpeed;
  double alarmRange;  // m
  double panicSec;
  double seekRadius;
  double roamRadius;
  int maxVillagers;
};

inline constexpr CivilianConstants kCivilians = {
    .penalty = 1,
    .hp = 90,
    .fistDamage = 18,
    .fightRange = 1.9,
    .swingSec = 0.85,
    .walkSpeed = 2.6,
    .fleeSpeed = 5.4,
    .alarmRange = 22,
    .panicSec = 6,
    .seekRadius = 14,
    .roamRadius = 26,
    .maxVillagers = 16,
};

}  // namespace cf
