// Whole bots in small matches: getting out of holes and over steps, digging through, keeping
// away from where bodies died, walking round new walls, and the gunnery of each grade.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "ai/bot.hpp"
#include "ai/bot_crew.hpp"
#include "config/bots.hpp"
#include "config/weapons.hpp"
#include "game/match.hpp"
#include "../world/test_map.hpp"

namespace cf {
namespace {

constexpr double kStep = 1.0 / 60;

double flat(const glm::dvec3& a, const glm::dvec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// One bot walking to a fixed point (given to it as the mode's objective) while the local player
// watches from above.
struct WalkFixture {
  std::unique_ptr<Match> match;
  Bot* bot = nullptr;
  glm::dvec3 goal;

  WalkFixture(World world, CellPos start, glm::dvec3 goalFeet) : goal(goalFeet) {
    const BlockEdit cell{start.x, start.y, start.z, STONE};
    match = std::make_unique<Match>(
        MatchOptions{.rules = "ffa", .spectate = true, .seed = "walk", .world = "test", .botCount = 1}, std::move(world),
        std::vector<BlockEdit>{cell, cell});
    BotHooks hooks;
    hooks.objective = [this](const Player&, std::string_view) { return std::optional<glm::dvec3>(goal); };
    auto brain = std::make_unique<Bot>(1, "hardened", std::move(hooks));
    brain->setMode("ffa", false);
    bot = brain.get();
    match->addBrain(std::move(brain));
  }
  Player& body() { return *match->playerById(1); }
  // Steps until `done` holds or the seconds run out; whether it held.
  bool runUntil(double seconds, const std::function<bool()>& done, const std::function<void()>& each = {}) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      match->fixedUpdate(kStep);
      if (each) each();
      if (done()) return true;
    }
    return false;
  }
  bool reached(double within = 2) { return flat(body().body.pos, goal) < within && body().body.pos.y > goal.y - 0.5; }
};

TEST(BotWalk, GetsOutOfAPitThreeDeep) {
  // A 3 × 3 hole three cells deep in flat ground; the goal lies 11 m off on the ground.
  WalkFixture f(test::TestMap(32, 14, 32).ground(3).fill({14, 1, 14}, {16, 3, 16}, AIR).open(), {15, 0, 15},
                {15.5, 4, 26.5});
  ASSERT_LT(f.body().body.pos.y, 1.5);
  EXPECT_TRUE(f.runUntil(60, [&] { return f.reached(); })) << "stuck at y " << f.body().body.pos.y;
  EXPECT_GT(f.bot->tally().cellsDug, 0) << "a pit this deep is climbed by digging steps";
}

TEST(BotWalk, ClimbsAOneBlockStep) {
  WalkFixture f(test::TestMap(32, 14, 32).ground(3).fill({0, 4, 20}, {31, 4, 31}, STONE).open(), {15, 3, 10},
                {15.5, 5, 26.5});
  EXPECT_TRUE(f.runUntil(20, [&] { return f.reached(); }));
  EXPECT_EQ(f.bot->tally().cellsDug, 0) << "a step is jumped, not dug";
}

TEST(BotWalk, DigsThroughAWallWithNoWayRound) {
  // Two cells thick, from the ground to the top of the map, side to side.
  WalkFixture f(test::TestMap(32, 12, 32).ground(3).fill({0, 4, 16}, {31, 11, 17}, STONE).open(), {15, 3, 8},
                {15.5, 4, 26.5});
  EXPECT_TRUE(f.runUntil(90, [&] { return f.reached(); }));
  EXPECT_GE(f.bot->tally().cellsDug, 2);
}

TEST(BotWalk, KeepsAwayFromWhereABodyDied) {
  // A lava cell on the straight way to the goal, where a body died.
  WalkFixture f(test::TestMap(32, 12, 40).ground(3).put(15, 3, 20, LAVA).open(), {15, 3, 8}, {15.5, 4, 32.5});
  f.bot->noteDeath(f.match->world(), {15.5, 4, 20.5});
  ASSERT_TRUE(f.bot->nav().fatalAt(15, 4, 20));
  bool entered = false;
  const bool reached = f.runUntil(40, [&] { return f.reached(); }, [&] {
    const glm::dvec3 p = f.body().body.pos;
    entered |= std::abs(std::floor(p.x) - 15) <= 1 && std::abs(std::floor(p.z) - 20) <= 1;
  });
  EXPECT_TRUE(reached);
  EXPECT_FALSE(entered) << "walked over the written-off cells";
  EXPECT_TRUE(f.bot->nav().fatalAt(15, 4, 20)) << "deaths outlive the walk";
}

TEST(BotWalk, AnEnvironmentalDeathIsWrittenIntoEveryBrain) {
  auto match = std::make_unique<Match>(MatchOptions{.rules = "ffa", .seed = "marks", .world = "test", .botCount = 2},
                                       test::TestMap(24, 10, 24).ground(3).open(),
                                       std::vector<BlockEdit>{{6, 3, 6, STONE}, {18, 3, 18, STONE}, {18, 3, 6, STONE}});
  manBots(*match);
  ASSERT_EQ(match->brains().size(), 2u);
  match->local().envHurt(1000, EnvCause::lava);
  match->fixedUpdate(kStep);
  for (const auto& b : match->brains()) {
    const auto& bot = dynamic_cast<const Bot&>(*b);
    EXPECT_TRUE(const_cast<Bot&>(bot).nav().fatalAt(6, 4, 6)) << "bot " << b->bodyId();
  }
}

TEST(BotWalk, AWallBuiltAcrossItsRouteIsWalkedRound) {
  WalkFixture f(test::TestMap(32, 12, 40).ground(3).open(), {15, 3, 6}, {15.5, 4, 34.5});
  // A remembered failure at a cell an edit then changes is forgotten.
  f.bot->nav().record(NavKind::Blocked, 4, 4, 4, 0.5);
  ASSERT_TRUE(f.match->edits().commitEdit(4, 4, 4, STONE));
  EXPECT_FALSE(f.bot->nav().note(4, 4, 4).has_value());

  ASSERT_TRUE(f.runUntil(3, [&] { return f.body().body.pos.z > 10; }));
  // A wall three high across the map on the way, open only at x = 20 and 21.
  for (int x = 0; x < 32; ++x) {
    if (x == 20 || x == 21) continue;
    for (int y = 4; y <= 6; ++y) ASSERT_TRUE(f.match->edits().commitEdit(x, y, 20, STONE));
  }
  EXPECT_TRUE(f.runUntil(40, [&] { return f.reached(); }));
  EXPECT_EQ(f.bot->tally().cellsDug, 0) << "the gap was found, not dug";
}

// Two bots on open ground facing each other across `distance` metres, both too tough to die.
struct Duel {
  std::unique_ptr<Match> match;
  explicit Duel(std::string_view grade, double distance = 30) {
    const int z1 = 10, z2 = z1 + static_cast<int>(distance);
    match = std::make_unique<Match>(
        MatchOptions{.rules = "ffa", .spectate = true, .seed = "duel", .world = "test",
                     .botDifficulty = std::string(grade), .botCount = 2},
        test::TestMap(40, 12, z2 + 12).ground(3).open(),
        std::vector<BlockEdit>{{20, 3, 4, STONE}, {20, 3, z1, STONE}, {20, 3, z2, STONE}});
    manBots(*match);
    for (const int id : {1, 2}) {
      Player& p = *match->playerById(id);
      p.maxHealth = p.health = 1e7;
      p.yaw = id == 1 ? 3.141592653589793 : 0;  // facing each other
    }
  }
  // Hits taken by both over the bullets and pellets both fired. Pinned, the bodies stay where
  // they started (their brains still try to move them).
  double hitRate(double seconds, bool pinned = false) {
    const glm::dvec3 at1 = match->playerById(1)->body.pos, at2 = match->playerById(2)->body.pos;
    double pellets = 0;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      match->fixedUpdate(kStep);
      if (pinned) {
        match->playerById(1)->setDown(at1);
        match->playerById(2)->setDown(at2);
        for (const int id : {1, 2}) {
          if (match->playerById(id)->weapons.reserve() <= 0) match->playerById(id)->weapons.fillAmmo();
        }
      }
      for (const ShotTrace& s : match->takeShots()) {
        if (const WeaponRow* row = findWeapon(s.kind)) pellets += row->pellets;
      }
    }
    double hits = 0;
    for (const int id : {1, 2}) hits += match->playerById(id)->damageStamp;
    std::printf("  %.0f hits of %.0f\n", hits, pellets);
    return pellets > 0 ? hits / pellets : 0;
  }
};

