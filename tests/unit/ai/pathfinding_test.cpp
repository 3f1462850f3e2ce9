#include "ai/pathfinding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "unit/world/test_map.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

double horizontal(const glm::dvec3& a, const glm::dvec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Follows route steps from `from` toward `goal` as a walker would, checking each is one move.
// Returns where it ends: within arrive of the goal, or where no step was found.
glm::dvec3 walkRoute(const World& world, NavMemory& memory, glm::dvec3 from, const glm::dvec3& goal) {
  for (int i = 0; i < 60; ++i) {
    const auto step = findRouteStep(world, memory, from, goal);
    if (!step) break;
    EXPECT_LE(std::abs(step->cx - static_cast<int>(std::floor(from.x))), 1);
    EXPECT_LE(std::abs(step->cz - static_cast<int>(std::floor(from.z))), 1);
    EXPECT_LE(std::abs(step->cy - static_cast<int>(std::floor(from.y))), 1);
    EXPECT_EQ(step->jump, step->cy > static_cast<int>(std::floor(from.y)));
    // The body lands on whatever is under the step's cell.
    int y = step->cy;
    while (y > 0 && !isSolidBlock(world.getBlock(step->cx, y - 1, step->cz))) --y;
    from = {step->tx, static_cast<double>(y), step->tz};
  }
  return from;
}

TEST(StandHeight, FindsTheFeetCellNearTheAskedHeight) {
  test::TestMap map(8, 10, 8);
  map.ground(3).put(1, 4, 1, STONE).put(2, 4, 2, STONE).put(2, 5, 2, STONE).put(3, 3, 3, LAVA);
  map.fill({4, 1, 4}, {4, 3, 4}, AIR).put(5, 4, 5, WATER).put(6, 5, 6, STONE);
  const World world = map.open();
  struct Case {
    int x, z, y0;
    std::optional<int> want;
  };
  const Case cases[] = {
      {0, 0, 4, 4},             // flat ground
      {0, 0, 6, 5},             // two above: a cell with ground two below it will do
      {0, 0, 8, std::nullopt},  // four above: nothing within reach
      {1, 1, 4, 5},             // a one-block step
      {2, 2, 4, std::nullopt},  // a two-block wall
      {3, 3, 4, std::nullopt},  // lava underfoot
      {4, 4, 4, 2},             // a shaft: two down, over its floor at y = 0
      {5, 5, 4, 4},             // shallow water over ground
      {6, 6, 4, std::nullopt},  // no room for the head
  };
  for (const Case& c : cases) {
    NavMemory memory;
    EXPECT_EQ(standHeight(world, memory, c.x, c.z, c.y0), c.want) << c.x << "," << c.z;
  }
  NavMemory memory;
  memory.record(NavKind::Fatal, 0, 4, 0);
  EXPECT_EQ(standHeight(world, memory, 0, 0, 4), std::nullopt);
}

TEST(FindRouteStep, ClimbsOutOfAThreeDeepPitByItsStairs) {
  for (const bool stairs : {true, false}) {
    test::TestMap map(20, 10, 20);
    map.ground(3).fill({4, 1, 4}, {9, 3, 9}, AIR);
    if (stairs) map.put(7, 1, 9, STONE).fill({8, 1, 9}, {8, 2, 9}, STONE).fill({9, 1, 9}, {9, 3, 9}, STONE);
    const World world = map.open();
    NavMemory memory;
    const glm::dvec3 goal(16.5, 4, 16.5);
    const glm::dvec3 end = walkRoute(world, memory, {5.5, 1, 5.5}, goal);
    if (stairs) {
      EXPECT_EQ(end.y, 4);
      EXPECT_LE(horizontal(end, goal), kNavRoute.arrive);
    } else {
      EXPECT_EQ(end.y, 1);
    }
  }
}

TEST(FindRouteStep, ClimbsAOneBlockStepOnTheWay) {
  test::TestMap map(16, 10, 16);
  map.ground(3).fill({6, 4, 0}, {6, 4, 15}, STONE);
  const World world = map.open();
  NavMemory memory;
  const auto step = findRouteStep(world, memory, {5.5, 4, 8.5}, {12.5, 4, 8.5});
  ASSERT_TRUE(step);
  EXPECT_EQ(step->cx, 6);
  EXPECT_EQ(step->cy, 5);
  EXPECT_EQ(step->cz, 8);
  EXPECT_TRUE(step->jump);
  EXPECT_EQ(walkRoute(world, memory, {2.5, 4, 8.5}, {12.5, 4, 8.5}).y, 4);
}

TEST(FindRouteStep, AvoidsACellRememberedAsFatal) {
  test::TestMap map(16, 10, 16);
  map.ground(3);
  const World world = map.open();
  const glm::dvec3 from(2.5, 4, 8.5), goal(12.5, 4, 8.5);
  NavMemory memory;
  const auto before = findRouteStep(world, memory, from, goal);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->cx, 3);
  EXPECT_EQ(before->cz, 8);
  memory.record(NavKind::Fatal, 3, 4, 8);
  const auto after = findRouteStep(world, memory, from, goal);
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->cx == 3 && after->cz == 8);
  // The route still reaches the goal, never through the written-off cell.
  glm::dvec3 at = from;
  for (int i = 0; i < 30; ++i) {
    const auto step = findRouteStep(world, memory, at, goal);
    if (!step) break;
    EXPECT_FALSE(step->cx == 3 && step->cz == 8);
    at = {step->tx, static_cast<double>(step->cy), step->tz};
  }
  EXPECT_LE(horizontal(at, goal), kNavRoute.arrive);
}

