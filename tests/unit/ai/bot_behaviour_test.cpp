// What bots do besides walking and shooting at bodies: healing, cover building, planting mines,
// fetching loot, digging diamonds, shooting at helicopters, hearing shots and choosing rewards.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "ai/bot.hpp"
#include "ai/bot_crew.hpp"
#include "config/weapons.hpp"
#include "game/match.hpp"
#include "../world/test_map.hpp"

namespace cf {
namespace {

// run turns seconds into steps of this size: 4 s is 240 steps.
constexpr double kStep = 1.0 / 60;

// Horizontal distance only, so a goal at ground height still matches a body standing above it.
double flat(const glm::dvec3& a, const glm::dvec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A flat arena of bots for `rules`, the local player watching; spawn cells along z = 10.
std::unique_ptr<Match> arena(const char* rules, int bots, int size = 48) {
  std::vector<BlockEdit> cells;
  // One more cell than bots: with 3 bots, stones at x = 8, 12, 16 and 20, all at y = 3.
  for (int i = 0; i <= bots; ++i) cells.push_back({8 + 4 * i, 3, 10, STONE});
  return std::make_unique<Match>(MatchOptions{.rules = rules, .spectate = true, .seed = "behave", .world = "test",
                                              .botDifficulty = "hardened", .botCount = bots},
                                 test::TestMap(size, 14, size).ground(3).open(), cells);
}

// Finds the brain driving body `id`; the dynamic_cast to a reference throws if that brain is not a
// Bot, and an unknown id throws.
Bot& brainOf(Match& m, int id) {
  for (const auto& b : m.brains()) {
    if (b->bodyId() == id) return dynamic_cast<Bot&>(*b);
  }
  throw std::runtime_error("no brain");
}

// seconds * 60 is truncated, so a fraction of a step is dropped.
void run(Match& m, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) m.fixedUpdate(kStep);
}

TEST(BotBehaviour, HealsWhenHurtAndNotFightingOnlyWithAMedkit) {
  // The same setup runs twice, so the medkit count is the only difference between the two runs.
  for (const int medkits : {1, 0}) {
    auto m = arena("td", 1);  // co-op: no enemies
    manBots(*m);
    Player& me = *m->playerById(1);
    me.inv.setItemCount("medkit", medkits);
    me.inv.setItemCount("armor", 0);
    me.health = 0.4 * me.maxHealth;
    // A single step is enough for a bot with a medkit to start using it.
    m->fixedUpdate(kStep);
    EXPECT_EQ(me.inv.usingItem.has_value(), medkits > 0) << medkits;
    run(*m, 4);
    if (medkits > 0) {
      EXPECT_EQ(me.health, me.maxHealth);
    } else {
      // Health started at 0.4 of the maximum, so without a medkit it must not have risen past
      // half.
      EXPECT_LT(me.health, me.maxHealth * 0.5);
    }
  }
}

TEST(BotBehaviour, ADefenderInTowerDefenceBuildsABarricadeWithinItsLifeBudget) {
  auto m = arena("td", 3);
  manBots(*m);
  // The role is asserted first so that the building checks below are about a defender.
  Bot& defender = brainOf(*m, 3);
  ASSERT_EQ(defender.role(), "defend");
  // 40 stones, so the bot's block count is not what limits its building; the life budget is.
  m->playerById(3)->inv.addBlock(STONE, 40);
  run(*m, 90);
  // Everything above the flat ground was built.
  int placed = 0;
  // Counts every non-air cell from y = 4 up over the whole map; the spawn stones at y = 3 are not
  // counted.
  for (int x = 0; x < m->world().sx(); ++x)
    for (int z = 0; z < m->world().sz(); ++z)
      for (int y = 4; y < m->world().sy(); ++y) placed += m->world().getBlock(x, y, z) != AIR;
  EXPECT_GT(placed, 0) << "nothing built";
  // (It may dig through some of its own cover later on its way.)
  EXPECT_LE(defender.buildPlaced(), 8) << "more blocks than a life allows";
  // Digging can remove blocks it placed, so the world may hold fewer blocks than buildPlaced, but
  // never more.
  EXPECT_GE(defender.buildPlaced(), placed);
}

TEST(BotBehaviour, AMineCarrierPlantsItsMineWhileHoldingGround) {
  // Only bot 2 of the first two carries a mine, which the throwable cells below confirm.
  ASSERT_FALSE(botCarriesMine(1));
  ASSERT_TRUE(botCarriesMine(2));
  auto m = arena("td", 3);
  manBots(*m);
  ASSERT_EQ(m->playerById(2)->weapons.weaponInCell(kCellThrowable), "landmine");
  ASSERT_EQ(m->playerById(1)->weapons.weaponInCell(kCellThrowable), "grenade");
  // Bot 3 defends; bot 2 (a carrier, not a defender) does not hold ground in tower defence.
  std::vector<Launch> launches;
  // 30 s of steps, with the launches gathered after each step.
  for (int i = 0; i < 30 * 60; ++i) {
    m->fixedUpdate(kStep);
    for (Launch& l : m->takeLaunches()) launches.push_back(l);
  }
  int mines3 = 0, mines2 = 0;
  for (const Launch& l : launches) {
    mines3 += l.shooter == 3 && l.kind == "landmine";
    mines2 += l.shooter == 2 && l.kind == "landmine";
  }
  EXPECT_EQ(mines3, 1) << "one plant after the first 14 s, then a cool-down of 24 s or more";
  EXPECT_EQ(mines2, 0);
}

TEST(BotBehaviour, FetchesAWantedCrateAndIgnoresAnUnwantedOne) {
  for (const char* kind : {"ammo_rocket", "health"}) {
    auto m = arena("td", 1);
    BotHooks hooks;
    const glm::dvec3 crate(30.5, 4, 30.5);
    bool present = true;
    // The crate is reported only while `present` holds, so the test can remove it mid-run.
    hooks.crates = [&] { return present ? std::vector<LootSpot>{{7, kind, crate}} : std::vector<LootSpot>{}; };
    auto bot = std::make_unique<Bot>(1, "hardened", std::move(hooks));
    bot->setMode("td", false);
    Bot& b = *bot;
    m->addBrain(std::move(bot));
    m->fixedUpdate(kStep);
    // The goal should sit on the crate (within 0.01 m) only when the crate is wanted.
    const bool wanted = std::string(kind) == "ammo_rocket";  // "health" at full health is not
    ASSERT_TRUE(b.goal()) << kind;
    EXPECT_EQ(flat(*b.goal(), crate) < 0.01, wanted) << kind;
    // For the unwanted crate, checking the first goal is the whole test.
    if (!wanted) continue;
    run(*m, 20);
    EXPECT_LT(flat(m->playerById(1)->body.pos, crate), 2.5) << "walked to the crate";
    // Once the hook stops reporting the crate, the next step must move the goal off it.
    present = false;
    m->fixedUpdate(kStep);
    EXPECT_GT(flat(*b.goal(), crate), 0.01) << "a vanished crate is no goal";
  }
}

TEST(BotBehaviour, DigsADiamondInReachInTheBankMode) {
  auto m = arena("td", 1);
  Player& body = *m->playerById(1);
  // Two cells along +x from the bot's cell, at y = 4, just above the ground.
  const glm::ivec3 gem(static_cast<int>(body.body.pos.x) + 2, 4, static_cast<int>(body.body.pos.z));
  ASSERT_TRUE(m->edits().commitEdit(gem.x, gem.y, gem.z, DIAMOND));
  BotHooks hooks;
  // Reports the gem only while it is still a diamond, so once dug it leaves the list.
  hooks.gems = [&] {
    return m->world().getBlock(gem.x, gem.y, gem.z) == DIAMOND ? std::vector<glm::ivec3>{gem} : std::vector<glm::ivec3>{};
  };
  auto bot = std::make_unique<Bot>(1, "hardened", std::move(hooks));
  bot->setMode("bb", true);
  m->addBrain(std::move(bot));
  run(*m, 5);
  EXPECT_EQ(m->world().getBlock(gem.x, gem.y, gem.z), AIR);
}

TEST(BotBehaviour, ShootsAtAHelicopterInSightWhenNoBodyIsNearer) {
  auto m = arena("td", 1);
  Player& body = *m->playerById(1);
  // 12 m up and 25 m along -z, about 27.7 m away in a straight line.
  const glm::dvec3 heli = body.body.pos + glm::dvec3(0, 12, -25);
  BotHooks hooks;
  hooks.air = [&](const Player&) { return std::vector<AirTarget>{{900, heli, {0, 0, 0}, 2}}; };
  auto bot = std::make_unique<Bot>(1, "hardened", std::move(hooks));
  bot->setMode("td", false);
  Bot& b = *bot;
  m->addBrain(std::move(bot));
  int shots = 0;
  for (int i = 0; i < 6 * 60; ++i) {
    m->fixedUpdate(kStep);
    for (const ShotTrace& s : m->takeShots()) shots += s.shooter == 1;
  }
  // Engaged with no body as the target: the shots can only be at the helicopter, and the guidance
  // point must lie within 1 m of it.
  EXPECT_TRUE(b.engaged());
  EXPECT_FALSE(b.currentTarget()) << "no body is the target";
  EXPECT_GT(shots, 0);
  ASSERT_TRUE(b.guidancePoint());
  EXPECT_LT(glm::length(*b.guidancePoint() - heli), 1.0) << "it aims at the helicopter";
}

TEST(BotBehaviour, HearsShotsWithinRangeAndGoesToFlankThem) {
  const struct {
    double distance;
    int shooter;
    bool heard;
  } cases[] = {{40, 5, true}, {70, 5, false}, {10, 1, false}};  // beyond 62 m; its own shot
  for (const auto& c : cases) {
    // A 160-wide map keeps even the 70 m shot point inside the map.
    auto m = arena("td", 1, 160);
    manBots(*m);
    Bot& b = brainOf(*m, 1);
    m->fixedUpdate(kStep);
    const glm::dvec3 at = m->playerById(1)->body.pos;
    const glm::dvec3 shot = at + glm::dvec3(c.distance, 0, 0);
    // Shooter 1 is the bot's own body, so that case expects the shot to be ignored.
    b.onGunfire(c.shooter, shot, 1);
    m->fixedUpdate(kStep);
    ASSERT_TRUE(b.goal());
    // A heard shot sends the goal 12 to 20 m from the shot (0.1 m of slack); e.g. the shot 40 m
    // away should give a goal in that ring, the 70 m one should not.
    const bool flanking = flat(*b.goal(), shot) >= 11.9 && flat(*b.goal(), shot) <= 20.1;
    EXPECT_EQ(flanking, c.heard) << c.distance << " " << c.shooter;
  }
}

TEST(BotBehaviour, StreakChoiceReadsTheFight) {
  // With no enemy alive the companion comes first of its list; with one, a bot without a
  // companion takes one, and a bot with one takes the missile.
  const std::string_view offer[] = {"MISSILE", "COMPANION"};
  const struct {
    const char* rules;
    bool hasPet;
    int pick;
  } cases[] = {{"td", true, 1}, {"ffa", false, 1}, {"ffa", true, 0}};
  for (const auto& c : cases) {
    auto m = arena(c.rules, 2);
    manBots(*m);
    Bot& b = brainOf(*m, 1);
    // The probe is replaced so that each case decides whether the bot has a companion.
    b.setPetProbe([&] { return c.hasPet; });
    m->fixedUpdate(kStep);
    EXPECT_EQ(b.streakPick(*m, offer), c.pick) << c.rules << " " << c.hasPet;
  }
}

}  // namespace
}  // namespace cf
