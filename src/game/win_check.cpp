/*
 * Turns one step's scores into a verdict by mode. Lights, tower defence, ctf, bb, hardpoint and
 * domination have their own rules; any other mode falls back to its mode row, judged by team kills
 * or by the top kill count. Each branch tests its target before the clock, so a target reached as
 * time runs out is reported under the target's reason. The file also classifies modes by fixed id
 * lists and builds scoreboard titles.
 */
#include "game/win_check.hpp"

#include <algorithm>

#include "config/coop_modes.hpp"
#include "config/modes.hpp"
#include "game/teams.hpp"

namespace cf {
namespace {


// Team 0 is tested first: both reaching the target in one step is team 0's win.
std::optional<int> firstAt(const std::array<int, 2>& score, int target) {
  if (score[0] >= target) return 0;
  if (score[1] >= target) return 1;
  return std::nullopt;
}

// A tie yields no team, which the time rules below use both as a fallback trigger and as a draw.
std::optional<int> higher(const std::array<int, 2>& score) {
  if (score[0] > score[1]) return 0;
  if (score[1] > score[0]) return 1;
  return std::nullopt;
}

// Every result built here is over; a default-constructed WinResult means the match goes on.
WinResult win(std::string reason, std::optional<int> team) { return {true, std::move(reason), team}; }

}  // namespace

WinResult checkWin(const WinInput& in) {
  // Every comparison below uses the normalized id.
  const std::string_view mode = normalizeModeId(in.mode);
  const bool timeUp = in.timeLeft <= 0;
  if (mode == "lights") {
    // Lights ends with no winner team, whether its board ran out or the clock did.
    if (in.lightsOver || timeUp) return win("time", std::nullopt);
    return {};
  }
  if (mode == "td") {
    // standingBases is empty on maps without bases, so only a map with bases can be lost this way;
    // at zero bases the hostiles win.
    if (in.standingBases && *in.standingBases <= 0) return win("bases", kTeamHostiles);
    // Cleared only once the last siege round is over and no hostile is alive; team 0 is credited.
    if (in.siegeDone && in.liveHostiles <= 0) return win("cleared", 0);
    return {};
  }
  if (mode == "ctf") {
    if (const auto t = firstAt(in.flags, kCtf.capturesToWin)) return win("flags", t);
    // At time-up, captures decide first; equal captures fall back to team score, and an equal team
    // score leaves no winner. Example: flags {1,1} and teamScore {5,7} give team 1.
    if (timeUp) return win("time", higher(in.flags) ? higher(in.flags) : higher(in.teamScore));
    return {};
  }
  if (mode == "bb") {
    if (const auto t = firstAt(in.bank, kBank.target)) return win("bank", t);
    if (timeUp) return win("time", higher(in.bank) ? higher(in.bank) : higher(in.teamScore));
    return {};
  }
  if (mode == "hardpoint") {
    if (const auto t = firstAt(in.hardpoint, kHardpoint.target)) return win("points", t);
    // There is no fallback here, so a tied hardpoint score at time-up has no winner.
    if (timeUp) return win("time", higher(in.hardpoint));
    return {};
  }
  if (mode == "domination") {
    if (const auto t = firstAt(in.domination, kDomination.target)) return win("points", t);
    if (timeUp) return win("time", higher(in.domination));
    return {};
  }
  // Dereferenced without a check, so the normalized id must name a mode row.
  const ModeRow& row = *findMode(mode);
  if (row.teams) {
    if (const auto t = firstAt(in.teamScore, row.killTarget)) return win("kills", t);
    if (timeUp) return win("time", higher(in.teamScore));
    return {};
  }
  // Free-for-all wins carry no team.
  if (in.topKills >= row.killTarget) return win("kills", std::nullopt);
  if (timeUp) return win("time", std::nullopt);
  return {};
}

bool canCapture(double carrierToOwnStand, bool ownFlagHome, bool requireOwnFlagHome) {
  // The negated test also refuses a NaN distance, because NaN <= radius is false.
  if (!(carrierToOwnStand <= kCtf.captureRadius)) return false;
  // When the rule is off, where the carrier's own flag is does not matter.
  return ownFlagHome || !requireOwnFlagHome;
}

bool isObjectiveMode(std::string_view mode) {
  return mode == "hardpoint" || mode == "domination" || mode == "payload" || mode == "snd" || mode == "breaker";
}

bool isUntimedMode(std::string_view mode) {
  return mode == "td" || mode == "lights" || mode == "payload" || mode == "snd";
}

bool isCoopMode(std::string_view mode) {
  // An unknown mode is not co-op.
  const ModeRow* row = findMode(mode);
  return row && row->coop;
}

std::string scoreboardTitle(std::string_view mode) {
  const auto name = [](std::string_view id) { return std::string(findMode(id)->name); };
  if (mode == "tdm") return name("tdm") + " — FIRST TO " + std::to_string(findMode("tdm")->killTarget) + " KILLS";
  if (mode == "ctf") return name("ctf") + " — FIRST TO " + std::to_string(kCtf.capturesToWin) + " CAPTURES";
  if (mode == "td") return name("td") + " — " + std::to_string(kSiege.rounds) + " ROUNDS · HOLD THE BASES";
  if (mode == "lights") return name("lights") + " — TURN EVERY LIGHT OFF";
  // Any mode without its own title gets the free-for-all one; the "tdm" and "ffa" rows are
  // dereferenced, so they must exist.
  return "FREE-FOR-ALL — FIRST TO " + std::to_string(findMode("ffa")->killTarget) + " KILLS";
}

}  // namespace cf