TEST(BotGunnery, HitRateRisesWithTheGrade) {
  double previous = -1;
  for (const BotDifficulty& grade : kBotDifficultyRows) {
    // Just beyond 30 m, where every grade takes the long gun.
    Duel duel(grade.name, 31);
    const double rate = duel.hitRate(120, true);
    std::printf("duel at 31 m, %s: hit rate %.3f\n", std::string(grade.name).c_str(), rate);
    EXPECT_GT(rate, previous) << grade.name;
    previous = rate;
  }
}

TEST(BotGunnery, EngagesAfterItsReactionTimeAndLosesATargetThatHides) {
  for (const BotDifficulty& grade : kBotDifficultyRows) {
    // A wall between the two bots 12 m apart that is opened and closed again.
    Duel duel(grade.name, 12);
    auto& edits = duel.match->edits();
    for (int x = 16; x <= 24; ++x)
      for (int y = 4; y <= 7; ++y) ASSERT_TRUE(edits.commitEdit(x, y, 16, STONE));
    for (int i = 0; i < 30; ++i) duel.match->fixedUpdate(kStep);
    const auto& bot = dynamic_cast<const Bot&>(*duel.match->brains().front());
    ASSERT_FALSE(bot.currentTarget()) << grade.name;
    for (int x = 16; x <= 24; ++x)
      for (int y = 4; y <= 7; ++y) ASSERT_TRUE(edits.commitEdit(x, y, 16, AIR));
    int steps = 0;
    while (!bot.engaged() && steps < 120) {
      duel.match->fixedUpdate(kStep);
      ++steps;
    }
    // The step that first sees the target starts the clock; the first whole step at or past the
    // reaction time engages.
    EXPECT_GE((steps - 1) * kStep, grade.reactionMs / 1000 - 1e-9) << grade.name;
    EXPECT_LT((steps - 1) * kStep, grade.reactionMs / 1000 + kStep) << grade.name;
    ASSERT_TRUE(bot.currentTarget()) << grade.name;
    const glm::dvec3 seenAt = duel.match->playerById(*bot.currentTarget())->body.pos;
    for (int x = 0; x < 40; ++x)
      for (int y = 4; y <= 11; ++y) edits.commitEdit(x, y, 16, STONE);
    duel.match->fixedUpdate(kStep);
    EXPECT_FALSE(bot.currentTarget()) << grade.name << ": the target is dropped the step it hides";
    ASSERT_TRUE(bot.goal()) << grade.name;
    EXPECT_LT(flat(*bot.goal(), seenAt), 0.6) << grade.name << ": it goes to where it last saw the target";
  }
}

}  // namespace
}  // namespace cf
