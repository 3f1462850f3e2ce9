/*
 * Checks buildResult, which turns a ResultInput (mode, verdict, scoreboard rows and per-mode
 * tallies) into the end-of-match MatchResult. That result holds a title, a banner line, a
 * local-win flag, sorted rows with K/D text, squad labels, objective lines, a duration, an MVP and
 * a weapon tally. The helper row fills one scoreboard body. The helper base sets the mode, the
 * verdict, local id 0 and the two squad names, and each test then adds only the counts its mode
 * reads. The first test runs a table of modes through title, banner and local win; the second
 * checks the scoreboard parts on a team match and a free-for-all.
 */
#include "game/match_result.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

// Bodies default to bots with no deaths; pass bot = false for the local player so the result can
// mark its row.
ResultRow row(int id, std::string name, int team, int kills, int deaths = 0, bool bot = true) {
  ResultRow r;
  r.id = id;
  r.name = std::move(name);
  r.team = team;
  r.kills = kills;
  r.deaths = deaths;
  r.isBot = bot;
  return r;
}

ResultInput base(std::string_view mode, WinResult verdict) {
  ResultInput in;
  in.mode = mode;
  in.verdict = std::move(verdict);
  in.localId = 0;
  // Squad index 0 is WOLVES and 1 is RAVENS; the winning team indices in the verdicts below refer
  // to this order.
  in.squads = {"WOLVES", "RAVENS"};
  return in;
}

TEST(MatchResult, WinnerNameAndBannerPerMode) {
  // Ghost and Roach both have 9 kills, and Roach has fewer deaths, yet the expected title is
  // Ghost: on a time tie the first of the top killers in row order wins.
  auto ffaTie = base("ffa", {true, "time", std::nullopt});
  ffaTie.rows = {row(0, "PLAYER", 0, 3, 2, false), row(1, "Ghost", 0, 9, 4), row(2, "Roach", 0, 9, 1)};
  auto ffaLocal = base("ffa", {true, "kills", std::nullopt});
  ffaLocal.rows = {row(0, "PLAYER", 0, 20, 2, false), row(1, "Ghost", 0, 9)};
  auto tdm = base("tdm", {true, "kills", 1});
  tdm.rows = {row(0, "PLAYER", 0, 3, 5, false), row(1, "Ghost", 1, 18)};
  // teamScore is indexed by team, so 30 here is RAVENS, matching the banner's "30/30 KILLS".
  tdm.teamScore = {22, 30};
  auto draw = base("tdm", {true, "time", std::nullopt});
  draw.rows = {row(0, "PLAYER", 0, 3, 5, false), row(1, "Ghost", 1, 3)};
  // Equal scores with no winning team give the DRAW title and a time-up banner naming both scores.
  draw.teamScore = {9, 9};
  auto ctf = base("ctf", {true, "flags", 0});
  ctf.rows = {row(0, "PLAYER", 0, 1, 0, false)};
  ctf.flags = {3, 1};
  auto bank = base("bb", {true, "bank", 1});
  bank.rows = {row(0, "PLAYER", 0, 1, 0, false)};
  bank.bank = {40, 100};
  auto bankTime = base("bb", {true, "time", 0});
  bankTime.rows = {row(0, "PLAYER", 0, 1, 0, false)};
  // The verdict names team 0 on time, and the banner reports the bank lead, 12 to 7, instead of a
  // target.
  bankTime.bank = {12, 7};
  auto tdHeld = base("td", {true, "cleared", 0});
  tdHeld.rows = {row(0, "PLAYER", 0, 1, 0, false)};
  auto tdLost = base("td", {true, "bases", 2});
  tdLost.rows = {row(0, "PLAYER", 0, 1, 0, false)};
  auto lightsNone = base("lights", {true, "time", std::nullopt});
  lightsNone.rows = {row(0, "PLAYER", 0, 0, 0, false)};
  // The lights cases copy one input and vary only levelsCleared: 0, 1 and 2 give the three banner
  // forms, with the singular LEVEL for one.
  auto lightsOne = lightsNone;
  lightsOne.levelsCleared = 1;
  auto lightsTwo = lightsNone;
  lightsTwo.levelsCleared = 2;
  auto nuke = base("tdm", {true, "nuke", 1});
  nuke.rows = {row(0, "PLAYER", 0, 1, 0, false), row(3, "Soap", 1, 12)};
  // Both the nuke title and its banner take the name in nukeOwner, here a bot on team 1.
  nuke.nukeOwner = "Soap";

  const struct {
    const char* what;
    ResultInput in;
    const char* title;
    const char* banner;
    bool localWon;
  } cases[] = {
      {"ffa time tie: first in body order", ffaTie, "Ghost", "Ghost WINS THE MATCH", false},
      {"ffa won by the local player", ffaLocal, "PLAYER", "PLAYER WINS THE MATCH", true},
      {"tdm", tdm, "RAVENS", "RAVENS WON THE MATCH — 30/30 KILLS", false},
      {"tdm draw", draw, "DRAW", "TIME UP — WOLVES 9 · RAVENS 9, NOTHING IN IT", false},
      {"ctf", ctf, "WOLVES", "WOLVES WON THE MATCH — 3/3 FLAGS", true},
      {"bank", bank, "RAVENS", "RAVENS WON THE MATCH — 100/100 DIAMONDS", false},
      {"bank on time", bankTime, "WOLVES", "TIME UP — WOLVES LED 12–7 DIAMONDS", true},
      {"td held", tdHeld, "SURVIVED", "ALL 5 ROUNDS CLEARED — BASES HELD!", true},
      {"td overrun", tdLost, "OVERRUN", "THE BASES HAVE FALLEN — OVERRUN", false},
      {"lights, no level", lightsNone, "THE DARK", "THE CLOCK WON — THE FIRST BOARD HELD", false},
      {"lights, one level", lightsOne, "THE DARK", "THE CLOCK WON — 1 LEVEL CLEARED", false},
      {"lights, two levels", lightsTwo, "THE DARK", "THE CLOCK WON — 2 LEVELS CLEARED", false},
      {"nuke", nuke, "Soap", "☢ NUKE — Soap ENDED THE MATCH", false},
  };
  // The case text is streamed into each expectation, so a failure names its row of the table.
  for (const auto& c : cases) {
    const MatchResult r = buildResult(c.in);
    EXPECT_EQ(r.title, c.title) << c.what;
    EXPECT_EQ(r.ruled, c.banner) << c.what;
    EXPECT_EQ(r.localWon, c.localWon) << c.what;
  }
}

