/*
 * Unit tests for scoreboardView, which turns a ScoreboardInput (a mode string, squad names, the
 * viewer's team and a list of ResultRow players) into a ScoreboardView holding a title, column
 * names, a footer, two score lines and one or more blocks of formatted rows. Each test builds rows
 * with the row helper, calls scoreboardView once and checks the strings it returns. The tests
 * cover free-for-all, team deathmatch, siege ("td") and lights-off modes. Some tests then change
 * one input field and call it again to see the result change.
 */
#include "ui/hud/scoreboard.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace cf {
namespace {

// Builds one player row with the five fields the tests vary. Other fields keep their ResultRow
// defaults, and a row counts as a bot unless the fifth argument says otherwise.
ResultRow row(std::string name, int team, int kills, int deaths, bool bot = true) {
  ResultRow r;
  r.name = std::move(name);
  r.team = team;
  r.kills = kills;
  r.deaths = deaths;
  r.isBot = bot;
  return r;
}

// Collects the names of a block's rows in display order, so that a test can compare the ordering
// in one assertion.
std::vector<std::string> names(const ScoreboardBlock& b) {
  std::vector<std::string> out;
  for (const ScoreboardRow& r : b.rows) out.push_back(r.name);
  return out;
}

TEST(Scoreboard, FreeForAllIsOneBlockSortedByKillsThenFewerDeaths) {
  ScoreboardInput in{.mode = "ffa"};
  // Sorted by kills, highest first, then by fewer deaths: Birch and Elm (5/2) come first in input
  // order, then Cedar (3/1), then Ash and Dune (3/4) in input order.
  in.rows = {row("Ash", 0, 3, 4), row("Birch", 0, 5, 2), row("Cedar", 0, 3, 1), row("Dune", 0, 3, 4),
             row("Elm", 0, 5, 2)};
  in.rows[1].bestStreak = 4;
  in.rows[2].isBot = false;
  in.rows[2].isLocal = true;
  in.rows[3].casualties = 2;

  const ScoreboardView v = scoreboardView(in);
  EXPECT_EQ(v.title, "FREE-FOR-ALL — FIRST TO 20 KILLS");
  EXPECT_EQ(v.columns, (std::vector<std::string>{"PLAYER", "KILLS", "DEATHS", "K/D", "STREAK", "TYPE"}));
  EXPECT_EQ(v.foot, "TAP ANYWHERE OUTSIDE TO CLOSE");
  EXPECT_EQ(v.score[0], "");
  EXPECT_EQ(v.score[1], "");
  ASSERT_EQ(v.blocks.size(), 1u);
  EXPECT_EQ(v.blocks[0].heading, "");
  // Ties keep body order.
  EXPECT_EQ(names(v.blocks[0]), (std::vector<std::string>{"Birch", "Elm", "Cedar", "Ash", "Dune"}));

  const ScoreboardRow& birch = v.blocks[0].rows[0];
  EXPECT_EQ(birch.kills, "5");
  EXPECT_EQ(birch.deaths, "2");
  // K/D is kills over deaths to two places: 5 / 2 gives "2.50", and Cedar's 3 / 1 gives "3.00".
  EXPECT_EQ(birch.kd, "2.50");
  EXPECT_EQ(birch.streak, "4");
  EXPECT_EQ(birch.type, "BOT");
  const ScoreboardRow& cedar = v.blocks[0].rows[2];
  EXPECT_EQ(cedar.kd, "3.00");
  EXPECT_EQ(cedar.type, "PLAYER");
  EXPECT_TRUE(cedar.isLocal);
  EXPECT_FALSE(birch.isLocal);
  // Dune is the fifth row, and its two casualties add a skull count to the bot's type.
  EXPECT_EQ(v.blocks[0].rows[4].type, "BOT ☠2");

  // Once the match is over the mode title is replaced, while the rows stay the same.
  in.over = true;
  EXPECT_EQ(scoreboardView(in).title, "MATCH OVER");
}

TEST(Scoreboard, TeamModesOpenWithTheScoreAndPutTheViewersSideFirst) {
  ScoreboardInput in{.mode = "tdm", .squads = {"WOLVES", "RAVENS"}, .localTeam = 1};
  // The viewer is on team 1 (RAVENS): Birch 4 plus Dune 3 is 7 kills, and WOLVES' Ash 6 plus Cedar
  // 4 is 10.
  in.rows = {row("Ash", 0, 6, 1), row("Birch", 1, 4, 3, false), row("Cedar", 0, 4, 2), row("Dune", 1, 3, 0)};
  in.rows[1].isLocal = true;
  // Ten team-2 rows, Zed0 to Zed9, with kills equal to their index. Only Zed0 is marked not alive,
  // so the hostile heading counts 9 active.
  for (int i = 0; i < 10; ++i) {
    in.rows.push_back(row("Zed" + std::to_string(i), 2, i, 0));
    in.rows.back().alive = i != 0;
  }
  in.rows.back().casualties = 1;

  const ScoreboardView v = scoreboardView(in);
  EXPECT_EQ(v.title, "TEAM DEATHMATCH — FIRST TO 30 KILLS");
  EXPECT_EQ(v.score[0], "TEAM 1 · RAVENS 7 KILLS");
  EXPECT_EQ(v.score[1], "TEAM 2 · WOLVES 10 KILLS");
  ASSERT_EQ(v.blocks.size(), 3u);
  EXPECT_EQ(v.blocks[0].heading, "TEAM 1 · RAVENS");
  EXPECT_EQ(names(v.blocks[0]), (std::vector<std::string>{"Birch", "Dune"}));
  EXPECT_TRUE(v.blocks[0].rows[0].isLocal);
  EXPECT_EQ(v.blocks[1].heading, "TEAM 2 · WOLVES");
  EXPECT_EQ(names(v.blocks[1]), (std::vector<std::string>{"Ash", "Cedar"}));
  EXPECT_EQ(v.blocks[2].heading, "HOSTILES — 9 ACTIVE");
  // The hostile block shows eight rows, highest kills first, Zed9 down to Zed2. The last pushed
  // row, Zed9, carries the casualty mark.
  ASSERT_EQ(v.blocks[2].rows.size(), 8u);
  EXPECT_EQ(v.blocks[2].rows[0].name, "Zed9");
  EXPECT_EQ(v.blocks[2].rows[0].type, "HOSTILE ☠1");
  EXPECT_EQ(v.blocks[2].rows[7].name, "Zed2");

  // When the viewer is on team 0, WOLVES becomes "TEAM 1" in both the score line and the first
  // block heading.
  in.localTeam = 0;
  const ScoreboardView mine = scoreboardView(in);
  EXPECT_EQ(mine.score[0], "TEAM 1 · WOLVES 10 KILLS");
  EXPECT_EQ(mine.blocks[0].heading, "TEAM 1 · WOLVES");
}

TEST(Scoreboard, SiegeScoresThePlayersAgainstTheHostiles) {
  ScoreboardInput in{.mode = "td", .squads = {"WOLVES", "RAVENS"}};
  // Siege adds up team 0's kills, Ash 6 plus Birch 2 giving 8, and sets them against the team-2
  // hostile total of 3.
  in.rows = {row("Ash", 0, 6, 1, false), row("Birch", 0, 2, 0), row("Zed", 2, 3, 0)};
  in.rows[0].isLocal = true;

  const ScoreboardView v = scoreboardView(in);
  EXPECT_EQ(v.title, "TOWER DEFENSE — 5 ROUNDS · HOLD THE BASES");
  EXPECT_EQ(v.score[0], "TEAM 1 · WOLVES 8 KILLS");
  EXPECT_EQ(v.score[1], "HOSTILES 3 KILLS");
  ASSERT_EQ(v.blocks.size(), 2u);
  EXPECT_EQ(names(v.blocks[0]), (std::vector<std::string>{"Ash", "Birch"}));
  EXPECT_EQ(v.blocks[1].heading, "HOSTILES — 1 ACTIVE");
  EXPECT_EQ(names(v.blocks[1]), (std::vector<std::string>{"Zed"}));
}

TEST(Scoreboard, LightsKeepsEveryoneInOneBlock) {
  ScoreboardInput in{.mode = "lights"};
  in.rows = {row("Ash", 0, 1, 0, false), row("Zed", 2, 2, 0)};
  const ScoreboardView v = scoreboardView(in);
  EXPECT_EQ(v.title, "LIGHTS OFF — TURN EVERY LIGHT OFF");
  ASSERT_EQ(v.blocks.size(), 1u);
  // Lights-off mixes teams in one block sorted by kills, so hostile Zed (2) comes before Ash (1).
  EXPECT_EQ(names(v.blocks[0]), (std::vector<std::string>{"Zed", "Ash"}));
  EXPECT_EQ(v.blocks[0].rows[0].type, "HOSTILE");
}

}  // namespace
}  // namespace cf
