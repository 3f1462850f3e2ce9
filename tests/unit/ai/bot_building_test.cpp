/*
 * These tests check the building choices with no running match. chooseBuildAct turns a
 * BuildSituation, plus whether the bot is engaged, into an act and a reason. actBudget gives the
 * act's block allowance. actCells lays out the act's cells around the feet along the threat
 * direction. firstBuildCell picks the first of those cells that a world can take a block in. Each
 * check is a table of named cases, and the name is printed on failure.
 */
#include "ai/bot_building.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "unit/world/test_map.hpp"

namespace cf {
namespace {

using Cells = std::vector<glm::ivec3>;

// The thresholds come from case pairs. Crossfire needs 2 or more attackers, health below 0.35 and
// 4 blocks. Pillar needs the nearest enemy at 5 m or closer (5.1 fails), health below 0.5 and 3
// blocks. The flag wall needs health at 0.4 or lower (0.55 falls through to unseen fire) and 2
// blocks. Unseen fire needs health below 0.6, no enemy within 10 m (10.5 passes, 10 fails) and 2
// blocks. The barricade needs a defender in td or ctf with no contact within 18 m. The ramp needs
// the goal 2 m or more above and at most 12 m off.
TEST(BotBuilding, ChoosesTheFirstMatchingAct) {
  const struct {
    const char* name;
    BuildSituation s;
    bool engaged;
    BuildAct act;
    std::string_view reason;
  } cases[] = {
      {"no blocks", {.healthFrac = 0.1, .attackers = 3, .nearest = 2, .underFire = true}, false, BuildAct::none, ""},
      {"boxed in", {.healthFrac = 0.34, .attackers = 2, .blocks = 4}, false, BuildAct::crossfire,
       "boxed in and nearly dead"},
      {"boxed in beats the pillar", {.healthFrac = 0.2, .attackers = 2, .nearest = 3, .blocks = 4}, false,
       BuildAct::crossfire, "boxed in and nearly dead"},
      {"boxed in, too few blocks", {.healthFrac = 0.3, .attackers = 2, .nearest = 4, .blocks = 3}, false,
       BuildAct::pillar, "enemy in my face"},
      {"boxed in, not hurt enough", {.healthFrac = 0.35, .attackers = 2, .blocks = 4, .underFire = true}, false,
       BuildAct::wall, "under unseen fire"},
      {"one attacker", {.healthFrac = 0.2, .attackers = 1, .blocks = 4}, false, BuildAct::none, ""},
      {"enemy in my face", {.healthFrac = 0.49, .nearest = 5, .blocks = 3}, false, BuildAct::pillar,
       "enemy in my face"},
      {"enemy a step further", {.healthFrac = 0.49, .nearest = 5.1, .blocks = 3}, false, BuildAct::none, ""},
      {"enemy close, healthy", {.healthFrac = 0.5, .nearest = 4, .blocks = 3}, false, BuildAct::none, ""},
      {"pillar beats the flag wall",
       {.healthFrac = 0.4, .nearest = 4, .blocks = 3, .underFire = true, .carryingFlag = true}, false,
       BuildAct::pillar, "enemy in my face"},
      {"flag carrier hit", {.healthFrac = 0.4, .nearest = 8, .blocks = 2, .underFire = true, .carryingFlag = true},
       false, BuildAct::wall, "carrying the flag, nearly dead"},
      {"flag carrier before unseen fire", {.healthFrac = 0.4, .blocks = 2, .underFire = true, .carryingFlag = true},
       false, BuildAct::wall, "carrying the flag, nearly dead"},
      {"flag carrier not hurt enough",
       {.healthFrac = 0.55, .blocks = 2, .underFire = true, .carryingFlag = true}, false, BuildAct::wall,
       "under unseen fire"},
      {"flag carrier, one block", {.healthFrac = 0.4, .nearest = 8, .blocks = 1, .underFire = true,
                                   .carryingFlag = true},
       false, BuildAct::none, ""},
      {"unseen fire", {.healthFrac = 0.59, .nearest = 10.5, .blocks = 2, .underFire = true}, false, BuildAct::wall,
       "under unseen fire"},
      {"fire from 10 m", {.healthFrac = 0.59, .nearest = 10, .blocks = 2, .underFire = true}, false,
       BuildAct::none, ""},
      {"fire, healthy", {.healthFrac = 0.6, .blocks = 2, .underFire = true}, false, BuildAct::none, ""},
      {"fire, one block", {.healthFrac = 0.3, .blocks = 1, .underFire = true}, false, BuildAct::none, ""},
      {"defender in td", {.blocks = 5, .role = "defend", .mode = "td"}, false, BuildAct::barricade,
       "defender, no contact"},
      {"defender in ctf", {.nearest = 18.5, .blocks = 5, .role = "defend", .mode = "ctf"}, false,
       BuildAct::barricade, "defender, no contact"},
      {"defender in tdm", {.blocks = 5, .role = "defend", .mode = "tdm"}, false, BuildAct::none, ""},
      {"attacker in td", {.blocks = 5, .role = "assault", .mode = "td"}, false, BuildAct::none, ""},
      {"defender under fire", {.blocks = 5, .underFire = true, .role = "defend", .mode = "td"}, false,
       BuildAct::none, ""},
      {"defender with contact", {.nearest = 18, .blocks = 5, .role = "defend", .mode = "td"}, false,
       BuildAct::none, ""},
      {"defender, four blocks", {.blocks = 4, .role = "defend", .mode = "td"}, false, BuildAct::none, ""},
      {"barricade beats the ramp", {.blocks = 5, .role = "defend", .mode = "td", .goalAbove = 3, .goalDist = 5},
       false, BuildAct::barricade, "defender, no contact"},
      {"goal above", {.blocks = 3, .goalAbove = 2, .goalDist = 12}, false, BuildAct::ramp, "goal is above me"},
      {"goal not high enough", {.blocks = 3, .goalAbove = 1.9, .goalDist = 5}, false, BuildAct::none, ""},
      {"goal too far", {.blocks = 3, .goalAbove = 4, .goalDist = 12.1}, false, BuildAct::none, ""},
      {"ramp, two blocks", {.blocks = 2, .goalAbove = 4, .goalDist = 5}, false, BuildAct::none, ""},
      // Engaged: only the wall, the crossfire box and the pillar.
      {"engaged, boxed in", {.healthFrac = 0.3, .attackers = 2, .blocks = 4}, true, BuildAct::crossfire,
       "boxed in and nearly dead"},
      {"engaged, in my face", {.healthFrac = 0.4, .nearest = 3, .blocks = 3}, true, BuildAct::pillar,
       "enemy in my face"},
      {"engaged, flag carrier", {.healthFrac = 0.4, .blocks = 2, .underFire = true, .carryingFlag = true}, true,
       BuildAct::wall, "carrying the flag, nearly dead"},
      {"engaged, unseen fire", {.healthFrac = 0.5, .nearest = 30, .blocks = 2, .underFire = true}, true,
       BuildAct::wall, "under unseen fire"},
      {"engaged defender", {.blocks = 5, .role = "defend", .mode = "td"}, true, BuildAct::none, ""},
      {"engaged, goal above", {.blocks = 3, .goalAbove = 3, .goalDist = 5}, true, BuildAct::none, ""},
  };
  // The acts are compared through their names, so a failure prints readable text.
  for (const auto& c : cases) {
    const BuildChoice got = chooseBuildAct(c.s, c.engaged);
    EXPECT_EQ(buildActName(got.act), buildActName(c.act)) << c.name;
    EXPECT_EQ(got.reason, c.reason) << c.name;
  }
}

// A budget can exceed the cells one act lists: a barricade allows 10 blocks for 5 cells, crossfire
// 6 for 4.
TEST(BotBuilding, BudgetPerAct) {
  const struct {
    BuildAct act;
    int budget;
  } cases[] = {{BuildAct::none, 0},    {BuildAct::wall, 4},      {BuildAct::crossfire, 6},
               {BuildAct::pillar, 4},  {BuildAct::barricade, 10}, {BuildAct::ramp, 3}};
  for (const auto& c : cases) EXPECT_EQ(actBudget(c.act), c.budget) << buildActName(c.act);
}

TEST(BotBuilding, CellsAroundTheFeetAlongTheThreat) {
  constexpr double kDiag = 0.7071;
  const glm::dvec3 feet(5.5, 4, 8.5);
  // Near a cell corner, so rounding the diagonal offset before flooring would land a cell further.
  const glm::dvec3 corner(5.1, 4.9, 5.1);
  const struct {
    const char* name;
    BuildAct act;
    glm::dvec3 feet;
    glm::dvec2 dir;
    Cells cells;
  } cases[] = {
      {"wall +x", BuildAct::wall, feet, {1, 0}, {{6, 4, 8}, {6, 5, 8}}},
      {"crossfire +x", BuildAct::crossfire, feet, {1, 0}, {{6, 4, 8}, {6, 5, 8}, {4, 4, 8}, {4, 5, 8}}},
      {"pillar +x", BuildAct::pillar, feet, {1, 0}, {{6, 4, 8}, {6, 5, 8}, {6, 6, 8}}},
      {"barricade +x", BuildAct::barricade, feet, {1, 0}, {{6, 4, 8}, {6, 4, 7}, {6, 4, 9}, {6, 5, 7}, {6, 5, 9}}},
      {"ramp +x", BuildAct::ramp, feet, {1, 0}, {{6, 4, 8}, {7, 5, 8}}},
      {"none", BuildAct::none, feet, {1, 0}, {}},
      {"barricade -x", BuildAct::barricade, feet, {-1, 0}, {{4, 4, 8}, {4, 4, 9}, {4, 4, 7}, {4, 5, 9}, {4, 5, 7}}},
      {"wall diagonal", BuildAct::wall, corner, {kDiag, kDiag}, {{5, 4, 5}, {5, 5, 5}}},
      {"crossfire diagonal", BuildAct::crossfire, corner, {kDiag, kDiag},
       {{5, 4, 5}, {5, 5, 5}, {4, 4, 4}, {4, 5, 4}}},
      {"pillar diagonal", BuildAct::pillar, corner, {kDiag, kDiag}, {{5, 4, 5}, {5, 5, 5}, {5, 6, 5}}},
      {"barricade diagonal", BuildAct::barricade, corner, {kDiag, kDiag},
       {{5, 4, 5}, {6, 4, 5}, {5, 4, 6}, {6, 5, 5}, {5, 5, 6}}},
      {"ramp diagonal", BuildAct::ramp, corner, {kDiag, kDiag}, {{5, 4, 5}, {6, 5, 6}}},
      {"feet off the map", BuildAct::wall, {std::numeric_limits<double>::quiet_NaN(), 4, 8.5}, {1, 0}, {}},
  };
  // NaN feet give an empty list rather than a cell.
  for (const auto& c : cases) EXPECT_EQ(actCells(c.act, c.feet, c.dir), c.cells) << c.name;
}

// A cell takes a block only if it is air inside the map, rests on a solid block (ground or placed,
// not water or air), and is not where a body stands.
TEST(BotBuilding, FirstCellThatTakesABlock) {
  // Ground up to y = 3; water at (2, 4, 2); a block at (6, 4, 6); a stone on top of the map at (7, 7, 7).
  const World world = test::TestMap(8, 8, 8)
                          .ground(3)
                          .put(2, 4, 2, WATER)
                          .put(6, 4, 6, STONE)
                          .put(7, 7, 7, STONE)
                          .open();
  // Only (4, 4, 4) holds a body.
  const auto someoneAt = [](int x, int y, int z) { return x == 4 && y == 4 && z == 4; };
  const struct {
    const char* name;
    glm::ivec3 cell;
    bool takes;
  } cases[] = {
      {"on the ground", {5, 4, 5}, true},
      {"on a placed block", {6, 5, 6}, true},
      {"solid", {1, 3, 1}, false},
      {"water", {2, 4, 2}, false},
      {"on water", {2, 5, 2}, false},
      {"in the air", {3, 5, 3}, false},
      {"a body stands there", {4, 4, 4}, false},
      {"above the map", {7, 8, 7}, false},
  };
  for (const auto& c : cases) {
    // Behind the candidate, a cell that always takes a block: a skipped candidate yields it.
    const Cells cells = {c.cell, {5, 4, 6}};
    const auto got = firstBuildCell(world, cells, someoneAt);
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, c.takes ? c.cell : glm::ivec3(5, 4, 6)) << c.name;
  }
  const Cells none = {{1, 3, 1}, {3, 5, 3}, {4, 4, 4}};
  EXPECT_FALSE(firstBuildCell(world, none, someoneAt));
  // An empty callback is treated as nobody, so the body cell (4, 4, 4) is the first that takes a
  // block.
  EXPECT_EQ(firstBuildCell(world, none, {}), glm::ivec3(4, 4, 4));  // nobody to stand in the way
}

}  // namespace
}  // namespace cf
