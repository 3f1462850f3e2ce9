/*
 * Tests spawn placement. scoreSites scores each candidate site by weighted terms, and pickSpawn
 * takes the standing spot of the best site that has one. When no site gives a spot, it falls back
 * to objective sites, flag homes, tower-defence bases, a random column or the centre. spawnCrowd
 * sorts bodies into threats and allies. Every map is a 64 × 64 flat TestMap with ground at 5, so
 * feet stand at 6, and at gives a cell's standing point at its column centre. Random draws come
 * through a RandomSource, which is a constant, a scripted list or a seeded Rng, so every pick can
 * be reproduced.
 */
#include "game/spawning.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "config/match_envelope.hpp"
#include "core/rng.hpp"
#include "unit/world/test_map.hpp"

namespace cf {
namespace {

using test::TestMap;

constexpr int kSide = 64;
constexpr int kGround = 5;  // top layer of the fixture ground: feet stand at 6
// About 45.25 m; the own and corners terms fall linearly to zero at this distance.
const double kHalfDiagonal = std::hypot(kSide, kSide) / 2;

// The map is returned unopened, so tests can carve it before calling open.
TestMap flatMap() { return std::move(TestMap(kSide, 24, kSide).ground(kGround)); }

// A spawn point on the fixture ground: the cell's column centre, one above the ground.
glm::dvec3 at(double x, double z) { return {x + 0.5, kGround + 1, z + 0.5}; }

// Every draw returns v.
RandomSource constant(double v) {
  return [v] { return v; };
}
// The listed values in order, then the last one again and again.
RandomSource scripted(std::vector<double> values) {
  // The read position sits behind a shared_ptr, so copies of the function advance one sequence;
  // std::min holds the index at the last value.
  auto next = std::make_shared<std::size_t>(0);
  return [values, next] { return values[std::min((*next)++, values.size() - 1)]; };
}
RandomSource seeded(const char* seed) {
  // The Rng sits behind a shared_ptr, so copies of the function draw from one sequence.
  auto rng = std::make_shared<Rng>(seed);
  return [rng] { return rng->next(); };
}

// Horizontal distance only, ignoring height.
double flat(const glm::dvec3& a, const glm::dvec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(Spawning, WithoutThreatsEverySiteHasFullSafetyAndNoOpposeOrParallel) {
  const World world = flatMap().open();
  // Four sites spread over the map and one contested point, but no threats: safety sits at its cap
  // of 4, while oppose and parallel, which need a threat, are 0.
  SpawnInput in{.sites = {at(4, 4), at(32, 10), at(60, 60), at(20, 50)}, .contested = {at(32, 32)}};
  const std::vector<SiteScore> scores = scoreSites(world, in);
  ASSERT_EQ(scores.size(), in.sites.size());
  for (const SiteScore& s : scores) {
    EXPECT_EQ(s.safety, 4) << s.site;
    EXPECT_EQ(s.oppose, 0) << s.site;
    EXPECT_EQ(s.parallel, 0) << s.site;
    EXPECT_FALSE(s.tooClose);
  }
  // The same sites with a threat: the terms that need one appear.
  in.threats = {at(32, 0)};
  for (const SiteScore& s : scoreSites(world, in)) EXPECT_GT(s.oppose, 0) << s.site;
}

// One term at a time: a single site at (10, 30) and one situation around it.
TEST(Spawning, EachTermAppliesOnlyWhenItsConditionHolds) {
  const World world = flatMap().open();
  const glm::dvec3 site = at(10, 30);
  // The full diagonal, about 90.5 m, is the scale of the oppose term.
  const double diagonal = std::hypot(kSide, kSide);
  // Each case sets one situation and names the term it moves, with the expected value as a
  // formula. Safety is 4 × the nearest threat's distance / 20, capped at 4, so 15 m gives 3.
  // Oppose is 2.2 × the distance to the threats' centroid / the diagonal: the centroid (20, 40) is
  // 14.1 m away, giving about 0.34. Fresh is 1.5 × the distance from the previous site / 60,
  // capped. Spread is the nearest ally / 22. Corners is measured from the nearest corner, (0, 0).
  const struct {
    const char* what;
    SpawnInput in;
    // A pointer to the SiteScore member this case checks, read back with .* below.
    double SiteScore::*term;
    double expected;
  } cases[] = {
      {"safety: threat 15 m away", {.threats = {at(25, 30)}}, &SiteScore::safety, 4 * 15.0 / 20},
      {"safety: capped at 20 m", {.threats = {at(40, 30)}}, &SiteScore::safety, 4},
      {"safety: nearest of two threats", {.threats = {at(40, 30), at(10, 40)}}, &SiteScore::safety, 4 * 10.0 / 20},
      {"oppose: distance to the threats' centroid",
       {.threats = {at(10, 50), at(30, 30)}},
       &SiteScore::oppose,
       2.2 * std::hypot(10, 10) / diagonal},
      {"oppose: none without threats", {}, &SiteScore::oppose, 0},
      {"fresh: previous site 30 m away", {.previousSite = at(40, 30)}, &SiteScore::fresh, 1.5 * 30 / 60},
      {"fresh: capped at 60 m", {.previousSite = at(10, -60)}, &SiteScore::fresh, 1.5},
      {"fresh: none for a first spawn", {}, &SiteScore::fresh, 0},
      {"spread: nearest ally 11 m away", {.allies = {at(10, 41), at(10, 60)}}, &SiteScore::spread, 1 * 11.0 / 22},
      {"spread: none without allies", {}, &SiteScore::spread, 0},
      {"own: at the own objective site",
       {.team = 0, .teams = true, .objectiveSites = {site, at(60, 60)}},
       &SiteScore::own,
       0.8},
      {"own: team 1 owns the second site",
       {.team = 1, .teams = true, .objectiveSites = {at(60, 60), at(10, 40)}},
       &SiteScore::own,
       0.8 * (1 - 10 / kHalfDiagonal)},
      {"own: the own flag's home without objective sites",
       {.team = 1, .teams = true, .flagHomes = {at(60, 60), at(20, 30)}},
       &SiteScore::own,
       0.8 * (1 - 10 / kHalfDiagonal)},
      {"own: nothing beyond half the diagonal",
       {.team = 1, .teams = true, .objectiveSites = {site, at(60, 60)}},
       &SiteScore::own,
       0},
      {"own: none without teams", {.objectiveSites = {site, at(60, 60)}}, &SiteScore::own, 0},
      {"corners: near a corner with no anchor",
       {},
       &SiteScore::corners,
       1.5 * (1 - std::hypot(10.5, 30.5) / kHalfDiagonal)},
      {"corners: none with an anchor", {.contested = {at(40, 40)}}, &SiteScore::corners, 0},
      {"corners: bases anchor too", {.bases = {at(40, 40)}}, &SiteScore::corners, 0},
      {"corners: the enemy's objective site anchors a team mode",
       {.teams = true, .objectiveSites = {at(50, 50), at(60, 60)}},
       &SiteScore::corners,
       0},
      // Anchor (10, 50): the threat east of it puts the site square to the line of fire, the one
      // south of it puts the site on that line.
      {"parallel: square to the line", {.threats = {at(30, 50)}, .contested = {at(10, 50)}}, &SiteScore::parallel, 1.2},
      {"parallel: on the line behind the anchor",
       {.threats = {at(10, 70)}, .contested = {at(10, 50)}},
       &SiteScore::parallel,
       0},
      {"parallel: the contested point nearest the threats anchors",
       {.threats = {at(60, 10)}, .contested = {at(10, 50), at(50, 30)}},
       &SiteScore::parallel,
       1.2 * (1 - std::abs((-10.0 * 40 + 20 * 0) / (std::hypot(10, 20) * 40)))},
      {"parallel: none at the anchor itself", {.threats = {at(10, 60)}, .contested = {site}}, &SiteScore::parallel, 0},
      {"parallel: none without threats", {.contested = {at(30, 30)}}, &SiteScore::parallel, 0},
  };
  // Cases are copied so that the single site can be added to each input before scoring.
  for (auto c : cases) {
    c.in.sites = {site};
    const std::vector<SiteScore> s = scoreSites(world, c.in);
    ASSERT_EQ(s.size(), 1u) << c.what;
    // Parallel is 1.2 × (1 − |cos|) of the angle at the anchor between the site and the threat. In
    // the two-point case the anchor is (50, 30), 22.4 m from the threat, with the site direction
    // (−40, 0) and the threat direction (10, −20): |cos| ≈ 0.447, so the term is about 0.66.
    EXPECT_NEAR(s[0].*c.term, c.expected, 1e-12) << c.what;
  }
}

TEST(Spawning, AThreatCloserThanNineMetresRanksTheSiteLast) {
  const World world = flatMap().open();
  const struct {
    double threatDistance;
    bool tooClose;
  } cases[] = {{8.9, true}, {0, true}, {9, false}, {12, false}};
  for (const auto& c : cases) {
    // The threat sits threatDistance east of the standing point. Under 9 m, 0 included, the site
    // is flagged tooClose and scores −1; at exactly 9 m it is not flagged.
    const SpawnInput in{.sites = {at(30, 30)}, .threats = {{30.5 + c.threatDistance, kGround + 1, 30.5}}};
    const SiteScore s = scoreSites(world, in).at(0);
    EXPECT_EQ(s.tooClose, c.tooClose) << c.threatDistance;
    if (c.tooClose) {
      EXPECT_EQ(s.score(), -1) << c.threatDistance;
    } else {
      EXPECT_GT(s.score(), 0) << c.threatDistance;
    }
  }
}

TEST(Spawning, AnEnemyBesideTheOnlySiteStillGetsItUsed) {
  const World world = flatMap().open();
  const SpawnInput in{.sites = {at(20, 20)}, .threats = {at(28, 20)}};
  // The only site is taken even though the threat 8 m away marks it as too close.
  const SpawnChoice c = pickSpawn(world, in, constant(0.5));
  EXPECT_EQ(c.pos, at(20, 20));
  EXPECT_EQ(c.site, at(20, 20));
}

TEST(Spawning, TheBestScoredSiteWins) {
  const World world = flatMap().open();
  const struct {
    const char* what;
    SpawnInput in;
    glm::dvec3 expected;
  } cases[] = {
      {"away from the threats", {.sites = {at(10, 10), at(32, 32), at(54, 54)}, .threats = {at(12, 14)}}, at(54, 54)},
      {"an enemy at 8 m sends the spawn to the other site",
       {.sites = {at(20, 20), at(20, 40)}, .threats = {at(20, 28), at(40, 10)}},
       at(20, 40)},
      {"away from the previous site", {.sites = {at(20, 20), at(44, 44)}, .previousSite = at(44, 44)}, at(20, 20)},
  };
  for (const auto& c : cases) {
    // The constant draw of 0.5 cannot change these picks, because the scores differ.
    const SpawnChoice got = pickSpawn(world, c.in, constant(0.5));
    EXPECT_EQ(got.pos, c.expected) << c.what;
    EXPECT_EQ(got.site, c.expected) << c.what;
  }
}

// Two mirror-image sites score the same: the random value decides, and never outweighs a real
// difference.
TEST(Spawning, TheRandomValueOnlyBreaksTies) {
  const World world = flatMap().open();
  // The two sites stand 11.5 m either side of the threat at x 32 and mirror each other across the
  // map, so their scores are equal.
  const SpawnInput tie{.sites = {at(20, 32), at(43, 32)}, .threats = {{32, kGround + 1, 32.5}}};
  // The draws go to the sites in order, and the site with the higher draw takes the tie.
  EXPECT_EQ(pickSpawn(world, tie, scripted({0, 0.99})).pos, at(43, 32));
  EXPECT_EQ(pickSpawn(world, tie, scripted({0.99, 0})).pos, at(20, 32));

  SpawnInput nearlyTie = tie;
  // 0.001 m nearer the threat lowers the second site's score just enough that it loses despite the
  // higher draw.
  nearlyTie.sites[1].x -= 0.001;  // a hair nearer the threat
  EXPECT_EQ(pickSpawn(world, nearlyTie, scripted({0, 0.99})).pos, at(20, 32));
}

TEST(Spawning, SitesBelowTheArenaFloorAreIgnored) {
  TestMap map = flatMap();
  map.fill({30, kGround + 1, 0}, {63, kGround + 4, 63}, STONE);  // a plateau on the east half
  const World world = map.open();
  // The plateau raises the east half's feet to 10, over the floor of 9, while both west sites
  // stand at 6. Only the middle site is scored, and site holds its index in the input list, 1.
  const SpawnInput in{.sites = {at(10, 10), {40.5, kGround + 5, 40.5}, at(20, 50)}, .arenaFloorY = kGround + 4};
  const std::vector<SiteScore> scores = scoreSites(world, in);
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].site, 1u);
}

// The standing search around a site at (20, 20): the column first, then the ring 3 m out.
TEST(Spawning, StandingSpotOfASite) {
  const struct {
    const char* what;
    void (*shape)(TestMap&);
    int arenaFloorY;
    std::optional<std::pair<int, int>> cell;  // the column used, or none
  } cases[] = {
      {"flat ground: the site column", [](TestMap&) {}, -1, std::pair{20, 20}},
      {"a 4-high step beside it: the column with the higher step limit",
       [](TestMap& m) {
         // The 4-high step beside the site still leaves the site column in use.
         m.fill({19, kGround + 1, 20}, {19, kGround + 4, 20}, STONE);
       },
       -1, std::pair{20, 20}},
      {"a 7-high pillar beside it: the ring, east first",
       [](TestMap& m) {
         // A 7-high pillar at x 19 rules out the site column, so the ring 3 m out is tried from
         // the east, giving (23, 20).
         m.fill({19, kGround + 1, 20}, {19, kGround + 7, 20}, STONE);
       },
       -1, std::pair{23, 20}},
      {"a shaft under the site: the ring",
       [](TestMap& m) {
         // The column under the site is emptied down to 0, leaving nothing to stand on.
         m.fill({20, 0, 20}, {20, kGround, 20}, AIR);
       },
       -1, std::pair{23, 20}},
      {"the east of the ring is a shaft too: the next ring point, 45° on, rounded to (2, 2)",
       [](TestMap& m) {
         // Ring points follow at 45° steps: 3 m at 45° is (2.12, 2.12), rounded to (2, 2), which
         // gives (22, 22).
         m.fill({20, 0, 20}, {20, kGround, 20}, AIR);
         m.fill({23, 0, 20}, {23, kGround, 20}, AIR);
       },
       -1, std::pair{22, 22}},
      {"shafts on the first three ring points: the fourth, at 135° rounded to (-2, 2)",
       [](TestMap& m) {
         // The third ring point, at 90°, is (20, 23); the fourth, at 135°, is (−2.12, 2.12)
         // rounded to (−2, 2), which gives (18, 22).
         for (const auto& [x, z] : {std::pair{20, 20}, {23, 20}, {22, 22}, {20, 23}})
           m.fill({x, 0, z}, {x, kGround, z}, AIR);
       },
       -1, std::pair{18, 22}},
      {"water on the site: the ring", [](TestMap& m) { m.put(20, kGround, 20, WATER); }, -1, std::pair{23, 20}},
      {"a pit wider than the ring: none",
       [](TestMap& m) {
         // The pit spans 16 to 24, beyond the 3 m ring in every direction.
         m.fill({16, 0, 16}, {24, kGround, 24}, AIR);
       },
       -1, std::nullopt},
      {"ground below the arena floor: none", [](TestMap&) {}, kGround + 1, std::nullopt},
  };
  for (const auto& c : cases) {
    TestMap map = flatMap();
    c.shape(map);
    const World world = map.open();
    // The result is the standing point of the column used, or empty when the site column and the
    // ring all fail.
    const std::optional<glm::dvec3> spot = siteStandingSpot(world, at(20, 20), c.arenaFloorY);
    ASSERT_EQ(spot.has_value(), c.cell.has_value()) << c.what;
    if (spot) {
      EXPECT_EQ(*spot, at(c.cell->first, c.cell->second)) << c.what;
    }
  }
}

TEST(Spawning, ASiteOverAPitIsSkippedForTheNextBest) {
  TestMap map = flatMap();
  // The pit spans 6 to 14, so neither the column at (10, 10) nor its ring has ground.
  map.fill({6, 0, 6}, {14, kGround, 14}, AIR);  // a pit around (10, 10), wider than the ring
  const World world = map.open();
  const SpawnInput in{.sites = {at(30, 30), at(10, 10), at(50, 50)}, .threats = {at(52, 52)}};
  const std::vector<SiteScore> scores = scoreSites(world, in);
  ASSERT_EQ(scores.size(), 3u);
  ASSERT_GT(scores[1].score(), scores[0].score());  // the pit site ranks first
  // The pit site has no spot, so pickSpawn moves on to (30, 30), the next best; (50, 50), near the
  // threat, ranks last.
  const SpawnChoice c = pickSpawn(world, in, constant(0.5));
  EXPECT_EQ(c.pos, at(30, 30));
  EXPECT_EQ(c.site, at(30, 30));
}

TEST(Spawning, ARingSpotRemembersTheSiteItself) {
  TestMap map = flatMap();
  map.fill({20, 0, 20}, {20, kGround, 20}, AIR);
  const World world = map.open();
  // The spot falls on the ring at (23, 20), while site still reports the scored site, (20, 20).
  const SpawnChoice c = pickSpawn(world, SpawnInput{.sites = {at(20, 20)}}, constant(0.5));
  EXPECT_EQ(c.pos, at(23, 20));
  EXPECT_EQ(c.site, at(20, 20));
}

TEST(Spawning, CrowdOfThreatsAndAllies) {
  const std::vector<BodyPlace> bodies = {
      {.id = 0, .team = 0, .pos = at(1, 1)},                  // self
      {.id = 1, .team = 0, .pos = at(2, 2)},                  // team-mate
      {.id = 2, .team = 1, .pos = at(3, 3)},                  // other squad
      {.id = 3, .team = 0, .alive = false, .pos = at(4, 4)},  // dead team-mate
      {.id = 4, .team = 1, .alive = false, .pos = at(5, 5)},  // dead enemy
      {.id = 200, .team = 2, .pos = at(6, 6)},                // hostile
      {.id = 300, .team = 3, .pos = at(7, 7)},                // resident
  };
  // Body 0 itself and dead bodies are left out on both calls. With teams, team-mates are allies
  // and every other living body is a threat, hostiles and residents included.
  const SpawnCrowd teams = spawnCrowd(bodies, 0, 0, true);
  EXPECT_EQ(teams.allies, (std::vector<glm::dvec3>{at(2, 2)}));
  EXPECT_EQ(teams.threats, (std::vector<glm::dvec3>{at(3, 3), at(6, 6), at(7, 7)}));

  // Without teams, every other living body is a threat, team-mates too.
  const SpawnCrowd ffa = spawnCrowd(bodies, 0, 0, false);
  EXPECT_TRUE(ffa.allies.empty());
  EXPECT_EQ(ffa.threats, (std::vector<glm::dvec3>{at(2, 2), at(3, 3), at(6, 6), at(7, 7)}));
}

// ---- fallbacks, when no site gives a spot ----

TEST(Spawning, ObjectiveSitesGiveEachSideADrySpotOnItsOwn) {
  TestMap map = flatMap();
  // Water at (50, 5, 50) covers the ground under the second site of the wet case.
  map.put(50, kGround, 50, WATER);
  const World world = map.open();
  const struct {
    const char* what;
    SpawnInput in;
    std::optional<glm::dvec3> expected;  // none: some other fallback
  } cases[] = {
      {"team 0 on the first", {.team = 0, .teams = true, .objectiveSites = {at(12, 12), at(50, 20)}}, at(12, 12)},
      {"team 1 on the second", {.team = 1, .teams = true, .objectiveSites = {at(12, 12), at(50, 20)}}, at(50, 20)},
      {"hostiles on the first", {.team = 2, .teams = true, .objectiveSites = {at(12, 12), at(50, 20)}}, at(12, 12)},
      {"a wet site is not dry", {.team = 1, .teams = true, .objectiveSites = {at(12, 12), at(50, 50)}}, std::nullopt},
      {"not without teams", {.objectiveSites = {at(12, 12), at(50, 20)}}, std::nullopt},
  };
  // With no sites given, pickSpawn goes straight to the fallbacks, which report no site. Team 1
  // takes the second objective site, while team 0 and the hostiles on team 2 take the first.
  for (const auto& c : cases) {
    const SpawnChoice got = pickSpawn(world, c.in, seeded("objective"));
    EXPECT_FALSE(got.site.has_value()) << c.what;
    if (c.expected) {
      EXPECT_EQ(got.pos, *c.expected) << c.what;
    } else {
      EXPECT_NE(got.pos, c.in.objectiveSites[c.in.team == 1 ? 1 : 0]) << c.what;
    }
  }
}

TEST(Spawning, AFlagSpawnTakesTheTryFarthestFromTheEnemy) {
  const World world = flatMap().open();
  // Team 1's flag home is the second, (32, 32), and the threat is 28 m east of it.
  const SpawnInput in{.team = 1, .teams = true, .threats = {at(60, 32)}, .flagHomes = {at(50, 50), at(32, 32)}};
  // First try: angle 0, 11 m east, toward the enemy; then angle π, 11 m west, every time after.
  const SpawnChoice c = pickSpawn(world, in, scripted({0, 0.5, 0.5, 0.5}));
  // The first try at (43, 32) is 17 m from the threat and the later ones at (21, 32) are 39 m from
  // it, so the west spot wins.
  EXPECT_EQ(c.pos, at(21, 32));
  EXPECT_FALSE(c.site.has_value());
}

TEST(Spawning, FlagTriesRefuseWaterCoveredAndLowGround) {
  const struct {
    const char* what;
    void (*shape)(TestMap&);
    int arenaFloorY;
  } cases[] = {
      {"water on top", [](TestMap& m) { m.put(21, kGround, 32, WATER); }, -1},
      {"a block over the surface", [](TestMap& m) { m.put(21, kGround + 2, 32, STONE); }, -1},
      {"ground below the arena floor", [](TestMap&) {}, kGround + 1},
      {"surface lower than 3",
       [](TestMap& m) {
         // Emptying cells 3 to 5 leaves the top solid block at 2.
         m.fill({21, 3, 32}, {21, kGround, 32}, AIR);
       },
       -1},
  };
  for (const auto& c : cases) {
    TestMap map = flatMap();
    c.shape(map);
    const World world = map.open();
    // Each shape spoils the one spot that every try reaches, so the pick must end elsewhere.
    const SpawnInput in{.teams = true, .flagHomes = {at(32, 32), at(50, 50)}, .arenaFloorY = c.arenaFloorY};
    // Every try lands 11 m west of the home.
    EXPECT_NE(pickSpawn(world, in, constant(0.5)).pos, at(21, 32)) << c.what;
  }
}

TEST(Spawning, TowerDefenceSpawnsAroundABase) {
  const World world = flatMap().open();
  const std::vector<glm::dvec3> bases = {at(16, 16), at(48, 48)};
  for (const char* seed : {"a", "b", "c", "d", "e"}) {
    const SpawnInput in{.towerDefence = true, .bases = bases};
    const SpawnChoice c = pickSpawn(world, in, seeded(seed));
    // The distance is taken to the nearer of the two bases.
    const double d = std::min(flat(c.pos, bases[0]), flat(c.pos, bases[1]));
    // 7 to 17 m out, give or take the step to the column centre.
    EXPECT_GE(d, 7 - 0.75) << seed;
    EXPECT_LE(d, 17 + 0.75) << seed;
    EXPECT_EQ(c.pos.y, kGround + 1) << seed;
  }
}

TEST(Spawning, AnywhereTakesTheColumnFarthestFromOtherBodies) {
  const World world = flatMap().open();
  // Columns from 8 to 55: 0 draws 8, 0.999 draws 55; first (8, 8), then (55, 55) every time.
  const SpawnInput in{.threats = {at(10, 10)}};
  // The threat at (10, 10) sends the pick to the later column, (55, 55), the farther one.
  EXPECT_EQ(pickSpawn(world, in, scripted({0, 0, 0.999})).pos, at(55, 55));
  const SpawnInput ally{.teams = true, .allies = {at(10, 10)}};
  // In a team match allies are measured from too, so the same column wins.
  EXPECT_EQ(pickSpawn(world, ally, scripted({0, 0, 0.999})).pos, at(55, 55));
  // With nobody to measure from, the first column found stays.
  EXPECT_EQ(pickSpawn(world, SpawnInput{}, scripted({0, 0, 0.999})).pos, at(8, 8));
}

TEST(Spawning, AnywhereStaysInsideTheEdgesOnStandingGround) {
  TestMap map = flatMap();
  // Only columns with x from 32 to 63 keep their ground.
  map.fill({0, 0, 0}, {31, kGround, 63}, AIR);  // only the east half has ground
  const World world = map.open();
  for (const char* seed : {"a", "b", "c", "d", "e", "f"}) {
    // Each seed must give a column with x from 32 to 55 and z from 8 to 55, plus the half-cell
    // offset, standing at 6.
    const glm::dvec3 p = pickSpawn(world, SpawnInput{}, seeded(seed)).pos;
    EXPECT_GE(p.x, 32) << seed;
    EXPECT_LE(p.x, kSide - 9 + 0.5) << seed;
    EXPECT_GE(p.z, 8) << seed;
    EXPECT_LE(p.z, kSide - 9 + 0.5) << seed;
    EXPECT_EQ(p.y, kGround + 1) << seed;
  }
}

TEST(Spawning, NowhereToStandEndsAtTheCentre) {
  // Water fills layers 0 to 2 everywhere, so no site or fallback column is dry.
  const World world = TestMap(kSide, 24, kSide).fill({0, 0, 0}, {kSide - 1, 2, kSide - 1}, WATER).open();
  const SpawnInput in{.sites = {at(10, 10)}};
  // With no centre given, the pick ends at the map's middle column with feet at 3, just over the
  // water.
  EXPECT_EQ(pickSpawn(world, in, seeded("x")).pos, glm::dvec3(32.5, 3, 32.5));
  SpawnInput given = in;
  given.centre = glm::dvec3(30.5, 7, 31.5);
  // A given centre is returned unchanged.
  EXPECT_EQ(pickSpawn(world, given, seeded("x")).pos, *given.centre);
}

TEST(Spawning, RespawnDelay) {
  // Without the flag the delay is the configured kMatch.respawnDelay; with it the delay is zero.
  EXPECT_EQ(respawnDelayFor(false), kMatch.respawnDelay);
  EXPECT_EQ(respawnDelayFor(true), 0);
}

}  // namespace
}  // namespace cf
