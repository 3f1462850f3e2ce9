// The result of a finished match: who won and how it is announced, and the summary the results
// screen shows (rows, squads, objective lines, duration, the best player, weapons, the log).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/kill_feed.hpp"
#include "game/win_check.hpp"

namespace cf {

// One body at the end (residents are left out by the caller).
struct ResultRow {
  int id = 0;
  std::string name;
  int team = 0;
  bool isBot = false;
  bool alive = true;
  int kills = 0;
  int deaths = 0;
  int bestStreak = 0;
  int damage = 0;
  int headshots = 0;
  int gear = 0;
  int casualties = 0;
  // Filled by the summary:
  std::string kd;
  bool isLocal = false;
  std::string kind;  // "HOSTILE", "BOT" or "PLAYER"
};

struct ResultSquad {
  std::string label;
  std::vector<ResultRow> rows;
};

// What the match knows when it ends.
struct ResultInput {
  std::string_view mode = "ffa";
  WinResult verdict;
  std::optional<std::string> nukeOwner;  // the name of whoever ended it with a nuke
  bool nukeOwnerIsLocal = false;
  std::vector<ResultRow> rows;  // in body order
  int localId = 0;
  std::array<std::string, 2> squads;
  std::array<int, 2> teamScore{};
  std::array<int, 2> flags{};
  std::array<int, 2> bank{};
  double timeLeft = 0;
  int levelsCleared = 0;  // lights
  int standingBases = 0;  // td
  int bases = 0;
  int roundsSurvived = 0;
  std::vector<int> baseHealthPercent;
  std::vector<std::pair<std::string, int>> casualtiesBy;  // (name, count) of bodies that caused casualties
  std::vector<KillRecord> kills;  // oldest first
};

struct MatchResult {
  std::string reason;
  std::optional<int> winnerTeam;
  std::string title;  // the winner's name
  std::string ruled;  // the banner
  bool winnerIsLocal = false;
  bool localWon = false;
  bool teams = false;
  int localTeam = 0;
  bool ffa = false;
  std::vector<ResultRow> rows;  // sorted: kills, then fewer deaths, then name
  std::vector<ResultSquad> squads;
  std::vector<std::string> objective;
  std::string duration;  // mm:ss
  std::string mvp;
  std::vector<std::pair<std::string, int>> weapons;  // label, kills: the top six
  std::vector<KillRecord> log;                        // the last 24, newest first
};

MatchResult buildResult(const ResultInput& in);

// Kills over deaths as the scoreboard shows it: the kills when there are no deaths, else the
// ratio with two decimals.
std::string killDeathText(int kills, int deaths);

}  // namespace cf