TEST(FindRouteStep, RouteChangesWhenAnEditFillsIt) {
  test::TestMap map(16, 10, 16);
  map.ground(3);
  World world = map.open();
  const glm::dvec3 from(2.5, 4, 8.5), goal(12.5, 4, 8.5);
  NavMemory memory;
  memory.record(NavKind::Blocked, 3, 4, 6);
  const auto before = findRouteStep(world, memory, from, goal);
  ASSERT_TRUE(before);
  ASSERT_EQ(before->cx, 3);
  ASSERT_EQ(before->cz, 8);
  // A wall across the straight way, then the edits reported to memory.
  std::vector<CellPos> edits;
  for (int z = 7; z <= 9; ++z)
    for (int y = 4; y <= 5; ++y) {
      ASSERT_TRUE(world.setBlock(3, y, z, BRICK));
      edits.push_back({3, y, z});
    }
  edits.push_back({3, 4, 6});
  memory.invalidateAll(edits);
  EXPECT_EQ(memory.cost(3, 4, 6), 0);
  const auto after = findRouteStep(world, memory, from, goal);
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->cx == 3 && after->cz >= 7 && after->cz <= 9);
  EXPECT_LE(horizontal(walkRoute(world, memory, from, goal), goal), kNavRoute.arrive);
}

TEST(FindRouteStep, SearchStaysWithinItsBudgetAndRadius) {
  // The walker stands in a walled yard open only on the side away from the goal.
  test::TestMap map(40, 10, 40);
  map.ground(3).fill({3, 4, 3}, {22, 5, 22}, STONE).fill({4, 4, 4}, {21, 5, 21}, AIR).fill({3, 4, 12}, {3, 5, 14}, AIR);
  const World world = map.open();
  const glm::dvec3 from(20.5, 4, 13.5), goal(36.5, 4, 13.5);
  struct Case {
    int budget;
    double radius;
    bool found;
  };
  const Case cases[] = {
      {kNavRoute.budget, kNavRoute.radius, false},  // the way round needs more expansions
      {20000, kNavRoute.radius, true},
      {20000, 8, false},  // the way round leaves the radius
  };
  for (const Case& c : cases) {
    NavMemory memory;
    const auto step = findRouteStep(world, memory, from, goal, {.budget = c.budget, .radius = c.radius});
    EXPECT_EQ(step.has_value(), c.found) << c.budget << " " << c.radius;
    if (step) {
      EXPECT_LT(step->cx, 20);  // back toward the opening
    }
  }
}

TEST(FindRouteStep, NoStepNearTheGoalOrIntoAvoidedCells) {
  test::TestMap map(16, 10, 16);
  map.ground(3);
  const World world = map.open();
  NavMemory memory;
  EXPECT_FALSE(findRouteStep(world, memory, {5.5, 4, 5.5}, {7, 4, 5.5}));
  const RouteOptions fenced{.avoid = [](int x, int, int) { return x >= 7; }};
  EXPECT_FALSE(findRouteStep(world, memory, {5.5, 4, 5.5}, {12.5, 4, 5.5}, fenced));
}

}  // namespace
}  // namespace cf
