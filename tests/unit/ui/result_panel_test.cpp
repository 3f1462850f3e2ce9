/*
 * Unit tests for resultPanel, which maps a MatchResult into a ResultPanel: a heading chosen from
 * the winner and the local outcome, the title, a banner, readable reason text, squad blocks of
 * name and score lines, and a footer. reasonText is tested on its own for each reason key.
 */
#include "ui/result_panel.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(ResultPanel, HeadingReasonAndScoresFromTheResult) {
  MatchResult r;
  r.teams = true;
  r.title = "RAVENS";
  r.ruled = "RAVENS WON THE MATCH — 30/30 KILLS";
  r.reason = "kills";
  r.winnerTeam = 1;
  r.localWon = false;
  r.duration = "06:21";
  r.mvp = "Roach";
  ResultRow roach;
  roach.name = "Roach";
  roach.kills = 12;
  roach.deaths = 3;
  ResultRow me;
  me.name = "<b>PLAYER</b>";
  me.kills = 2;
  me.deaths = 7;
  me.isLocal = true;
  // Each squad pairs a label with its rows. A line's score is kills over deaths, so 2 and 7 give
  // "2 / 7".
  r.squads = {{"TEAM 1 · WOLVES — 22 KILLS", {me}}, {"TEAM 2 · RAVENS — 30 KILLS", {roach}}};
  r.objective = {"SCORE — WOLVES 22 · RAVENS 30"};

  const ResultPanel p = resultPanel(r);
  EXPECT_EQ(p.heading, "DEFEAT");
  EXPECT_EQ(p.title, "RAVENS");
  EXPECT_EQ(p.banner, r.ruled);
  EXPECT_EQ(p.reason, "KILL TARGET REACHED");
  EXPECT_EQ(p.objective, r.objective);
  ASSERT_EQ(p.blocks.size(), 2u);
  EXPECT_EQ(p.blocks[0].label, "TEAM 1 · WOLVES — 22 KILLS");
  EXPECT_EQ(p.blocks[0].lines[0].name, "<b>PLAYER</b>") << "names stay as typed; the page sets them as text";
  EXPECT_EQ(p.blocks[0].lines[0].score, "2 / 7");
  EXPECT_TRUE(p.blocks[0].lines[0].isLocal);
  EXPECT_EQ(p.footer, "06:21 · MVP Roach");

  // With no winner, the heading is neutral. A winner with localWon set reads as victory, and
  // without it as defeat.
  r.winnerTeam.reset();  // a draw
  EXPECT_EQ(resultPanel(r).heading, "MATCH OVER");
  r.winnerTeam = 0;
  r.localWon = true;
  EXPECT_EQ(resultPanel(r).heading, "VICTORY");

  const struct {
    const char* reason;
    const char* text;
  } reasons[] = {{"kills", "KILL TARGET REACHED"}, {"time", "TIME UP"},        {"flags", "FLAGS CAPTURED"},
                 {"bank", "BANK FILLED"},          {"points", "POINTS REACHED"}, {"bases", "BASES FALLEN"},
                 {"cleared", "SIEGE CLEARED"},     {"nuke", "NUKE"},             {"", "MATCH OVER"}};
  // An unrecognised or empty reason falls back to "MATCH OVER".
  for (const auto& c : reasons) EXPECT_EQ(reasonText(c.reason), c.text) << c.reason;
}

}  // namespace
}  // namespace cf
