/*
 * Checks how Match applies damage and credits the results: which amounts and targets damageTarget
 * refuses, what a kill writes to the killer's stats and the kill log, when an environmental death
 * credits an assist, how fractional streak awards add up, and how weapon text maps to kill-feed
 * labels and causes. In these tests damageTarget returns true on a killing hit and false both for
 * a refused hit and for one the target survives.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/match.hpp"
#include "unit/world/test_map.hpp"

namespace cf {
namespace {

constexpr double kStep = 1.0 / 60;

// A match on a flat stone field with the local player and `bots` idle bodies, in `rules`.
struct DamageFixture {
  std::unique_ptr<Match> match;

  explicit DamageFixture(const char* rules = "ffa", int bots = 3) {
    std::vector<BlockEdit> spawns;
    // Eight stone spawn cells along row z 20, at x 4, 9, …, 39.
    for (int i = 0; i < 8; ++i) spawns.push_back({4 + 5 * i, 3, 20, STONE});
    match = std::make_unique<Match>(MatchOptions{.rules = rules, .seed = "s1", .world = "test", .botCount = bots},
                                    test::TestMap(48, 12, 48).ground(3).open(), spawns);
    // Zero spawn grace so that freshly spawned bodies take damage at once.
    for (const auto& p : match->players()) p->spawnGrace = 0;
  }
  Player& me() { return match->local(); }
  Player& body(int i) { return *match->players()[static_cast<std::size_t>(i)]; }
  void run(double seconds) {
    // Seconds are rounded to whole steps: run(kStep) is one step and run(5) is 300.
    for (int i = 0; i < static_cast<int>(std::round(seconds * 60)); ++i) match->fixedUpdate(kStep);
  }
};

TEST(MatchDamage, RefusedAmountsChangeNothing) {
  DamageFixture f;
  Player& target = f.body(1);
  // Non-finite, negative, zero and oversized amounts are all refused, while the 100000 further
  // down is accepted and kills.
  for (const double amount : {std::numeric_limits<double>::quiet_NaN(), -5.0, 0.0, 1e9,
                              std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(f.match->damageTarget(target, amount, std::nullopt, &f.me(), "pistol")) << amount;
    EXPECT_EQ(target.health, 100) << amount;
    EXPECT_EQ(f.me().stats.damage, 0) << amount;
  }
  // A refused hit must leave no wake for takeWakes to hand out.
  EXPECT_TRUE(f.match->takeWakes().empty()) << "a refused hit wakes nobody";
  EXPECT_TRUE(f.match->damageTarget(target, 100000, std::nullopt, &f.me(), "explosion"));  // the nuke
}

TEST(MatchDamage, TeamMatesTakeNothingAndLeaveNoLedger) {
  DamageFixture f("tdm", 3);
  Player& mate = f.body(2);  // bots 1, 2, 3 play on teams 1, 0, 1
  ASSERT_EQ(mate.team, f.me().team);
  EXPECT_FALSE(f.match->damageTarget(mate, 30, std::nullopt, &f.me(), "pistol"));
  EXPECT_EQ(mate.health, 100);
  EXPECT_EQ(f.me().stats.damage, 0);
  // Lava later credits no assist: there was no ledger entry.
  mate.envHurt(500, EnvCause::lava);
  f.run(kStep);
  EXPECT_EQ(f.me().stats.assists, 0);
}

TEST(MatchDamage, KillsAreCreditedAndFed) {
  DamageFixture f;
  Player& target = f.body(1);
  EXPECT_FALSE(f.match->damageTarget(target, 60, std::nullopt, &f.me(), "pistol", "M1911"));
  // Two 60-point hits bring down the 100-health body. The stats count the full 120 dealt, and the
  // head flag with the "head" zone marks the killing shot as a headshot.
  EXPECT_TRUE(f.match->damageTarget(target, 60, std::nullopt, &f.me(), "pistol", "M1911", true, "head"));
  EXPECT_EQ(f.me().stats.kills, 1);
  EXPECT_EQ(f.me().stats.damage, 120);
  EXPECT_EQ(f.me().stats.headshots, 1);
  EXPECT_EQ(f.me().stats.headshotKills, 1);
  EXPECT_EQ(f.me().stats.streak, 1);
  EXPECT_EQ(target.stats.deaths, 1);
  ASSERT_EQ(f.match->killLog().records().size(), 1u);
  const KillRecord& r = f.match->killLog().records().back();
  EXPECT_EQ(r.killer, (KillParty{"PLAYER", "me"}));
  EXPECT_EQ(r.weapon, "M1911");
  EXPECT_EQ(r.cause, "weapon");
  EXPECT_TRUE(r.headshot && r.critical && r.mine);
}

TEST(MatchDamage, AHeadshotKillOnAFiftyHealthBodyIsNotCritical) {
  DamageFixture f;
  Player& target = f.body(1);
  target.maxHealth = 50;
  target.health = 50;
  ASSERT_TRUE(f.match->damageTarget(target, 60, std::nullopt, &f.me(), "pistol", "M1911", true, "head"));
  // With max health 50, the same headshot kill leaves critical unset.
  EXPECT_FALSE(f.match->killLog().records().back().critical);
}

TEST(MatchDamage, LavaAfterAHitCreditsAnAssistOnlyWithinEightSeconds) {
  const struct {
    double after;
    int assists;
  } cases[] = {{5, 1}, {9, 0}};
  for (const auto& c : cases) {
    DamageFixture f;
    Player& target = f.body(1);
    ASSERT_FALSE(f.match->damageTarget(target, 10, std::nullopt, &f.me(), "pistol"));
    f.run(c.after);
    target.envHurt(500, EnvCause::lava);
    // One step lets the match process the lava death into a kill record.
    f.run(kStep);
    EXPECT_EQ(f.me().stats.assists, c.assists) << c.after;
    ASSERT_FALSE(f.match->killLog().records().empty());
    const KillRecord& r = f.match->killLog().records().back();
    EXPECT_EQ(r.cause, "hazard");
    EXPECT_EQ(r.weapon, "LAVA");
    EXPECT_EQ(r.assist, c.assists ? "PLAYER" : "") << c.after;
  }
}

TEST(MatchDamage, StreakPurseCarriesFractions) {
  DamageFixture f;
  // Three quarters leave streak at 0; the fourth makes a whole streak point and empties the
  // fraction.
  for (int i = 0; i < 3; ++i) f.match->awardStreak(f.me(), 0.25, "ASSIST");
  EXPECT_EQ(f.me().stats.streak, 0);
  f.match->awardStreak(f.me(), 0.25, "ASSIST");
  EXPECT_EQ(f.me().stats.streak, 1);
  EXPECT_EQ(f.me().stats.streakFrac, 0);
  f.match->awardStreak(f.me(), 1, "CAPTURE", true);  // objective awards count in hardpoint only
  EXPECT_EQ(f.me().stats.streak, 1);
  // By the end the match has queued exactly one streak note.
  EXPECT_EQ(f.match->takeStreakNotes().size(), 1u);
}

// Labels ignore surrounding spaces and case, empty text becomes UNKNOWN, and an unknown name is
// upper-cased and counted as a weapon.
TEST(KillFeed, LabelsAndCauses) {
  const struct {
    const char* text;
    const char* label;
    const char* cause;
  } cases[] = {{"pistol", "M1911", "weapon"},      {" Knife ", "COMBAT KNIFE", "weapon"},
               {"", "UNKNOWN", "weapon"},          {"frag", "FRAG GRENADE", "blast"},
               {"lava", "LAVA", "hazard"},         {"void", "THE VOID", "suicide"},
               {"fall", "FALL", "fell"},           {"raygun", "RAYGUN", "weapon"},
               {"drowning", "DROWNING", "hazard"}, {"explosion", "EXPLOSION", "blast"}};
  for (const auto& c : cases) {
    EXPECT_EQ(weaponLabel(c.text), c.label) << c.text;
    EXPECT_EQ(causeOfWeapon(c.text), c.cause) << c.text;
  }
  KillLog log;
  // The log keeps the newest 80: of records "0" to "84", the first five drop, so the front is "5".
  for (int i = 0; i < 85; ++i) log.add(KillRecord{.weapon = std::to_string(i)});
  EXPECT_EQ(log.records().size(), 80u);
  EXPECT_EQ(log.records().front().weapon, "5");
}

}  // namespace
}  // namespace cf
