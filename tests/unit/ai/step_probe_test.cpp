/*
 * Drives probeStep through one small layout per case and compares its verdict with what the case
 * expects: action, reason text, cell and reported block. It then checks which notes the probe
 * writes into NavMemory and how detourSide picks a side. Each layout starts from ground at y = 3
 * in a fresh 16 × 10 × 16 map, so only the case's own blocks and notes differ.
 */
#include "ai/step_probe.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "unit/world/test_map.hpp"

namespace cf {
namespace {

// Ground at y = 3; the walker stands at (5.5, 4, 8.5) heading +x; the cell ahead is (6, 4, 8).
constexpr glm::dvec3 kFrom(5.5, 4, 8.5);
// The goal lies straight along +x from kFrom, so every probe heads (1, 0), and a detour side's x
// part is its dot product with the heading.
constexpr glm::dvec3 kGoal(12.5, 4, 8.5);

// layout edits the map before it is opened, and remember seeds memory before the probe runs; cell
// is where the verdict should point.
struct Case {
  const char* name;
  std::function<void(test::TestMap&)> layout;
  std::function<void(NavMemory&)> remember;
  ProbeOptions options;
  StepAction action;
  std::string_view reason;
  CellPos cell;
};

// Stone at z 7 and z 9 along the whole row, two blocks high, closes both sides of the walker's
// row, so there is no walking around.
void corridor(test::TestMap& m) { m.fill({0, 4, 7}, {15, 5, 7}, STONE).fill({0, 4, 9}, {15, 5, 9}, STONE); }
void wallAhead(test::TestMap& m) { m.fill({6, 4, 8}, {6, 5, 8}, STONE); }
// Two failures on the cell ahead, one short of the three that make a cell hopeless in NavMemory.
void twoFailures(NavMemory& n) {
  n.record(NavKind::Blocked, 6, 4, 8);
  n.record(NavKind::Blocked, 6, 4, 8);
}
void nothing(NavMemory&) {}

TEST(ProbeStep, VerdictFollowsWhatLiesAhead) {
  // Flat ground reports cell (8, 4, 8) and the forced tunnel mines at x = 8, so the probe looks up
  // to three cells ahead. A two-block dip is still walked, but clearing all ground down to y = 0
  // is a chasm. A low ceiling mines the head cell (6, 5, 8) unless mining is off.
  const Case cases[] = {
      {"flat", [](test::TestMap&) {}, nothing, {}, StepAction::Walk, "clear", {8, 4, 8}},
      {"step", [](test::TestMap& m) { m.put(6, 4, 8, STONE); }, nothing, {}, StepAction::Jump, "step-up", {6, 4, 8}},
      {"step failed twice", [](test::TestMap& m) { m.put(6, 4, 8, STONE); }, twoFailures, {}, StepAction::Detour,
       "step-failed-twice", {6, 4, 8}},
      {"wall, open sides", wallAhead, nothing, {}, StepAction::Detour, "walk-around", {6, 4, 8}},
      {"wall after two failures", wallAhead, twoFailures, {}, StepAction::Mine, "tunnel", {6, 4, 8}},
      {"wall, no way round",
       [](test::TestMap& m) {
         corridor(m);
         wallAhead(m);
       },
       nothing, {}, StepAction::Mine, "tunnel", {6, 4, 8}},
      {"wall, no way round, no digging",
       [](test::TestMap& m) {
         corridor(m);
         wallAhead(m);
       },
       nothing, {.mine = false}, StepAction::Detour, "wall", {6, 4, 8}},
      {"bedrock wall, no way round",
       [](test::TestMap& m) {
         corridor(m);
         m.fill({6, 4, 8}, {6, 5, 8}, BEDROCK);
       },
       nothing, {}, StepAction::Detour, "wall", {6, 4, 8}},
      {"wall the walker may not dig", wallAhead, twoFailures,
       {.avoidMine = [](int x, int y, int z) { return x == 6 && y == 4 && z == 8; }}, StepAction::Detour, "wall",
       {6, 4, 8}},
      {"low ceiling", [](test::TestMap& m) { m.put(6, 5, 8, STONE); }, nothing, {}, StepAction::Mine,
       "low-clearance", {6, 5, 8}},
      {"low ceiling, no digging", [](test::TestMap& m) { m.put(6, 5, 8, STONE); }, nothing, {.mine = false},
       StepAction::Detour, "crawlspace", {6, 4, 8}},
      {"deep chasm", [](test::TestMap& m) { m.fill({6, 0, 0}, {9, 3, 15}, AIR); }, nothing, {}, StepAction::Detour,
       "chasm", {6, 4, 8}},
      {"shallow dip", [](test::TestMap& m) { m.fill({6, 2, 0}, {9, 3, 15}, AIR); }, nothing, {}, StepAction::Walk,
       "clear", {6, 4, 8}},
      {"water", [](test::TestMap& m) { m.put(6, 4, 8, WATER); }, nothing, {}, StepAction::Walk, "swim", {6, 4, 8}},
      {"water, carrying blocks", [](test::TestMap& m) { m.put(6, 4, 8, WATER); }, nothing, {.hasBlocks = true},
       StepAction::Place, "bridge", {6, 4, 8}},
      {"lava underfoot", [](test::TestMap& m) { m.put(6, 3, 8, LAVA); }, nothing, {}, StepAction::Detour, "lava",
       {6, 4, 8}},
      {"written off", [](test::TestMap&) {}, [](NavMemory& n) { n.record(NavKind::Fatal, 7, 4, 8); }, {},
       StepAction::Detour, "written-off", {7, 4, 8}},
      {"forced tunnel past open ground", [](test::TestMap& m) { m.put(8, 4, 8, STONE); }, nothing,
       {.forceMine = true}, StepAction::Mine, "forced-tunnel", {8, 4, 8}},
  };
  for (const Case& c : cases) {
    test::TestMap map(16, 10, 16);
    map.ground(3);
    c.layout(map);
    const World world = map.open();
    NavMemory memory;
    c.remember(memory);
    const StepVerdict v = probeStep(world, memory, kFrom, kGoal, c.options);
    EXPECT_EQ(stepActionName(v.action), stepActionName(c.action)) << c.name;
    EXPECT_EQ(v.reason, c.reason) << c.name;
    EXPECT_EQ(v.cell, c.cell) << c.name;
    // The reported block is whatever the world holds at the expected cell, air included.
    EXPECT_EQ(v.block, world.getBlock(c.cell.x, c.cell.y, c.cell.z)) << c.name;
    if (v.action == StepAction::Detour) {
      EXPECT_NEAR(v.side.x * v.side.x + v.side.y * v.side.y, 1, 1e-3) << c.name;
      // Since the heading is +x, bounding |side.x| keeps a detour from pointing straight on or
      // straight back.
      EXPECT_LE(std::abs(v.side.x), kNavProbe.detourDotMax) << c.name;  // never straight on or back
    }
  }
}

TEST(ProbeStep, FailuresItSeesAreWrittenToMemory) {
  struct Memo {
    const char* name;
    std::function<void(test::TestMap&)> layout;
    ProbeOptions options;
    CellPos noted;
    NavKind kind;
  };
  const Memo cases[] = {
      {"lava", [](test::TestMap& m) { m.put(6, 3, 8, LAVA); }, {}, {6, 3, 8}, NavKind::Hazard},
      {"chasm", [](test::TestMap& m) { m.fill({6, 0, 0}, {9, 3, 15}, AIR); }, {}, {6, 3, 8}, NavKind::Blocked},
      {"wall",
       [](test::TestMap& m) {
         corridor(m);
         wallAhead(m);
       },
       {.mine = false}, {6, 4, 8}, NavKind::Blocked},
  };
  for (const Memo& c : cases) {
    test::TestMap map(16, 10, 16);
    map.ground(3);
    c.layout(map);
    const World world = map.open();
    NavMemory memory;
    probeStep(world, memory, kFrom, kGoal, c.options);
    // Lava is noted as a Hazard on the lava block itself. A chasm is noted as Blocked on the
    // missing ground cell (6, 3, 8).
    const auto n = memory.note(c.noted.x, c.noted.y, c.noted.z);
    ASSERT_TRUE(n) << c.name;
    EXPECT_EQ(n->kind, c.kind) << c.name;
  }
}

TEST(DetourSide, PrefersTheSideMemoryLikesAndNoneWhenBoxedIn) {
  test::TestMap map(16, 10, 16);
  map.ground(3);
  const World open = map.open();
  NavMemory memory;
  const auto first = detourSide(open, memory, 5.5, 4, 8.5, 1, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, glm::dvec2(0, -1));  // first in order on a tie
  // A Blocked note on the −z side of the cell ahead makes the +z side win.
  memory.record(NavKind::Blocked, 6, 4, 7);
  const auto second = detourSide(open, memory, 5.5, 4, 8.5, 1, 0);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, glm::dvec2(0, 1));
  corridor(map);
  wallAhead(map);
  // The corridor walls on both sides plus the wall ahead leave no side open.
  const World boxed = map.open();
  EXPECT_FALSE(detourSide(boxed, memory, 5.5, 4, 8.5, 1, 0));
}

}  // namespace
}  // namespace cf
