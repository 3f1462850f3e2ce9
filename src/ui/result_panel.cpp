/*
 * Builds the end-of-match view model from a MatchResult: heading, reason in words, one block per
 * squad with a "kills / deaths" line per row, and a footer joining duration and MVP.
 */
#include "ui/result_panel.hpp"

namespace cf {

std::string reasonText(std::string_view reason) {
  if (reason == "kills") return "KILL TARGET REACHED";
  if (reason == "time") return "TIME UP";
  if (reason == "flags") return "FLAGS CAPTURED";
  if (reason == "bank") return "BANK FILLED";
  if (reason == "points") return "POINTS REACHED";
  if (reason == "bases") return "BASES FALLEN";
  if (reason == "cleared") return "SIEGE CLEARED";
  if (reason == "nuke") return "NUKE";
  return "MATCH OVER";
}

ResultPanel resultPanel(const MatchResult& r) {
  ResultPanel p;
  // A team match counts as decided when it has a winning team, a free-for-all when it has a title;
  // e.g. an undecided match the local player did not win reads MATCH OVER, not DEFEAT.
  const bool decided = r.teams ? r.winnerTeam.has_value() : !r.title.empty();
  p.heading = r.localWon ? "VICTORY" : decided ? "DEFEAT" : "MATCH OVER";
  p.title = r.title;
  p.banner = r.ruled;
  p.reason = reasonText(r.reason);
  p.objective = r.objective;
  for (const ResultSquad& s : r.squads) {
    ResultPanelBlock b;
    b.label = s.label;
    for (const ResultRow& row : s.rows)
      b.lines.push_back({row.name, std::to_string(row.kills) + " / " + std::to_string(row.deaths), row.isLocal});
    p.blocks.push_back(std::move(b));
  }
  p.footer = r.duration + " · MVP " + r.mvp;
  return p;
}

}  // namespace cf
