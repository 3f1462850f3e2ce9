/*
 * Unit tests for end-of-match decisions: checkWin over a WinInput, the capture distance rule, the
 * mode classification helpers and the scoreboard titles. Each checkWin case starts from a default
 * WinInput with only the mode and a few fields set. Every case therefore also relies on the
 * defaults leaving a match running and all scores level. For example, "ffa short of it" only ends
 * if the default clock has not run out.
 */
#include "game/win_check.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace cf {
namespace {

TEST(WinCheck, FirstRuleOfTheModeDecides) {
  // Builds a WinInput for a mode and lets the lambda set only the fields the case is about.
  const auto with = [](std::string_view mode, auto&& set) {
    WinInput in;
    in.mode = mode;
    set(in);
    return in;
  };
  // Within a mode the first rule that fires gives the reason. When the clock runs out, the winner
  // falls through the mode's tie-breakers in order, and there is no winner when all of them are
  // level. In ctf, flags decide and then team score; in bb, bank decides and then team score. In
  // hardpoint and domination only their own points count, so a team score of {5, 0} still ends
  // level.
  const struct {
    const char* what;
    WinInput in;
    bool over;
    const char* reason;
    std::optional<int> winner;
  } cases[] = {
      {"ffa at the kill target", with("ffa", [](WinInput& i) { i.topKills = 20; }), true, "kills", std::nullopt},
      {"ffa short of it", with("ffa", [](WinInput& i) { i.topKills = 19; }), false, "", std::nullopt},
      {"ffa out of time", with("ffa", [](WinInput& i) { i.timeLeft = 0; }), true, "time", std::nullopt},
      {"tdm both at 30: team 0 first", with("tdm", [](WinInput& i) { i.teamScore = {30, 30}; }), true, "kills", 0},
      {"tdm team 1 at 30", with("tdm", [](WinInput& i) { i.teamScore = {29, 30}; }), true, "kills", 1},
      {"tdm time, team 1 ahead", with("tdm", [](WinInput& i) { i.teamScore = {3, 9}; i.timeLeft = -0.01; }), true, "time", 1},
      {"tdm time, level", with("tdm", [](WinInput& i) { i.teamScore = {9, 9}; i.timeLeft = 0; }), true, "time", std::nullopt},
      {"tdm top kills do not count", with("tdm", [](WinInput& i) { i.topKills = 40; }), false, "", std::nullopt},
      {"ctf three flags", with("ctf", [](WinInput& i) { i.flags = {1, 3}; }), true, "flags", 1},
      {"ctf time, flags level, team score decides",
       with("ctf", [](WinInput& i) { i.flags = {1, 1}; i.teamScore = {14, 9}; i.timeLeft = 0; }), true, "time", 0},
      {"ctf time, more flags", with("ctf", [](WinInput& i) { i.flags = {0, 2}; i.teamScore = {14, 9}; i.timeLeft = 0; }),
       true, "time", 1},
      {"ctf time, all level", with("ctf", [](WinInput& i) { i.timeLeft = 0; }), true, "time", std::nullopt},
      {"ctf kills do not end it", with("ctf", [](WinInput& i) { i.teamScore = {50, 0}; }), false, "", std::nullopt},
      {"bb bank 100", with("bb", [](WinInput& i) { i.bank = {100, 20}; }), true, "bank", 0},
      {"bb time, more diamonds", with("bb", [](WinInput& i) { i.bank = {10, 20}; i.teamScore = {9, 1}; i.timeLeft = 0; }),
       true, "time", 1},
      {"bb time, bank level", with("bb", [](WinInput& i) { i.bank = {5, 5}; i.teamScore = {9, 1}; i.timeLeft = 0; }),
       true, "time", 0},
      {"hardpoint 250", with("hardpoint", [](WinInput& i) { i.hardpoint = {250, 250}; }), true, "points", 0},
      {"hardpoint time, level", with("hardpoint", [](WinInput& i) { i.teamScore = {5, 0}; i.timeLeft = 0; }), true,
       "time", std::nullopt},
      {"domination 200", with("domination", [](WinInput& i) { i.domination = {0, 200}; }), true, "points", 1},
      {"domination time", with("domination", [](WinInput& i) { i.domination = {30, 20}; i.timeLeft = 0; }), true,
       "time", 0},
      {"td, no bases on the map", with("td", [](WinInput&) {}), false, "", std::nullopt},
      {"td, every base down", with("td", [](WinInput& i) { i.standingBases = 0; }), true, "bases", 2},
      {"td, siege done with hostiles alive", with("td", [](WinInput& i) { i.standingBases = 2; i.siegeDone = true; i.liveHostiles = 1; }),
       false, "", std::nullopt},
      {"td, siege cleared", with("td", [](WinInput& i) { i.standingBases = 2; i.siegeDone = true; }), true, "cleared", 0},
      {"td ignores the clock", with("td", [](WinInput& i) { i.timeLeft = -5; }), false, "", std::nullopt},
      {"lights board over", with("lights", [](WinInput& i) { i.lightsOver = true; }), true, "time", std::nullopt},
      {"lights clock", with("lights", [](WinInput& i) { i.timeLeft = 0; }), true, "time", std::nullopt},
      {"a retired mode plays ffa", with("snd", [](WinInput& i) { i.topKills = 20; }), true, "kills", std::nullopt},
  };
  for (const auto& c : cases) {
    // The reason is compared as text and is empty while the match goes on. winnerTeam stays empty
    // in free-for-all, in lights and on a level timeout.
    const WinResult r = checkWin(c.in);
    EXPECT_EQ(r.over, c.over) << c.what;
    EXPECT_EQ(r.reason, c.reason) << c.what;
    EXPECT_EQ(r.winnerTeam, c.winner) << c.what;
  }
}

// A capture scores only within 3.4 inclusive: 3.4 scores, and 3.41 does not even with the own flag
// home. When require is set, the own flag must also be home. A NaN distance must never score.
TEST(WinCheck, CaptureRule) {
  const struct {
    double distance;
    bool ownHome;
    bool require;
    bool scores;
  } cases[] = {
      {3.4, false, false, true},  // at the radius, own flag away: the shipped rule scores
      {3.41, true, false, false},
      {1, false, true, false},    // the stricter rule wants the own flag home
      {1, true, true, true},
      {std::numeric_limits<double>::quiet_NaN(), true, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(canCapture(c.distance, c.ownHome, c.require), c.scores) << c.distance << c.ownHome << c.require;
  // With the flag off, matches use the looser rule, as in the first row.
  EXPECT_FALSE(kCtf.requireOwnFlagHome) << "shipped off";
}

// The classes overlap: td and lights are both untimed and co-op, while payload and snd are both
// objective and untimed.
TEST(WinCheck, ModeClassesAndTitles) {
  for (const char* m : {"hardpoint", "domination", "payload", "snd", "breaker"}) EXPECT_TRUE(isObjectiveMode(m)) << m;
  for (const char* m : {"ffa", "tdm", "ctf", "bb", "td", "lights"}) EXPECT_FALSE(isObjectiveMode(m)) << m;
  for (const char* m : {"td", "lights", "payload", "snd"}) EXPECT_TRUE(isUntimedMode(m)) << m;
  for (const char* m : {"ffa", "tdm", "ctf", "bb", "hardpoint", "domination", "breaker"}) EXPECT_FALSE(isUntimedMode(m)) << m;
  for (const char* m : {"td", "lights"}) EXPECT_TRUE(isCoopMode(m)) << m;
  for (const char* m : {"ffa", "tdm", "ctf"}) EXPECT_FALSE(isCoopMode(m)) << m;

  // bb has no title of its own and shows the free-for-all one.
  const struct {
    const char* mode;
    const char* title;
  } titles[] = {
      {"tdm", "TEAM DEATHMATCH — FIRST TO 30 KILLS"},
      {"ctf", "CAPTURE THE FLAG — FIRST TO 3 CAPTURES"},
      {"td", "TOWER DEFENSE — 5 ROUNDS · HOLD THE BASES"},
      {"lights", "LIGHTS OFF — TURN EVERY LIGHT OFF"},
      {"ffa", "FREE-FOR-ALL — FIRST TO 20 KILLS"},
      {"bb", "FREE-FOR-ALL — FIRST TO 20 KILLS"},
  };
  for (const auto& t : titles) EXPECT_EQ(scoreboardTitle(t.mode), t.title) << t.mode;
}

}  // namespace
}  // namespace cf
