// Bot difficulty rows: reaction, health and the gunnery profile of each grade.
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

// Which bots carry land mines and how often they plant one.
struct BotMines {
  double share;        // of bots, picked by a hash of the bot id
  double plantMinSec;  // cool-down after a plant, drawn between these
  double plantMaxSec;
};

inline constexpr BotMines kBotMines = {1.0 / 3.0, 24, 46};

}  // namespace cf
