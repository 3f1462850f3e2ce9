// Killstreak tiers and the constants of the rewards they grant: strikes, vehicles, suits.
#pragma once

#include <array>
#include <string_view>

namespace cf {

struct StreakTier {
  int tier;
  int points;  // streak points that reach it
  std::array<std::string_view, 2> rewards;
  int rewardCount;  // a single reward is granted without a choice
};

inline constexpr std::array<StreakTier, 6> kStreakTiers = {{
    {1, 3, {"MISSILE", "COMPANION"}, 2},
    {2, 7, {"TURRET", "HELICOPTER"}, 2},
    {3, 12, {"NAPALM", "WAR MACHINE"}, 2},
    {4, 18, {"BUNKER BUSTER", "ENDER STRIKE"}, 2},
    {5, 22, {"REVIVE", "JUGGERNAUT"}, 2},
    {6, 30, {"NUKE", ""}, 1},
}};

// Air strikes: the bomber's flight and the orbital missile's start.
struct StrikeConstants {
  double pad;         // m outside the map where a flight starts and ends
  double planeSpeed;  // m/s
  double planeAltitude;
  double planeClearance;   // above the surface under the bomber
  double canisterSpacing;  // m between drop points
  double canisterFallSpeed;
  double designateRange;  // m
  double planMaxSec;      // a plan left alone calls itself after this
  double orbitAltitude;
  double orbitClearance;
};

inline constexpr StrikeConstants kStrike = {
    .pad = 45,
    .planeSpeed = 78,
    .planeAltitude = 50,
    .planeClearance = 22,
    .canisterSpacing = 3.2,
    .canisterFallSpeed = 62,
    .designateRange = 140,
    .planMaxSec = 20,
    .orbitAltitude = 58,
    .orbitClearance = 24,
};

// Rewards. The missile and bunker buster blasts themselves are blast rows ("missile", "bunker").
struct RewardConstants {
  double missileFallSpeed;
  double missileMaxFlightSec;
  double napalmBurnSec;
  double napalmLaneHalfWidth;
  int napalmDriftCells;
  int napalmDriftPerStep;
  double bunkerFallSpeed;
  double bunkerDepth;        // m the bore reaches down
  double breachLip;          // m of the breach ring beyond the crater on a raised arena
  double rocketLauncherSec;  // the war machine's free rockets
  double juggernautHealthMul;
  double juggernautBlastResist;  // explosion damage factor while worn
  double juggernautArmor;
  double juggernautSpeedMul;
  double juggernautRamDepth;  // cells cleared ahead of a ramming juggernaut
  double juggernautRamCd;
  double reconSec;
  double reconTickSec;
  int cacheMagazines;
  double cacheRadius;
  double reinforceHealth;
  double reinforceArmor;
  double nukeCountdownSec;
  double nukeDropHeight;
  double nukeFallSpeed;
  double nukeSkyFrac;
  double nukeDamage;
  double nukeFlashSec;
  double inboundWarnSec;
  double inboundSirenSec;
};

inline constexpr RewardConstants kRewards = {
    .missileFallSpeed = 55,
    .missileMaxFlightSec = 20,
    .napalmBurnSec = 14,
    .napalmLaneHalfWidth = 2.2,
    .napalmDriftCells = 2,
    .napalmDriftPerStep = 6,
    .bunkerFallSpeed = 90,
    .bunkerDepth = 34,
    .breachLip = 2.5,
    .rocketLauncherSec = 45,
    .juggernautHealthMul = 3,
    .juggernautBlastResist = 0.35,
    .juggernautArmor = 100,
    .juggernautSpeedMul = 0.92,
    .juggernautRamDepth = 2,
    .juggernautRamCd = 0.12,
    .reconSec = 12,
    .reconTickSec = 0.6,
    .cacheMagazines = 2,
    .cacheRadius = 14,
    .reinforceHealth = 0.75,
    .reinforceArmor = 50,
    .nukeCountdownSec = 10,
    .nukeDropHeight = 150,
    .nukeFallSpeed = 34,
    .nukeSkyFrac = 0.62,
    .nukeDamage = 100000,
    .nukeFlashSec = 1.6,
    .inboundWarnSec = 3,
    .inboundSirenSec = 1.1,
};

struct CompanionConstants {
  double durationSec;
  double damage;
  double range;
  double attackCd;
  double followDist;
};

inline constexpr CompanionConstants kCompanion = {
    .durationSec = 30,
    .damage = 14,
    .range = 9,
    .attackCd = 0.8,
    .followDist = 2.2,
};

struct HelicopterConstants {
  double durationSec;       // on station
  double durationPlateSec;  // on station over a raised arena
  double rocketCd;
  int burst;
  double burstGap;
  double hp;
  double radius;
  double wreckSec;
  double targetRange;
  double rocketSpeed;
  double rocketLifeSec;
};

inline constexpr HelicopterConstants kHelicopter = {
    .durationSec = 60,
    .durationPlateSec = 38,
    .rocketCd = 2.4,
    .burst = 3,
    .burstGap = 0.18,
    .hp = 340,
    .radius = 2.6,
    .wreckSec = 2.6,
    .targetRange = 70,
    .rocketSpeed = 42,
    .rocketLifeSec = 3,
};

struct TurretConstants {
  double durationSec;
  double range;
  double damage;
  double fireCd;
  double turnRate;
  double scanSec;
};

inline constexpr TurretConstants kTurret = {
    .durationSec = 45,
    .range = 34,
    .damage = 14,
    .fireCd = 0.6,
    .turnRate = 3.2,
    .scanSec = 0.2,
};

// The gunship of "ENDER STRIKE".
struct GunshipConstants {
  double durationSec;
  double altitude;
  double cycleSec;
  int shells;
  double shellGap;
  double beamSec;
  double beamSpeed;
  double beamDps;
  double beamWidth;
};

inline constexpr GunshipConstants kGunship = {
    .durationSec = 50,
    .altitude = 62,
    .cycleSec = 5.5,
    .shells = 3,
    .shellGap = 0.9,
    .beamSec = 3.2,
    .beamSpeed = 11,
    .beamDps = 45,
    .beamWidth = 1.6,
};

}  // namespace cf
