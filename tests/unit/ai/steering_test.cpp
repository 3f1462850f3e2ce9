#include "ai/steering.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "unit/world/test_map.hpp"

namespace cf {
namespace {

TEST(Steering, EscapeTakesTheLongestOpenWayAndAvoidsDrops) {
  // A walker at (8.5, 4, 8.5) in a corridor running north-south: walls east and west.
  test::TestMap map(16, 12, 16);
  map.ground(3).fill({7, 4, 0}, {7, 6, 15}, BRICK).fill({9, 4, 0}, {9, 6, 15}, BRICK);
  map.fill({8, 4, 12}, {8, 6, 12}, BRICK);  // the south end closes after three cells
  World world = map.open();
  EXPECT_EQ(escapeDirection(world, {8.5, 4, 8.5}), (glm::dvec2{0, -1}));  // north: four open cells
  // A pit ahead to the north: that way now loses to the shorter southern run.
  map.fill({8, 1, 6}, {8, 3, 7}, AIR);
  World pitted = map.open();
  EXPECT_EQ(escapeDirection(pitted, {8.5, 4, 8.5}), (glm::dvec2{0, 1}));
  // Boxed in on every side: no way out.
  map.fill({8, 4, 7}, {8, 6, 7}, BRICK).fill({8, 4, 9}, {8, 6, 9}, BRICK);
  EXPECT_FALSE(escapeDirection(map.open(), {8.5, 4, 8.5}));
}

TEST(Steering, AHintFavoursTurningAside) {
  World open = test::TestMap(16, 12, 16).ground(3).open();
  // Every way is equally open; the hint along the x axis makes a z direction win.
  const auto d = escapeDirection(open, {8.5, 4, 8.5}, glm::dvec2{1, 0});
  ASSERT_TRUE(d);
  EXPECT_EQ(d->x, 0);
}

TEST(Steering, PushesAreBlendedAcrossTheWayAndCapped) {
  const Steer arrived = steerToward({0.3, 0.4}, {0, 0}, {0, 0});
  EXPECT_TRUE(arrived.arrived);
  EXPECT_DOUBLE_EQ(arrived.dist, 0.5);
  // A push along the goal direction changes nothing; across it, it is added (capped at 1.15).
  const Steer along = steerToward({0, -10}, {0, -5}, {0, 0});
  EXPECT_DOUBLE_EQ(along.x, 0);
  EXPECT_DOUBLE_EQ(along.z, -1);
  const Steer across = steerToward({0, -10}, {3, 0}, {0, 0});
  EXPECT_DOUBLE_EQ(across.x, 1.15);
  EXPECT_DOUBLE_EQ(across.z, -1);
}

TEST(Steering, SeparationWeighsTeamMatesDoubleAndFadesWithDistance) {
  const std::vector<Neighbour> others = {{{3.5, 0}, true, true},  // a team-mate 3.5 m east
                                         {{0, 3.5}, true, false},  // a stranger 3.5 m south
                                         {{0, 0}, true, false},    // on the same point
                                         {{-2, 0}, false, false},  // dead
                                         {{0, -8}, true, true}};   // out of range
  const glm::dvec2 push = separation({0, 0}, others);
  EXPECT_NEAR(push.x, -2 * 0.5, 1e-12);
  EXPECT_NEAR(push.y, -1 * 0.5, 1e-12);
}

}  // namespace
}  // namespace cf
