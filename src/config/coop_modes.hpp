// The co-op modes' constants: the siege of tower defense and the lights-off board.
#pragma once

#include <array>

namespace cf {

struct SiegeConstants {
  int rounds;
  double roundSec;
  double intermissionSec;        // before every round
  std::array<int, 5> waveSizes;  // hostiles per round, besides its boss
  double baseHp;
  double baseRadius;     // m
  double drainPerSec;    // per hostile inside a base
  double hostileHp;      // the siege's basic hostile, the zombie
  double spawnInterval;  // s between hostiles (± spawnJitter)
  double spawnJitter;
  int maxAlive;
  double corpseSec;
  int scorePerKillPerRound;
};

inline constexpr SiegeConstants kSiege = {
    .rounds = 5,
    .roundSec = 120,
    .intermissionSec = 20,
    .waveSizes = {6, 9, 12, 15, 20},
    .baseHp = 100,
    .baseRadius = 6.5,
    .drainPerSec = 1,
    .hostileHp = 90,  // value of this build: the zombie row's hit points
    .spawnInterval = 3,
    .spawnJitter = 0.35,
    .maxAlive = 14,
    .corpseSec = 12,
    .scorePerKillPerRound = 10,
};

constexpr int siegeWaveTotal() {
  int total = 0;
  for (int n : kSiege.waveSizes) total += n;
  return total;
}

struct LightsConstants {
  double arenaSize;                // cells on a side of the arena
  std::array<int, 6> gridByLevel;  // later levels keep the last size
  double baseLevelSec;             // level time of level 1, less levelSecStep per level
  double levelSecStep;
  double minLevelSec;
  double clearBonusSec;
  double killBonusSec;
  int maxAlive;
  double dropChance;  // a killed zombie drops a crate
  double firstZombieSec;
  double zombieEverySec;
  double flashSec;
  double clearBannerSec;
  double enterRippleSec;
};

inline constexpr LightsConstants kLights = {
    .arenaSize = 24,
    .gridByLevel = {3, 5, 7, 9, 11, 13},
    .baseLevelSec = 90,
    .levelSecStep = 5,
    .minLevelSec = 45,
    .clearBonusSec = 12,
    .killBonusSec = 3,
    .maxAlive = 8,
    .dropChance = 0.5,
    .firstZombieSec = 6,
    .zombieEverySec = 4.5,
    .flashSec = 0.45,
    .clearBannerSec = 1.3,
    .enterRippleSec = 1,
};

constexpr int lightsGridMax() {
  int largest = 0;
  for (int n : kLights.gridByLevel) largest = n > largest ? n : largest;
  return largest;
}

}  // namespace cf
