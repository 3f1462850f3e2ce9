// The win check: the scores of one step turned into a verdict (over or not, why, who won), and
// the mode's classes and scoreboard title.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "config/modes.hpp"

namespace cf {

// What the win check reads, gathered by the match at the end of every step. Inputs of objectives
// a map does not have stay at their defaults.
struct WinInput {
  std::string_view mode = "ffa";
  int topKills = 0;  // among bodies that are not hostiles
  std::array<int, 2> teamScore{};
  std::array<int, 2> flags{};
  std::array<int, 2> bank{};
  double timeLeft = 600;
  bool siegeDone = false;  // the siege's last round is over
  int liveHostiles = 0;
  std::optional<int> standingBases;  // none: the map has no bases
  std::array<int, 2> hardpoint{};
  std::array<int, 2> domination{};
  bool lightsOver = false;  // the lights board's clock ran out
};

struct WinResult {
  bool over = false;
  std::string reason;  // "kills", "time", "flags", "bank", "points", "bases", "cleared" or "nuke"
  std::optional<int> winnerTeam;  // 0, 1, 2 (hostiles) or none
};

// The first rule of the match's mode that holds.
WinResult checkWin(const WinInput& in);

// Whether a carried enemy flag scores: the carrier within the capture radius of its own flag's
// stand and, when the rule asks for it, its own flag home on that stand. Every peer applies the
// same rule.
bool canCapture(double carrierToOwnStand, bool ownFlagHome, bool requireOwnFlagHome = kCtf.requireOwnFlagHome);

// Site-based objective modes, modes whose clock does not run, and co-op modes.
bool isObjectiveMode(std::string_view mode);
bool isUntimedMode(std::string_view mode);
bool isCoopMode(std::string_view mode);

// The scoreboard's title for a mode.
std::string scoreboardTitle(std::string_view mode);

}  // namespace cf
