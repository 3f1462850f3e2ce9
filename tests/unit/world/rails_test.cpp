/*
 * Exercises the rail helpers: choosing a shape from four neighbour joins, the two exits of each
 * shape, and where travel leaves a rail for a given step. It also covers finding joins through a
 * caller-supplied lookup that looks one level up and down, and listing the cells to reshape around
 * a rail. Coordinates at the ends of int range must not wrap.
 */
#include "world/rails.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <tuple>

namespace cf {
namespace {

// Covers all sixteen join sets. A pair of joins on one axis wins, with north-south chosen when
// both pairs are present; one join on each axis makes a curve; a single join picks its own axis;
// no joins fall back to north-south. For example, n and e alone give RAIL_CURVE_NE, while n, e and
// w give RAIL_EW.
TEST(Rails, ShapeForEveryJoinSet) {
  const struct {
    bool n, s, e, w;
    BlockId expected;
  } cases[] = {
      {false, false, false, false, RAIL_NS},
      {true, false, false, false, RAIL_NS},
      {false, true, false, false, RAIL_NS},
      {false, false, true, false, RAIL_EW},
      {false, false, false, true, RAIL_EW},
      {true, true, false, false, RAIL_NS},
      {false, false, true, true, RAIL_EW},
      {true, false, true, false, RAIL_CURVE_NE},
      {false, true, true, false, RAIL_CURVE_SE},
      {false, true, false, true, RAIL_CURVE_SW},
      {true, false, false, true, RAIL_CURVE_NW},
      {true, true, true, false, RAIL_NS},
      {true, true, false, true, RAIL_NS},
      {true, false, true, true, RAIL_EW},
      {false, true, true, true, RAIL_EW},
      {true, true, true, true, RAIL_NS},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(railShapeFor(c.n, c.s, c.e, c.w), c.expected) << c.n << c.s << c.e << c.w;
  }
}

TEST(Rails, ExitsOfEveryId) {
  const struct {
    BlockId id;
    RailDir first, second;
  } cases[] = {
      {RAIL_EW, RailDir::E, RailDir::W},       {RAIL_NS, RailDir::N, RailDir::S},
      {RAIL_CURVE_NE, RailDir::N, RailDir::E}, {RAIL_CURVE_SE, RailDir::S, RailDir::E},
      {RAIL_CURVE_SW, RailDir::S, RailDir::W}, {RAIL_CURVE_NW, RailDir::N, RailDir::W},
      {RAIL, RailDir::N, RailDir::S},          {STONE, RailDir::N, RailDir::S},
  };
  // Plain RAIL and the non-rail STONE both report the north-south exits as a default.
  for (const auto& c : cases) {
    const RailExits exits = railExits(c.id);
    EXPECT_EQ(exits.first, c.first) << kBlockTable[c.id].identifier;
    EXPECT_EQ(exits.second, c.second) << kBlockTable[c.id].identifier;
  }
}

// dx and dz are the step just travelled. Moving south (dz = 1) enters a north-east curve through
// its north exit and leaves by the east one. A step that does not enter through one of the rail's
// exits, a zero step, or a step longer than one cell gives no direction.
TEST(Rails, NextDirection) {
  const struct {
    const char* name;
    BlockId id;
    int dx, dz;
    std::optional<RailDir> expected;
  } cases[] = {
      {"south into a north-east curve turns east", RAIL_CURVE_NE, 0, 1, RailDir::E},
      {"west into a north-east curve turns north", RAIL_CURVE_NE, -1, 0, RailDir::N},
      {"north into a north-east curve: not an entry", RAIL_CURVE_NE, 0, -1, std::nullopt},
      {"west across a north-south rail", RAIL_NS, -1, 0, std::nullopt},
      {"north along a north-south rail", RAIL_NS, 0, -1, RailDir::N},
      {"east along an east-west rail", RAIL_EW, 1, 0, RailDir::E},
      {"the plain rail runs north-south", RAIL, 0, 1, RailDir::S},
      {"standing still", RAIL_NS, 0, 0, std::nullopt},
      {"not a unit step", RAIL_NS, 0, 2, std::nullopt},
      {"extreme travel", RAIL_EW, INT_MIN, 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(railNextDirection(c.id, c.dx, c.dz), c.expected) << c.name;
}

TEST(Rails, ConnectionsLookOneStepUpAndDown) {
  std::map<std::tuple<int, int, int>, BlockId> cells = {
      {{5, 10, 4}, RAIL_NS},  // north, level
      {{5, 9, 6}, RAIL},      // south, one below
      {{6, 11, 5}, RAIL_EW},  // east, one above
      {{4, 12, 5}, RAIL},     // west, two above: too high
      {{5, 10, 5}, RAIL},     // the cell itself never counts
  };
  auto get = [&](int x, int y, int z) {
    const auto it = cells.find({x, y, z});
    return it == cells.end() ? AIR : it->second;
  };
  // RailJoins lists north, south, east, west. The level rail to the north, the rail one below to
  // the south and the rail one above to the east all join; the rail two above to the west does
  // not.
  EXPECT_EQ(railConnections(get, 5, 10, 5), (RailJoins{true, true, true, false}));
  EXPECT_EQ(railShapeFor(railConnections(get, 5, 10, 5)), RAIL_NS);
  // A custom predicate decides what counts as rail.
  auto onlyPlain = [](BlockId id) { return id == RAIL; };
  // With this predicate only the plain RAIL to the south qualifies; the north-south and east-west
  // neighbours are rejected.
  EXPECT_EQ(railConnections(get, 5, 10, 5, onlyPlain), (RailJoins{false, true, false, false}));
  // A neighbour past int range holds no rail (and computing it must not overflow).
  auto railEverywhere = [](int, int, int) { return RAIL; };
  // At x = INT_MAX and z = INT_MIN, the east (x + 1) and north (z - 1) neighbours fall outside int
  // range, so only south and west join.
  EXPECT_EQ(railConnections(railEverywhere, INT_MAX, 0, INT_MIN), (RailJoins{false, true, false, true}));
}

TEST(Rails, ReshapeCells) {
  // Thirteen cells: the rail itself, then its east, west, south and north neighbours on the layer
  // below, the same layer and the layer above.
  const auto cells = railReshapeCells(10, 5, 20);
  const CellPos expected[13] = {
      {10, 5, 20},                                                 //
      {11, 4, 20}, {9, 4, 20}, {10, 4, 21}, {10, 4, 19},           // below: e, w, s, n
      {11, 5, 20}, {9, 5, 20}, {10, 5, 21}, {10, 5, 19},           // level
      {11, 6, 20}, {9, 6, 20}, {10, 6, 21}, {10, 6, 19},           // above
  };
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(cells[i], expected[i]) << i;
  // At the end of int range the coordinates stop rather than wrap.
  EXPECT_EQ(railReshapeCells(INT_MAX, 0, 0)[1].x, INT_MAX);
}

}  // namespace
}  // namespace cf
