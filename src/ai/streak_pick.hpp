// A bot's killstreak choice: which of the offered rewards suits the fight it is in.
#pragma once

#include <span>
#include <string_view>

namespace cf {

struct StreakSituation {
  double nearest = 999;   // m to the nearest visible enemy; 999 when none
  int cluster = 0;        // visible enemies within the cluster range
  int enemiesAlive = 0;
  bool hasCompanion = false;
  std::string_view role{};
  std::string_view mode{};
  bool middleHeld = false;  // enough visible enemies at middle distance
};

// The index into `offer` of the reward to take; 0 when no rule names an offered reward.
int streakPick(std::span<const std::string_view> offer, const StreakSituation& s);

}  // namespace cf
