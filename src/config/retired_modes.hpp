// Constants of the retired modes (payload, snd, breaker): never played, still published.
#pragma once

namespace cf {

// Nothing plays these modes any more; their numbers stay so the published stamp keeps its shape.
// Every value here is a value of this build.

struct PayloadConstants {
  double speedPerEscort;  // m/s the cart gains per escorting body
  double radius;          // m around the cart that counts as escorting
  double baseSec;
  double checkpointBonusSec;
  int checkpoints;
  int defenderBlocksPerKill;
};

inline constexpr PayloadConstants kPayload = {
    .speedPerEscort = 0.35,
    .radius = 4,
    .baseSec = 300,
    .checkpointBonusSec = 60,
    .checkpoints = 3,
    .defenderBlocksPerKill = 4,
};

struct SearchDestroyConstants {
  int roundsToWin;
  double roundSec;
  double prepSec;
  double fuseSec;
  double plantSec;
  double defuseSec;
  int prepBlocks;
};

inline constexpr SearchDestroyConstants kSearchDestroy = {
    .roundsToWin = 4,
    .roundSec = 120,
    .prepSec = 15,
    .fuseSec = 40,
    .plantSec = 4,
    .defuseSec = 6,
    .prepBlocks = 24,
};

struct BreakerConstants {
  double coreHp;
  double bulletDamage;
  double blastDamage;
  double drillDps;
  double drillRange;
  double buildSec;
  int buildBlocks;
  int plateBlocks;
};

inline constexpr BreakerConstants kBreaker = {
    .coreHp = 1500,
    .bulletDamage = 1,
    .blastDamage = 40,
    .drillDps = 25,
    .drillRange = 3,
    .buildSec = 45,
    .buildBlocks = 48,
    .plateBlocks = 12,
};

}  // namespace cf
