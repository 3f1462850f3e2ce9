/*
 * Checks the count-down a late joiner watches before entering a match: the panel texts, how often
 * a slot is asked for, how a full room pauses the asking, and the whole path through Match from
 * spectating to deployed and to the end of the spawn panel.
 */
#include "game/deploy.hpp"

#include "game/match.hpp"
#include "unit/world/test_map.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

constexpr double kStep = 1.0 / 60;

// The first tick shows 7 s to go and the seat counts; running past the 7 s count-down plus 3.1 s
// gives three asks. answered() ends the asking.
TEST(Deploy, CountsDownThenAsksEveryOneAndAHalfSeconds) {
  DeployState d;
  const RoomSeats seats{3, 8, 5};
  EXPECT_EQ(d.tick(kStep, seats).panel, (DeployPanel{"DEPLOYING IN 7", "joining the fight \u00b7 3/8 PLAYERS"}));
  int asks = 0;
  double t = kStep;
  DeployState::Tick last;
  for (; t < 7 + 3.1; t += kStep) {
    last = d.tick(kStep, seats);
    asks += last.ask;
  }
  EXPECT_EQ(last.panel, (DeployPanel{"DEPLOYING\u2026", "3/8 PLAYERS"}));
  EXPECT_EQ(asks, 3);  // at once, then 1.5 s and 3 s later
  d.answered();
  EXPECT_FALSE(d.asking());
}

// Once asking, a tick with no free seat drops the ask and shows the waiting panel; the next tick
// with a seat free asks again at once.
TEST(Deploy, AFullRoomDropsTheAskAndWaits) {
  DeployState d;
  for (int i = 0; i < 7 * 60 + 2; ++i) d.tick(kStep, {8, 8, 1});
  EXPECT_TRUE(d.asking());
  const auto full = d.tick(kStep, {8, 8, 0});
  EXPECT_FALSE(full.ask);
  EXPECT_FALSE(d.asking());
  EXPECT_EQ(full.panel, (DeployPanel{"MATCH FULL \u2014 WAITING FOR A SLOT", "8/8 PLAYERS \u00b7 you deploy the moment one opens"}));
  EXPECT_TRUE(d.tick(kStep, {7, 8, 1}).ask);  // a slot opened: ask at once
  EXPECT_EQ(watchingBanner(), "WATCHING \u2014 YOU DEPLOY IN 7s");
}

TEST(Deploy, ALateJoinerWatchesThenDeploysHeldAtItsSpawn) {
  // A spectating match with one stone edit at 10, 3, 10: after 7 s of fixed updates one deploy
  // request is waiting, and a yes answer puts the body at x 10.5 with a spawn panel that is gone
  // within 140 more steps.
  Match match(MatchOptions{.spectate = true, .seed = "s", .world = "test"}, test::TestMap(32, 48, 32).ground(3).open(),
              std::vector<BlockEdit>{{10, 3, 10, STONE}});
  ASSERT_TRUE(match.spectating());
  EXPECT_EQ(match.local().body.pos.y, 34);  // max(34, centre surface + 10)
  EXPECT_EQ(match.takeBanners(), std::vector<std::string>{"WATCHING \u2014 YOU DEPLOY IN 7s"});
  match.setRoomSeats({2, 8, 6});
  for (int i = 0; i < 7 * 60 + 1; ++i) match.fixedUpdate(kStep);
  EXPECT_EQ(match.takeDeployRequests(), 1);
  match.deployAnswer(true);
  EXPECT_FALSE(match.spectating());
  EXPECT_EQ(match.local().body.pos.x, 10.5);
  EXPECT_EQ(match.takeBanners(), std::vector<std::string>{"DEPLOYED \u2014 GOOD HUNTING"});
  match.fixedUpdate(kStep);
  EXPECT_EQ(match.deployPanel(), (DeployPanel{"SPAWNING", "WEAPONS HOT IN 3s"}));
  for (int i = 0; i < 140; ++i) match.fixedUpdate(kStep);
  EXPECT_FALSE(match.deployPanel().has_value());
}

}  // namespace
}  // namespace cf
