/*
 * Checks the minimap's ping store and its drawing math. Minimap keeps three lists: held pings,
 * which are keyed and have an expiry; frame pings, which each tick clears; and death marks.
 * tick(now) prunes all three lists. Free functions map world offsets into a 296-pixel square
 * spanning 96 m around the player, pin bodies beyond it to its edge, choose colours and icon
 * scales, and sort terrain heights into 32 shades.
 */
#include "ui/hud/minimap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "core/look.hpp"

namespace cf {
namespace {

TEST(Minimap, HeldPingsCapEvictsTheOneExpiringSoonest) {
  Minimap m;
  // Later keys expire sooner, so the oldest key is not the one to go.
  for (int i = 0; i < 128; ++i) ASSERT_TRUE(m.addHeldPing("p" + std::to_string(i), "gem", i, 0, "#fff", 200 - i, 0));
  ASSERT_EQ(m.heldPings().size(), 128u);
  // The newcomer expires at 50, sooner than any stored ping, yet it is kept. The ping evicted is
  // the stored one that expires soonest, p127.
  ASSERT_TRUE(m.addHeldPing("new", "chest", 0, 0, "#fff", 50, 0));
  ASSERT_EQ(m.heldPings().size(), 128u);
  bool hasOldest = false, hasSoonest = false, hasNew = false;
  for (const HeldPing& h : m.heldPings()) {
    hasOldest |= h.key == "p0";
    hasSoonest |= h.key == "p127";
    hasNew |= h.key == "new";
  }
  EXPECT_TRUE(hasOldest);
  EXPECT_FALSE(hasSoonest);
  EXPECT_TRUE(hasNew);
}

TEST(Minimap, HeldPingKeyRenewsDropsAndExpires) {
  Minimap m;
  m.addHeldPing("crate:4", "crate", 1, 2, "#aaa", 0.9, 10);
  m.addHeldPing("gem:1:2:3", "gem", 1, 2, "#bbb", 0.9, 10);
  // The same key updates the ping in place: its position moves and its expiry becomes 10.4 + 0.9 =
  // 11.3, while it keeps index 0.
  m.addHeldPing("crate:4", "crate", 5, 6, "#aaa", 0.9, 10.4);  // re-pinged: moved and renewed
  ASSERT_EQ(m.heldPings().size(), 2u);
  EXPECT_DOUBLE_EQ(m.heldPings()[0].ping.x, 5);
  EXPECT_DOUBLE_EQ(m.heldPings()[0].expiresAt, 11.3);

  // tick drops every held ping whose expiry is at or before now.
  m.tick(10.95);  // the gem expired at 10.9, the crate holds until 11.3
  ASSERT_EQ(m.heldPings().size(), 1u);
  EXPECT_EQ(m.heldPings()[0].key, "crate:4");
  m.tick(11.31);
  EXPECT_TRUE(m.heldPings().empty());

  m.addHeldPing("a", "gem", 0, 0, "#fff", 5, 0);
  m.addHeldPing("b", "gem", 0, 0, "#fff", 5, 0);
  m.dropPing("a");
  ASSERT_EQ(m.heldPings().size(), 1u);
  EXPECT_EQ(m.heldPings()[0].key, "b");
  m.addPing("flag", 0, 0, "#fff");
  // clearPings empties both the held list and the frame list.
  m.clearPings();
  EXPECT_TRUE(m.heldPings().empty());
  EXPECT_TRUE(m.framePings().empty());

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN lifetime or coordinate is refused with false, and nothing is stored.
  EXPECT_FALSE(m.addHeldPing("bad", "gem", 0, 0, "#fff", nan, 0)) << "would never expire";
  EXPECT_FALSE(m.addHeldPing("bad", "gem", nan, 0, "#fff", 1, 0));
  EXPECT_TRUE(m.heldPings().empty());
}

TEST(Minimap, FramePingsLastUntilTheNextTick) {
  Minimap m;
  m.addPing("flag", 3, 4, "#4aa8ff");
  m.addPing("point", 5, 6, "#e5484d");
  ASSERT_EQ(m.framePings().size(), 2u);
  EXPECT_EQ(m.framePings()[1].kind, "point");
  // Frame pings last only until the next tick, whatever time it passes.
  m.tick(0);
  EXPECT_TRUE(m.framePings().empty());
}

TEST(Minimap, DeathMarksKeepTheNewest24ForThreeSeconds) {
  Minimap m;
  // addDeathMark takes x, z, whether the mark is the player's own, and the time. Of 25 marks the
  // oldest, x = 0, is dropped.
  for (int i = 0; i < 25; ++i) m.addDeathMark(i, 0, i == 24, 100);
  ASSERT_EQ(m.deathMarks().size(), 24u);
  EXPECT_DOUBLE_EQ(m.deathMarks().front().x, 1);
  EXPECT_DOUBLE_EQ(m.deathMarks().back().x, 24);
  EXPECT_TRUE(m.deathMarks().back().own);
  // Marks expire 3 s after their time, inclusive: they are still there at 102.9 and gone at
  // exactly 103.
  m.tick(102.9);
  EXPECT_EQ(m.deathMarks().size(), 24u);
  m.tick(103);
  EXPECT_TRUE(m.deathMarks().empty());
}

// The player is at (10, 10), which maps to the centre at 148 px, and each metre is 296/96 px. An
// offset of 24 m gives 222 px. Points exactly 48 m out on an axis are inside; 48.01 m is outside.
TEST(Minimap, PointsInsideTheWindowOnly) {
  const struct {
    double x, z;
    bool inside;
    double px, py;
  } cases[] = {
      {10, 10, true, 148, 148},     {34, 10, true, 222, 148},  {10, -38, true, 148, 0},
      {58, 58, true, 296, 296},     {58.01, 10, false, 0, 0},  {10, -38.01, false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto p = minimapPoint(10, 10, c.x, c.z);
    ASSERT_EQ(p.has_value(), c.inside) << c.x << "," << c.z;
    if (!p) continue;
    EXPECT_NEAR(p->px, c.px, 1e-9) << c.x << "," << c.z;
    EXPECT_NEAR(p->py, c.py, 1e-9) << c.x << "," << c.z;
  }
}

// A body beyond the window keeps its direction but is scaled so that its larger axis offset
// becomes 42 m. (−100, 50) therefore lands at −42 and +21 m, which is pinned/2. Pinned arrows fade
// to 0.55 opacity, and bodies inside stay at full opacity.
TEST(Minimap, BodiesBeyondTheWindowArePinnedToItsEdge) {
  const double pinned = 42 * 296.0 / 96;  // 6 m inside the 48 m edge
  const struct {
    double x, z;
    double px, py, opacity;
  } cases[] = {
      {0, 0, 148, 148, 1},
      {24, 0, 222, 148, 1},
      {0, -48, 148, 0, 1},
      {60, 0, 148 + pinned, 148, 0.55},  // 60 m east
      {0, 60, 148, 148 + pinned, 0.55},
      {60, -60, 148 + pinned, 148 - pinned, 0.55},
      {-100, 50, 148 - pinned, 148 + pinned / 2, 0.55},  // along the line to the body
  };
  for (const auto& c : cases) {
    // The player stands at (7, -3): only the offset counts.
    const MinimapArrow a = minimapArrow(7, -3, 7 + c.x, -3 + c.z, 0, "#e5484d", true);
    EXPECT_NEAR(a.px, c.px, 1e-9) << c.x << "," << c.z;
    EXPECT_NEAR(a.py, c.py, 1e-9) << c.x << "," << c.z;
    EXPECT_DOUBLE_EQ(a.opacity, c.opacity) << c.x << "," << c.z;
    EXPECT_EQ(a.colour, "#e5484d");
    EXPECT_TRUE(a.ring);
  }
}

TEST(Minimap, ArrowsPointAlongTheBodysYaw) {
  // A canvas arrow drawn pointing up and turned clockwise by `angle` points at
  // (sin angle, −cos angle); with north up that must be the body's facing (x, z).
  for (const double yaw : {0.0, 0.5, std::numbers::pi / 2, 2.5, -1.2, std::numbers::pi}) {
    const MinimapArrow a = minimapArrow(0, 0, 60, 0, yaw, "#fff", false);
    const glm::dvec3 facing = lookDirection(yaw, 0);
    EXPECT_NEAR(std::sin(a.angle), facing.x, 1e-9) << yaw;
    EXPECT_NEAR(-std::cos(a.angle), facing.z, 1e-9) << yaw;
  }
}

// In team modes, a team-mate is blue, except that a human drawn on the minimap is green. Others
// are red, and residents amber. In coop, team-mates are green. Free-for-all paints even a
// same-team human red.
TEST(Minimap, BodyColoursByModeAndSide) {
  const struct {
    BodyColourInput in;
    const char* colour;
  } cases[] = {
      {{.modeHasTeams = true, .sameTeam = true}, "#4aa8ff"},
      {{.modeHasTeams = true, .sameTeam = true, .isHuman = true}, "#4aa8ff"},  // a name tag
      {{.modeHasTeams = true, .sameTeam = true, .isHuman = true, .onMinimap = true}, "#4ade6a"},
      {{.modeHasTeams = true, .sameTeam = true, .onMinimap = true}, "#4aa8ff"},  // an allied bot
      {{.modeHasTeams = true}, "#e5484d"},
      {{.modeHasTeams = true, .isHostile = true}, "#e5484d"},
      {{.modeHasTeams = true, .isResident = true}, "#f0b429"},
      {{.coop = true, .sameTeam = true}, "#4ade6a"},
      {{.coop = true, .isHostile = true}, "#e5484d"},
      {{.coop = true, .isResident = true}, "#f0b429"},
      {{.sameTeam = true, .isHuman = true, .onMinimap = true}, "#e5484d"},  // free-for-all: one team, all foes
      {{.isResident = true}, "#f0b429"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(bodyColour(cases[i].in), cases[i].colour) << "case " << i;
}

TEST(Minimap, RingDeathMarkAndIconScales) {
  // The player's own ring and own death mark share the same gold.
  EXPECT_EQ(ringColour(true), "#f2c14e");
  EXPECT_EQ(ringColour(false), "#ffffff");
  EXPECT_EQ(deathMarkColour(true), "#f2c14e");
  EXPECT_EQ(deathMarkColour(false), "#d8d2c4");
  const struct {
    const char* kind;
    double scale;
  } cases[] = {{"home", 1.8}, {"flag", 1.8}, {"point", 1.5}, {"gem", 1.2},
               {"chest", 1.2}, {"missile", 1}, {"", 1}};
  // Kinds not listed, including the empty string, use scale 1.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(pingIconScale(c.kind), c.scale) << c.kind;
}

// Heights at or below the low end give shade 0, as does NaN. Heights at 26 and above stay at the
// top shade, 31.
TEST(Minimap, TerrainShadeStepsAndFactors) {
  const struct {
    double height;
    int shade;
  } cases[] = {
      {-20, 0}, {4, 0},    {6.6, 0},   {6.7, 0},  // up to 12 % of the span is the first step
      {7, 1},   {15, 13},  {25, 29},   {25.9, 31}, {26, 31}, {90, 31},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(terrainShade(c.height), c.shade) << c.height;

  // The factor rises evenly from 0.54 at shade 0 to 1.2 at shade 31, so shade 15 gives 0.54 +
  // 15/31 × 0.66 ≈ 0.8594.
  EXPECT_DOUBLE_EQ(shadeFactor(0), 0.54);
  EXPECT_DOUBLE_EQ(shadeFactor(31), 1.2);
  EXPECT_NEAR(shadeFactor(15), 0.8593548387, 1e-9);
}

}  // namespace
}  // namespace cf
