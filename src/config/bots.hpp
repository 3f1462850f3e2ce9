// Bot tuning: the difficulty rows (reaction, health, gunnery), names, mines, roles, killstreak choice,
// loot wanted and defensive building.
#pragma once

#include <array>
#include <string_view>

namespace cf {

struct BotDifficulty {
  std::string_view name;
  double reactionMs;
  int burstLen;
  double hp;
  double slew;  // 1/s: share of the remaining angle closed per second
  double settleSec;
  double errorNear;        // rad
  double errorPerM;        // rad/m
  double errorPerLateral;  // rad per m/s of the target's sideways speed
  double leadSkill;
  double patienceGain;
  double gateFactor;
  double flinchSec;
  double flinchError;  // rad
  double headBias;
};

// Columns: name, reactionMs, burstLen, hp, slew, settleSec, errorNear, errorPerM, errorPerLateral,
// leadSkill, patienceGain, gateFactor, flinchSec, flinchError, headBias.
// clang-format off
inline constexpr std::array<BotDifficulty, 4> kBotDifficultyRows = {{
    {"recruit", 700, 3, 80, 3.1, 0.62, 0.056, 0.0044, 0.032, 0.3, 1.5, 2.2, 0.5, 0.06, 0.02},
    {"regular", 480, 4, 100, 3.9, 0.52, 0.046, 0.0042, 0.03, 0.44, 1, 1.9, 0.38, 0.045, 0.08},
    {"veteran", 320, 5, 100, 6.2, 0.26, 0.018, 0.002, 0.012, 0.78, 0.6, 1.3, 0.22, 0.025, 0.38},
    {"hardened", 200, 7, 120, 8.4, 0.15, 0.009, 0.0011, 0.007, 0.95, 0.35, 1.05, 0.14, 0.015, 0.6},
}};
// clang-format on

// A name not in the table plays as "regular".
constexpr const BotDifficulty& botDifficulty(std::string_view name) {
  for (const BotDifficulty& d : kBotDifficultyRows) {
    if (d.name == name) return d;
  }
  return kBotDifficultyRows[1];
}

// Bot names, given in turn (the eleventh bot is a second "Ghost").
inline constexpr std::array<std::string_view, 10> kBotNames = {"Ghost",  "Roach", "Soap",   "Price", "Reznov",
                                                               "Woods",  "Mason", "Hudson", "Frost", "Sandman"};
// Health of bots in co-op modes.
inline constexpr double kCoopBotHealth = 110;
// Online the host's bots are numbered from here (offline from 1).
inline constexpr int kFirstOnlineBotId = 101;

// Which bots carry land mines and how often they plant one.
struct BotMines {
  double share;        // of bots, picked by a hash of the bot id
  double plantMinSec;  // cool-down after a plant, drawn between these
  double plantMaxSec;
};

inline constexpr BotMines kBotMines = {1.0 / 3.0, 24, 46};

// Base roles: the bot's slot k (in team modes each pair of ids shares a slot) is cut to
// j = k mod `cycle`; the mode's row gives `role` when j mod `period` = `remainder`, else
// `otherwise`. The row with an empty mode serves every mode not listed.
struct BotRoleRule {
  std::string_view mode;
  int period;
  int remainder;
  std::string_view role;
  std::string_view otherwise;
};

struct BotRoleSlots {
  int cycle;
  int idsPerTeamSlot;
};

inline constexpr BotRoleSlots kBotRoleSlots = {.cycle = 9, .idsPerTeamSlot = 2};

inline constexpr std::array<BotRoleRule, 4> kBotRoleRules = {{
    {"ctf", 4, 0, "defend", "assault"},
    {"td", 3, 0, "defend", "assault"},
    {"tdm", 3, 2, "support", "assault"},
    {"", 3, 0, "hunt", "assault"},
}};

constexpr const BotRoleRule& botRoleRule(std::string_view mode) {
  for (const BotRoleRule& r : kBotRoleRules) {
    if (r.mode == mode) return r;
  }
  return kBotRoleRules.back();
}

// How far an engaged target must be before the bot keeps pushing the objective instead.
struct BotPressOn {
  double ctfBeyond;  // m, attackers and hunters in capture the flag
  double payloadBeyond;
  double dominationBeyond;
};

inline constexpr BotPressOn kBotPressOn = {.ctfBeyond = 16, .payloadBeyond = 4, .dominationBeyond = 16};

// Killstreak choice. The cluster counts visible enemies within `clusterRange`; the middle
// distance is held by at least `middleCount` visible enemies between `middleNear` and `middleFar`.
struct BotStreakChoice {
  double clusterRange;  // m
  double middleNear;
  double middleFar;
  int middleCount;
  double reviveReach;     // m: an enemy this close with a cluster wants the revive
  int reviveCluster;
  int bunkerCluster;      // enemies clustered for the bunker buster
  int strikeEnemies;      // enemies alive for the ender strike
  double strikeBeyond;    // m: or the nearest this far
  double napalmBeyond;    // m
  int missileCluster;
  double missileBeyond;   // m
};

inline constexpr BotStreakChoice kBotStreakChoice = {
    .clusterRange = 40,
    .middleNear = 20,
    .middleFar = 55,
    .middleCount = 2,
    .reviveReach = 20,
    .reviveCluster = 1,
    .bunkerCluster = 3,
    .strikeEnemies = 4,
    .strikeBeyond = 25,
    .napalmBeyond = 16,
    .missileCluster = 2,
    .missileBeyond = 16,
};

// Loot a bot leaves lying: enough rockets, enough building blocks. Plates and the bandage read
// the loot amounts.
struct BotLootFull {
  int rockets;
  int stoneBlocks;
};

inline constexpr BotLootFull kBotLootFull = {.rockets = 3, .stoneBlocks = 48};

// Defensive building: when each act is chosen, first matching row in this order.
struct BotBuildRules {
  int crossfireAttackers;  // visible enemies facing the bot
  double crossfireHealth;  // health fraction below which
  int crossfireBlocks;     // blocks at least
  double pillarReach;      // m: nearest enemy at most
  double pillarHealth;
  int pillarBlocks;
  double flagWallHealth;   // carrying a flag under fire
  int flagWallBlocks;
  double wallHealth;       // under fire from beyond `wallClear`
  int wallBlocks;
  double wallClear;        // m: nearest enemy further than
  double barricadeClear;   // m: defenders with nobody nearer
  int barricadeBlocks;
  std::array<std::string_view, 2> barricadeModes;
  double rampRise;   // m the goal lies above the feet, at least
  double rampReach;  // m the goal lies away, at most
  int rampBlocks;
};

inline constexpr BotBuildRules kBotBuildRules = {
    .crossfireAttackers = 2,
    .crossfireHealth = 0.35,
    .crossfireBlocks = 4,
    .pillarReach = 5,
    .pillarHealth = 0.5,
    .pillarBlocks = 3,
    .flagWallHealth = 0.5,
    .flagWallBlocks = 2,
    .wallHealth = 0.6,
    .wallBlocks = 2,
    .wallClear = 10,
    .barricadeClear = 18,
    .barricadeBlocks = 5,
    .barricadeModes = {"td", "ctf"},
    .rampRise = 2,
    .rampReach = 12,
    .rampBlocks = 3,
};

// One cell of a building act: `ahead` metres along the threat direction d, `side` metres along
// its perpendicular p = (−d.z, d.x), `level` cells above the feet.
struct BotBuildCell {
  double ahead;
  double side;
  int level;
};

// Each act's blocks per life and its cells in the order they are tried.
struct BotBuildAct {
  std::string_view name;
  int budget;
  int cellCount;
  std::array<BotBuildCell, 5> cells;
};

// clang-format off
inline constexpr std::array<BotBuildAct, 5> kBotBuildActs = {{
    {"wall", 4, 2, {{{1, 0, 0}, {1, 0, 1}}}},
    {"crossfire", 6, 4, {{{1, 0, 0}, {1, 0, 1}, {-1, 0, 0}, {-1, 0, 1}}}},
    {"pillar", 4, 3, {{{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}}},
    {"barricade", 10, 5, {{{1, 0, 0}, {1, -1, 0}, {1, 1, 0}, {1, -1, 1}, {1, 1, 1}}}},
    {"ramp", 3, 2, {{{1, 0, 0}, {2, 0, 1}}}},
}};
// clang-format on

// Blocks a bot places in all acts of one life.
inline constexpr int kBotBuildLifeBudget = 8;

constexpr const BotBuildAct* findBotBuildAct(std::string_view name) {
  for (const BotBuildAct& a : kBotBuildActs) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

}  // namespace cf
