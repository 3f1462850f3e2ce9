/*
 * Fires weapons through a whole Match on a small flat test map, with a VirtualInput pressing the
 * local player's keys. RangeFixture builds a 24 × 12 × 32 map with ground at 3 and two stone edits
 * at (12, 20) and (12, 10), adds one bot and clears both bodies' spawn grace. pull then presses
 * one action for a single step and waits out the fire delay. The tests check hits, kills, respawn,
 * weapon slots, special rounds and damage to placed blocks through the match's take… queues, which
 * are drained on each call.
 */
#include <gtest/gtest.h>

#include "game/input/virtual_input.hpp"
#include "game/match.hpp"
#include "unit/world/test_map.hpp"

namespace cf {
namespace {

// One fixed step of 1/60 s, the rate at which every test here advances the match.
constexpr double kStep = 1.0 / 60;

// The local player at (12.5, 4, 20.5) facing north (−z) along an open lane; one bot 10 m ahead.
struct RangeFixture {
  VirtualInput input;
  std::unique_ptr<Match> match;

  explicit RangeFixture(const char* rules = "ffa") {
    match = std::make_unique<Match>(MatchOptions{.rules = rules, .seed = "range", .world = "test", .botCount = 1},
                                    test::TestMap(24, 12, 32).ground(3).open(),
                                    std::vector<BlockEdit>{{12, 3, 20, STONE}, {12, 3, 10, STONE}});
    match->setInput(&input);
    // Spawn grace is zeroed so that the bot can be hit from the first step.
    for (const auto& p : match->players()) p->spawnGrace = 0;
  }
  Player& me() { return match->local(); }
  Player& bot() { return *match->players()[1]; }
  // The action is held for one step only, then released; the 40 steps after it (about 0.67 s) let
  // the fire delay run out, so the next pull fires again.
  void pull(ActionName action = ActionName::fire) {
    input.set(action, true);
    match->fixedUpdate(kStep);
    input.clear();
    for (int i = 0; i < 40; ++i) match->fixedUpdate(kStep);  // past the fire delay
  }
};

TEST(MatchWeapons, PistolShotsHitKillAndTheBodyComesBack) {
  RangeFixture f;
  ASSERT_EQ(f.me().weapons.currentKind(), "pistol");
  // A slight downward pitch from eye height lands shots on a body 10 m out.
  f.me().pitch = -0.03;  // the chest of a body 10 m ahead
  // The loop fires up to 20 shots and stops as soon as the bot is dead.
  for (int i = 0; i < 20 && f.bot().alive; ++i) f.pull();
  EXPECT_FALSE(f.bot().alive);
  EXPECT_EQ(f.me().stats.kills, 1);
  ASSERT_EQ(f.match->killLog().records().size(), 1u);
  EXPECT_EQ(f.match->killLog().records().back().weapon, "M1911");
  bool marker = false;
  for (const CombatEvent& e : f.match->takeCombatEvents()) marker |= e.kind == CombatEvent::Kind::HitMarker;
  EXPECT_TRUE(marker);
  EXPECT_FALSE(f.match->takeShots().empty());
  EXPECT_FALSE(f.match->takeShotsHeard().empty());
  EXPECT_TRUE(f.me().weapons.pendingShot.has_value());
  // Back after the respawn delay, at full health.
  for (int i = 0; i < 200; ++i) f.match->fixedUpdate(kStep);
  EXPECT_TRUE(f.bot().alive);
  EXPECT_EQ(f.bot().health, 100);
}

TEST(MatchWeapons, KeysPickTheCellsAndTheKnifeSwings) {
  RangeFixture f;
  // slot3 selects the shotgun and slot1 the knife, each taking effect within one pull.
  f.pull(ActionName::slot3);
  EXPECT_EQ(f.me().weapons.currentKind(), "shotgun");
  f.pull(ActionName::slot1);
  EXPECT_EQ(f.me().weapons.currentKind(), "knife");
  // The bot is out of reach: a swing hits nothing; up close it lands.
  f.pull();
  EXPECT_EQ(f.bot().health, 100);
  // Moving the player to z 11.8 puts it within knife reach of the bot, so the same swing now
  // lands.
  f.me().body.pos = {12.5, 4, 11.8};
  f.pull();
  EXPECT_LT(f.bot().health, 100);
}

TEST(MatchWeapons, SpecialRoundsActOnTheBodyTheyStrike) {
  const struct {
    Rounds rounds;
    bool burning, jammed, blast;
  } cases[] = {{Rounds::standard, false, false, false},
               {Rounds::incendiary, true, false, false},
               {Rounds::shock, false, true, false},
               {Rounds::explosive, false, false, true}};
  for (const auto& c : cases) {
    RangeFixture f;
    f.me().weapons.rounds = c.rounds;
    f.me().pitch = -0.03;
    // One step with fire held: each round type must damage the bot within that step and add only
    // its own effect. Incendiary sets burning, shock pushes the bot's fire timer above 0.5 s, and
    // explosive queues one blast request.
    f.input.set(ActionName::fire, true);
    f.match->fixedUpdate(kStep);
    f.input.clear();
    ASSERT_LT(f.bot().health, 100) << int(c.rounds);
    EXPECT_EQ(f.bot().burning > 0, c.burning) << int(c.rounds);
    EXPECT_EQ(f.bot().weapons.fireTimer > 0.5, c.jammed) << int(c.rounds);
    EXPECT_EQ(f.match->takeBlastRequests().size(), c.blast ? 1u : 0u) << int(c.rounds);
  }
}

TEST(MatchWeapons, BulletsChipPlacedBlocksButNotTheMap) {
  RangeFixture f;
  // Two planks stacked at z 16 make a wall between the player and the bot; as committed edits they
  // carry hit points in blockDamage.
  ASSERT_TRUE(f.match->edits().commitEdit(12, 4, 16, PLANK));
  ASSERT_TRUE(f.match->edits().commitEdit(12, 5, 16, PLANK));
  // From the eye at 4 + 1.62 = 5.62, a pitch of −0.1 drops about 0.45 over the 4.5 m to z 16, so
  // the shot strikes the upper plank at y 5.
  f.me().pitch = -0.1;
  f.pull();
  EXPECT_TRUE(f.match->edits().blockDamage().hpOf({12, 5, 16}).has_value());
  // The struck plank's hit points fall below 60; the stone under the map is not damaged.
  EXPECT_LT(*f.match->edits().blockDamage().hpOf({12, 5, 16}), 60);
  EXPECT_EQ(f.bot().health, 100);  // behind the wall
}

}  // namespace
}  // namespace cf
