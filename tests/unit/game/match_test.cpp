/*
 * Drives a whole Match, built on the test arena, through fixed steps and checks its clock, its end
 * state, its spawn points and its win check. arenaMatch and botMatch move a fresh arena world into
 * each Match with the chosen rules and bot count. The tests then step at 1/60 s, change player
 * stats through playerById or players, and read summary, result, takeBanners and the clock
 * accessors. Once endMatch or the win check has ended a match, later steps change neither the step
 * count, the clock nor the verdict.
 */
#include "game/match.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "render/camera_rig.hpp"
#include "world/blocks.hpp"
#include "world/test_arena.hpp"

namespace cf {
namespace {

// Each call builds its own arena because the world is moved into the Match.
std::unique_ptr<Match> arenaMatch(const std::string& rules = "ffa") {
  TestArena arena = makeTestArena();
  MatchOptions opts;
  opts.rules = rules;
  return std::make_unique<Match>(opts, std::move(arena.world), arena.spawnCells, arena.startYaw);
}

TEST(Match, NothingAdvancesAfterTheEnd) {
  auto m = arenaMatch();
  for (int i = 0; i < 60; ++i) m->fixedUpdate(1.0 / 60);
  m->endMatch({true, "time", std::nullopt});
  // The second call carries another reason and a winning team, but the summary still reads "time"
  // with no winner: only the first end is kept.
  m->endMatch({true, "kills", 1});  // the end is set once
  const MatchSummary atEnd = m->summary();
  for (int i = 0; i < 60; ++i) m->fixedUpdate(1.0 / 60);
  const MatchSummary later = m->summary();
  EXPECT_TRUE(later.over);
  EXPECT_EQ(later.reason, "time");
  EXPECT_EQ(later.winnerTeam, std::nullopt);
  // Only the 60 steps before the end are counted; the 60 after it are not.
  EXPECT_EQ(later.steps, 60u);
  EXPECT_EQ(later.clockT, atEnd.clockT);
  EXPECT_EQ(later.timeLeft, atEnd.timeLeft);
}

TEST(Match, MatchClockRunsExceptInUntimedModes) {
  const struct {
    const char* rules;
    bool runs;
  } cases[] = {{"ffa", true}, {"tdm", true}, {"td", false}, {"lights", false}, {"payload", false}, {"snd", false}};
  for (const auto& c : cases) {
    auto m = arenaMatch(c.rules);
    for (int i = 0; i < 120; ++i) m->fixedUpdate(1.0 / 60);
    EXPECT_NEAR(m->clockT(), 2, 1e-9) << c.rules;
    EXPECT_NEAR(m->timeLeft(), c.runs ? 598 : 600, 1e-9) << c.rules;
  }
}

TEST(Match, BadStepLengthsAreIgnored) {
  auto m = arenaMatch();
  // NaN, infinite, negative and zero step lengths are each dropped without counting a step or
  // moving the clock.
  for (double dt : {static_cast<double>(NAN), static_cast<double>(INFINITY), -1.0, 0.0}) m->fixedUpdate(dt);
  EXPECT_EQ(m->steps(), 0u);
  EXPECT_EQ(m->clockT(), 0);
}

TEST(Match, SpawnPointsStandAboveTheirCells) {
  auto m = arenaMatch();
  ASSERT_FALSE(m->spawnPoints().empty());
  const glm::dvec3 first = m->spawnPoints().front();
  EXPECT_EQ(m->fallbackStart(), first);
  // Feet one above the standing cell, in the middle of the column, with two free cells above.
  EXPECT_EQ(first.x - std::floor(first.x), 0.5);
  EXPECT_TRUE(isFilledBlock(m->world().getBlock(static_cast<int>(first.x), static_cast<int>(first.y) - 1,
                                                  static_cast<int>(first.z))));
  EXPECT_EQ(m->world().getBlock(static_cast<int>(first.x), static_cast<int>(first.y), static_cast<int>(first.z)), AIR);
  // The first spawn faces 20 m or more of open floor: a ray at eye height meets nothing.
  const glm::dvec3 eye = first + glm::dvec3(0, 1.62, 0);
  EXPECT_FALSE(m->world().raycast(eye, lookDirection(m->startYaw(), 0), 20).has_value());
}

TEST(Match, WithoutSpawnPointsBodiesStartOnAStandingSpotAtTheCentre) {
  TestArena arena = makeTestArena();
  // Without spawn cells, fallbackStart must still find a spot where safeStand holds, within 8 m of
  // (32.5, 32.5).
  Match m(MatchOptions{}, std::move(arena.world), {}, 0);
  const glm::dvec3 p = m.fallbackStart();
  EXPECT_TRUE(m.world().safeStand(p.x, p.z));
  EXPECT_NEAR(p.x, 32.5, 8);
  EXPECT_NEAR(p.z, 32.5, 8);
}

std::unique_ptr<Match> botMatch(const std::string& rules, int bots) {
  TestArena arena = makeTestArena();
  MatchOptions opts;
  opts.rules = rules;
  opts.botCount = bots;
  return std::make_unique<Match>(opts, std::move(arena.world), arena.spawnCells, arena.startYaw);
}

TEST(Match, EndsItselfOnTheWinCheckOnce) {
  // Free-for-all: the body reaching the kill target wins; hostiles' kills do not count.
  auto ffa = botMatch("ffa", 3);
  // Player 3 goes to team 2, the hostile side, so its 25 kills do not end the match; player 2's 20
  // kills on the next step do.
  ffa->playerById(3)->team = 2;
  ffa->playerById(3)->stats.kills = 25;
  ffa->fixedUpdate(1.0 / 60);
  EXPECT_FALSE(ffa->isOver());
  ffa->playerById(2)->stats.kills = 20;
  ffa->fixedUpdate(1.0 / 60);
  ASSERT_TRUE(ffa->isOver());
  EXPECT_EQ(ffa->summary().reason, "kills");
  EXPECT_EQ(ffa->summary().winner, ffa->playerById(2)->name);
  // takeBanners drains the queued banners: the win banner is there once, and the later call below
  // returns nothing.
  const auto banners = ffa->takeBanners();
  EXPECT_EQ(std::count(banners.begin(), banners.end(), ffa->playerById(2)->name + " WINS THE MATCH"), 1);
  ffa->playerById(1)->stats.kills = 40;  // too late: the verdict stands and nothing is counted again
  ffa->fixedUpdate(1.0 / 60);
  EXPECT_EQ(ffa->summary().winner, ffa->playerById(2)->name);
  EXPECT_TRUE(ffa->takeBanners().empty());
  // The step after the end is not counted, so only two steps are counted in all.
  EXPECT_EQ(ffa->steps(), 2u);

  // Team deathmatch: both sides at the target in one step is team 0's win.
  auto tdm = botMatch("tdm", 3);
  // The local player is on team 0, the side that takes the simultaneous finish, so the result
  // reports a local win.
  for (const auto& p : tdm->players()) p->stats.kills = p->team == 0 ? 15 : 30;
  tdm->fixedUpdate(1.0 / 60);
  ASSERT_TRUE(tdm->isOver());
  EXPECT_EQ(tdm->summary().reason, "kills");
  EXPECT_EQ(tdm->summary().winnerTeam, 0);
  EXPECT_EQ(tdm->summary().winner, tdm->squads().names[0]);
  EXPECT_TRUE(tdm->result()->localWon);
}

TEST(Match, FreeForAllOnTimeGoesToTheFirstOfTheTopKillers) {
  auto m = botMatch("ffa", 3);
  m->playerById(2)->stats.kills = 9;
  m->playerById(3)->stats.kills = 9;
  int steps = 0;
  // The loop is capped just past 601 s of steps, so a match that never ends fails the assert
  // instead of hanging.
  while (!m->isOver() && steps < 601 * 60) {
    m->fixedUpdate(1.0 / 60);
    ++steps;
  }
  ASSERT_TRUE(m->isOver());
  EXPECT_EQ(m->summary().reason, "time");
  EXPECT_EQ(m->summary().winnerTeam, std::nullopt);
  // Bots 2 and 3 share the top with 9 kills; the title goes to player 2, the first of them.
  EXPECT_EQ(m->result()->title, m->playerById(2)->name);
  EXPECT_EQ(m->result()->duration, "10:00");
  // The clock stops within one step of the 600 s limit.
  EXPECT_NEAR(m->clockT(), 600, 1.0 / 60 + 1e-9);
}

}  // namespace
}  // namespace cf
