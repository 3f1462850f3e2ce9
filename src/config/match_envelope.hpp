// The match envelope: length, health, respawn and deploy timing, bots and the kill log.
#pragma once

#include <array>
#include <string_view>

namespace cf {

struct MatchEnvelope {
  double lengthSec;  // the clock starts here in every mode
  double maxHealth;
  double respawnDelay;  // s
  double deployHold;    // s held at spawn after deploying from spectating
  double resultsDelay;  // s before the results screen
  int botCount;         // bots by default
  int killLogEntries;
};

inline constexpr MatchEnvelope kMatch = {600, 100, 3, 2.2, 0, 7, 80};

// Kills, assists and the streak purse.
struct KillRules {
  double assistWindowSec;  // a hit this recent earns an assist when the victim dies
  double killPoints;       // streak points of a kill
  double assistPoints;
  double hillTickPoints;   // per second holding the hill (hardpoint only)
  int casualtyPenalty;     // team points lost per resident killed
  double criticalMinHealth;  // a headshot kill on a body this healthy at most is critical
};

inline constexpr KillRules kKillRules = {8, 1, 0.25, 0.1, 1, 60};

// Bot difficulties, easiest first; their tuning rows are in bots.hpp.
inline constexpr std::array<std::string_view, 4> kBotDifficulties = {"recruit", "regular", "veteran",
                                                                     "hardened"};

}  // namespace cf
