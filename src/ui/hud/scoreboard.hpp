// The scoreboard's view: title, columns, the score row of team games, and blocks of player rows
// sorted by kills, built from the match's rows.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/match_result.hpp"

namespace cf {

struct ScoreboardRow {
  std::string name;
  std::string kills;
  std::string deaths;
  std::string kd;
  std::string streak;
  std::string type;  // "PLAYER", "BOT" or "HOSTILE", plus " ☠" + casualties when any
  bool isLocal = false;
};

struct ScoreboardBlock {
  std::string heading;  // the side's label; empty for the one block of free-for-all
  std::vector<ScoreboardRow> rows;
};

struct ScoreboardView {
  std::string title;
  std::vector<std::string> columns;
  // Team modes and td: the viewer's side then the other ("TEAM 1 · WOLVES 22 KILLS"); empty
  // otherwise.
  std::array<std::string, 2> score;
  std::vector<ScoreboardBlock> blocks;
  std::string foot;
};

struct ScoreboardInput {
  std::string_view mode = "ffa";
  bool over = false;
  // In body order, residents left out; name, team, kills, deaths, bestStreak, casualties, alive,
  // isBot and isLocal are read.
  std::vector<ResultRow> rows{};
  std::array<std::string, 2> squads{};  // by team
  int localTeam = 0;
};

ScoreboardView scoreboardView(const ScoreboardInput& in);

}  // namespace cf
