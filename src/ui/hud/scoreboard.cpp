/*
 * Builds the scoreboard view from the match's rows. The mode id is normalised first, and a copy of
 * the rows is sorted by kills, highest first, then by fewest deaths. Free-for-all modes get one
 * unheaded block. Team modes get the viewer's side, then the other side, each with a kill total in
 * `score`. The td mode gets the viewer's side and a hostile kill total, and both team modes and td
 * end with a capped hostiles block.
 */
#include "ui/hud/scoreboard.hpp"

#include <algorithm>

#include "config/hud.hpp"
#include "config/modes.hpp"
#include "game/teams.hpp"
#include "game/win_check.hpp"

namespace cf {
namespace {

// Hostile team membership is checked before the bot flag; 2 casualties turns "HOSTILE" into
// "HOSTILE ☠2".
ScoreboardRow rowView(const ResultRow& r) {
  std::string type = r.team == kTeamHostiles ? "HOSTILE" : r.isBot ? "BOT" : "PLAYER";
  if (r.casualties > 0) type += " ☠" + std::to_string(r.casualties);
  return {r.name,
          std::to_string(r.kills),
          std::to_string(r.deaths),
          killDeathText(r.kills, r.deaths),
          std::to_string(r.bestStreak),
          std::move(type),
          r.isLocal};
}

int killsOf(const std::vector<ResultRow>& rows, int team) {
  int total = 0;
  for (const ResultRow& r : rows) {
    if (r.team == team) total += r.kills;
  }
  return total;
}

// Rows keep the sorted order.
ScoreboardBlock blockOf(const std::vector<ResultRow>& rows, int team, std::string heading) {
  ScoreboardBlock b{std::move(heading), {}};
  for (const ResultRow& r : rows) {
    if (r.team == team) b.rows.push_back(rowView(r));
  }
  return b;
}

}  // namespace

ScoreboardView scoreboardView(const ScoreboardInput& in) {
  const std::string_view mode = normalizeModeId(in.mode);
  ScoreboardView v;
  v.title = in.over ? "MATCH OVER" : scoreboardTitle(mode);
  v.columns = {"PLAYER", "KILLS", "DEATHS", "K/D", "STREAK", "TYPE"};
  v.foot = "TAP ANYWHERE OUTSIDE TO CLOSE";

  // The sort is stable, so rows tied on kills and deaths stay in body order.
  std::vector<ResultRow> rows = in.rows;
  std::stable_sort(rows.begin(), rows.end(), [](const ResultRow& a, const ResultRow& b) {
    if (a.kills != b.kills) return a.kills > b.kills;
    return a.deaths < b.deaths;
  });

  const bool teams = findMode(mode)->teams;
  // Free-for-all gets no headings and no score, and hostiles are not split into their own block.
  if (!teams && mode != "td") {
    ScoreboardBlock all;
    for (const ResultRow& r : rows) all.rows.push_back(rowView(r));
    v.blocks.push_back(std::move(all));
    return v;
  }

  // The viewer's side is always TEAM 1; in td the other side is the hostiles.
  const int own = in.localTeam == kTeamSecond ? kTeamSecond : kTeamFirst;
  // Whichever side the viewer is on, it is shown first as TEAM 1, with its squad name taken from
  // its own team index.
  const int other = own == kTeamFirst ? kTeamSecond : kTeamFirst;
  const std::string ownLabel = "TEAM 1 · " + in.squads[static_cast<std::size_t>(own)];
  v.score[0] = ownLabel + " " + std::to_string(killsOf(rows, own)) + " KILLS";
  v.blocks.push_back(blockOf(rows, own, ownLabel));
  // td has no second team block; its second score counts hostile kills instead.
  if (teams) {
    const std::string otherLabel = "TEAM 2 · " + in.squads[static_cast<std::size_t>(other)];
    v.score[1] = otherLabel + " " + std::to_string(killsOf(rows, other)) + " KILLS";
    v.blocks.push_back(blockOf(rows, other, otherLabel));
  } else {
    v.score[1] = "HOSTILES " + std::to_string(killsOf(rows, kTeamHostiles)) + " KILLS";
  }

  ScoreboardBlock hostiles;
  int active = 0;
  for (const ResultRow& r : rows) {
    if (r.team != kTeamHostiles) continue;
    // Every living hostile counts toward ACTIVE, including those past the row cap.
    active += r.alive ? 1 : 0;
    if (hostiles.rows.size() < static_cast<std::size_t>(kHud.hostileRowsShown)) hostiles.rows.push_back(rowView(r));
  }
  // The block is added only when at least one hostile row exists.
  if (!hostiles.rows.empty()) {
    hostiles.heading = "HOSTILES — " + std::to_string(active) + " ACTIVE";
    v.blocks.push_back(std::move(hostiles));
  }
  return v;
}

}  // namespace cf