TEST(MatchResult, RowsSquadsAndLines) {
  auto in = base("tdm", {true, "time", 0});
  in.localId = 0;
  // The local player is on team 1 here; Zed on team 2 has no squad name and is counted under
  // HOSTILES.
  in.rows = {row(0, "PLAYER", 1, 4, 2, false), row(1, "Ghost", 0, 4, 1), row(2, "Roach", 1, 7, 0),
             row(3, "Alpha", 0, 4, 1), row(9, "Zed", 2, 1, 3)};
  in.teamScore = {8, 11};
  // The expected durations fit 600 s minus timeLeft with the seconds truncated: 600.5 s reads
  // 10:00, and 600 − 516.4 = 83.6 s reads 01:23 below.
  in.timeLeft = -0.5;
  // The per-name casualty counts appear in brackets at the end of the second objective line.
  in.casualtiesBy = {{"Roach", 2}};
  KillRecord k;
  k.cause = "weapon";
  // Five records: three M1911, one SPAS-12 and LAVA as a hazard. The expected tally holds only the
  // weapon causes, most used first.
  for (const char* w : {"M1911", "SPAS-12", "M1911", "LAVA", "M1911"}) {
    k.weapon = w;
    k.cause = std::string(w) == "LAVA" ? "hazard" : "weapon";
    in.kills.push_back(k);
  }
  const MatchResult r = buildResult(in);
  // Kills first, then fewer deaths, then name.
  ASSERT_EQ(r.rows.size(), 5u);
  // Ghost, Alpha and PLAYER tie on 4 kills. Alpha and Ghost have 1 death each, so they go ahead of
  // PLAYER with 2, and Alpha precedes Ghost by name.
  EXPECT_EQ(r.rows[0].name, "Roach");
  EXPECT_EQ(r.rows[1].name, "Alpha");
  EXPECT_EQ(r.rows[2].name, "Ghost");
  EXPECT_EQ(r.rows[3].name, "PLAYER");
  // kd is kills over deaths to two places (4 / 2 = "2.00"); with no deaths it is the plain kill
  // count ("7" for Roach).
  EXPECT_EQ(r.rows[3].kd, "2.00");
  EXPECT_EQ(r.rows[0].kd, "7");
  EXPECT_TRUE(r.rows[3].isLocal);
  EXPECT_EQ(r.rows[3].kind, "PLAYER");
  EXPECT_EQ(r.rows[4].kind, "HOSTILE");
  // The local side is TEAM 1.
  ASSERT_EQ(r.squads.size(), 3u);
  // The local side is listed first and numbered TEAM 1 although it is squad index 1; the bots'
  // team 0 comes second.
  EXPECT_EQ(r.squads[0].label, "TEAM 1 · RAVENS — 11 KILLS");
  EXPECT_EQ(r.squads[1].label, "TEAM 2 · WOLVES — 8 KILLS");
  EXPECT_EQ(r.squads[2].label, "HOSTILES — 1 LEFT");
  EXPECT_EQ(r.objective, (std::vector<std::string>{"SCORE — WOLVES 8 · RAVENS 11",
                                                   "CIVILIAN CASUALTIES 2 — 1 TEAM POINT EACH (Roach 2)"}));
  EXPECT_EQ(r.duration, "10:00");
  EXPECT_EQ(r.mvp, "Roach");
  EXPECT_EQ(r.weapons, (std::vector<std::pair<std::string, int>>{{"M1911", 3}, {"SPAS-12", 1}}));
  EXPECT_EQ(r.log.size(), 5u);
  EXPECT_EQ(r.log.front().weapon, "M1911");
  EXPECT_FALSE(r.localWon) << "team 0 won; the local player is on team 1";

  // In free-for-all the single squad label sums every body's kills, 20 + 3 = 23.
  auto ffa = base("ffa", {true, "kills", std::nullopt});
  ffa.rows = {row(0, "PLAYER", 0, 20, 0, false), row(1, "Ghost", 0, 3, 9)};
  ffa.timeLeft = 600 - 83.6;
  const MatchResult f = buildResult(ffa);
  ASSERT_EQ(f.squads.size(), 1u);
  EXPECT_EQ(f.squads[0].label, "FREE-FOR-ALL — 23 KILLS");
  // When the MVP is the local player, the name carries "(YOU)".
  EXPECT_EQ(f.mvp, "PLAYER (YOU)");
  EXPECT_EQ(f.duration, "01:23");
  EXPECT_TRUE(f.ffa);
}

}  // namespace
}  // namespace cf
