#include "ai/perception.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "unit/world/test_map.hpp"

namespace cf {
namespace {

SeenBody enemyAt(int id, double x, double z, double yaw = 0) {
  SeenBody b;
  b.id = id;
  b.team = 1;
  b.enemy = true;
  b.feet = {x, 4, z};
  b.eye = {x, 5.62, z};
  b.yaw = yaw;
  b.health = 100;
  return b;
}

// A bot at (20.5, 4, 40.5) facing north (−z) on open ground, with a wall across x 24..34 at z 30.
struct Field {
  World world = test::TestMap(64, 12, 64).ground(3).fill({24, 4, 30}, {34, 8, 30}, BRICK).open();
  glm::dvec3 feet{20.5, 4, 40.5};
  glm::dvec3 eye{20.5, 5.62, 40.5};
};

TEST(Perception, SightRangeConeCoverAndKind) {
  Field f;
  const struct {
    const char* name;
    SeenBody body;
    bool seen;
  } cases[] = {
      {"ahead", enemyAt(1, 20.5, 20.5), true},
      {"to the side", enemyAt(1, 40.5, 40.5), true},
      {"behind", enemyAt(1, 20.5, 60.5), false},
      {"behind the wall", enemyAt(1, 32.5, 20.5), false},
      {"too far", enemyAt(1, 20.5, -60), false},
      [] {
        SeenBody b = enemyAt(1, 20.5, 20.5);
        b.enemy = false;
        return decltype(cases[0]){"a team-mate", b, false};
      }(),
      [] {
        SeenBody b = enemyAt(1, 20.5, 20.5);
        b.alive = false;
        return decltype(cases[0]){"dead", b, false};
      }(),
  };
  for (const auto& c : cases) EXPECT_EQ(canSee(f.world, f.eye, 0, c.body), c.seen) << c.name;
}

TEST(Perception, ScoresFavourCloseWoundedAndThreateningEnemies) {
  const glm::dvec3 bot{0, 4, 0};
  SeenBody near = enemyAt(1, 0, -10, 3.14159);  // 10 m north, facing the bot (south)
  EXPECT_NEAR(targetScore(bot, "hunt", near, false, false), 120 - 16 + 12, 1e-9);
  near.health = 50;
  EXPECT_NEAR(targetScore(bot, "hunt", near, false, true), 120 - 16 + 15 + 12 + 15, 1e-9);
  EXPECT_NEAR(targetScore(bot, "assault", enemyAt(2, 0, -10), false, false), 120 - 16 + 0.8 * 15, 1e-9);
  EXPECT_NEAR(targetScore(bot, "support", enemyAt(2, 0, -10), true, false), 120 - 16 + 80, 1e-9);
  SeenBody grudge = enemyAt(3, 0, -10);
  grudge.grudges = 2;
  EXPECT_NEAR(targetScore(bot, "hunt", grudge, false, false), 120 - 16 - 24, 1e-9);
}

TEST(Perception, AThreatToAWoundedMateInFrontOfTheEnemy) {
  const glm::dvec3 bot{0, 4, 0};
  SeenBody enemy = enemyAt(1, 0, -20, 0);  // facing north
  SeenBody mate;
  mate.alive = true;
  mate.maxHealth = 100;
  mate.health = 70;
  mate.feet = {0, 4, -30};  // 10 m in front of the enemy
  EXPECT_TRUE(threatensAlly(bot, enemy, std::vector<SeenBody>{mate}));
  mate.health = 80;  // not wounded enough
  EXPECT_FALSE(threatensAlly(bot, enemy, std::vector<SeenBody>{mate}));
  mate.health = 70;
  mate.feet = {0, 4, -10};  // behind the enemy
  EXPECT_FALSE(threatensAlly(bot, enemy, std::vector<SeenBody>{mate}));
}

TEST(Perception, PickTargetTakesTheBestVisibleAndKeepsTheCurrentOnATie) {
  Field f;
  const std::vector<SeenBody> others = {enemyAt(1, 20.5, 20.5), enemyAt(2, 40.5, 40.5), enemyAt(3, 32.5, 20.5)};
  // The two visible ones stand 20 m away each: equal scores, the first listed wins.
  EXPECT_EQ(pickTarget(f.world, f.eye, f.feet, 0, "hunt", 0, others, std::nullopt), 1);
  // The hidden one is never picked, even as the current target.
  EXPECT_EQ(pickTarget(f.world, f.eye, f.feet, 0, "hunt", 0, std::vector<SeenBody>{others[2]}, 3), std::nullopt);
  // Equal bodies: the current one keeps its +15.
  EXPECT_EQ(pickTarget(f.world, f.eye, f.feet, 0, "hunt", 0, others, 2), 2);
}

// In free-for-all everyone is team 0 and an enemy; a wounded body in front of an enemy still
// counts as a mate it threatens, so that enemy wins over a nearer one.
TEST(Perception, FreeForAllThreatsToWoundedBodiesCount) {
  Field f;
  SeenBody near = enemyAt(1, 20.5, 30.5, 3.14);     // 10 m ahead, facing the bot
  SeenBody threat = enemyAt(2, 14.5, 26.5, 0);      // 15 m, facing north, away from the bot
  SeenBody wounded = enemyAt(3, 14.5, 16.5, 3.14);  // 10 m in front of it, hurt
  wounded.health = 50;
  for (SeenBody* b : {&near, &threat, &wounded}) b->team = 0;
  const std::vector<SeenBody> all{near, threat, wounded};
  EXPECT_EQ(pickTarget(f.world, f.eye, f.feet, 0, "support", 0, all, std::nullopt), 2);
}

}  // namespace
}  // namespace cf
