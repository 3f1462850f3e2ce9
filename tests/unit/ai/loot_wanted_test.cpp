/*
 * Checks lootWanted against a table of loot kinds paired with a bot's needs, and checks that
 * gearMaskBit gives each armour kind the bit of its GearPiece. Each LootNeeds case uses designated
 * initializers, so any field it does not name keeps its default.
 */
#include "ai/loot_wanted.hpp"

#include <gtest/gtest.h>

#include "config/loot.hpp"
#include "game/player.hpp"

namespace cf {
namespace {

// Each case sits on a boundary: health is wanted until it equals maxHealth, a shield until five
// plates and full armour, rockets below 3, scrap below 48 stone blocks, and a bandage only when
// more than 45 health is missing.
TEST(LootWanted, SkipsWhatTheBotCannotUse) {
  const struct {
    const char* kind;
    LootNeeds n;
    bool wanted;
  } cases[] = {
      {"diamond", {.bankMode = true}, true},
      {"diamond", {}, false},
      {"helmet", {.gearMask = 2}, false},
      {"helmet", {.gearMask = 13}, true},  // every other piece worn
      {"chestplate", {.gearMask = 4}, false},
      {"legarmor", {.gearMask = 1}, false},
      {"legarmor", {.gearMask = 14}, true},
      {"gauntletarms", {.gearMask = 8}, false},
      {"health", {.health = 100, .maxHealth = 100}, false},
      {"health", {.health = 99, .maxHealth = 100}, true},
      {"health", {.health = 100, .maxHealth = 110}, true},
      {"shield", {.plates = 5, .armor = 50, .maxArmor = 50}, false},
      {"shield", {.plates = 5, .armor = 40, .maxArmor = 50}, true},
      {"shield", {.plates = 4, .armor = 50, .maxArmor = 50}, true},
      {"rocket", {.rockets = 3}, false},
      {"rocket", {.rockets = 2}, true},
      {"ammo_rocket", {.rockets = 3}, false},
      {"ammo_rocket", {.rockets = 0}, true},
      {"bandage", {.health = 55, .maxHealth = 100}, false},  // 45 would fill it exactly
      {"bandage", {.health = 54, .maxHealth = 100}, true},
      {"stim", {.stimRunning = true}, false},
      {"stim", {}, true},
      {"scrap", {.stoneBlocks = 48}, false},
      {"scrap", {.stoneBlocks = 47}, true},
      // Everything else is always worth a detour, however well stocked the bot is.
      {"frag",
       {.gearMask = 15, .plates = 5, .armor = 50, .maxArmor = 50, .rockets = 3, .stimRunning = true,
        .stoneBlocks = 48},
       true},
      {"ammo_sniper", {.gearMask = 15, .rockets = 3}, true},
  };
  // A gear piece is skipped once its bit is set in gearMask; mask 13 leaves the helmet's bit
  // clear, so a helmet is wanted.
  for (const auto& c : cases) {
    EXPECT_EQ(lootWanted(c.kind, c.n), c.wanted) << c.kind << " mask " << c.n.gearMask;
  }
}

// The loot table's gear bits are the ones the body keeps and the wire carries.
TEST(LootWanted, GearBitsMatchTheWornPieces) {
  const struct {
    const char* kind;
    GearPiece piece;
  } cases[] = {{"legarmor", GearPiece::legs},
               {"helmet", GearPiece::helmet},
               {"chestplate", GearPiece::chest},
               {"gauntletarms", GearPiece::gauntlets}};
  for (const auto& c : cases) EXPECT_EQ(gearMaskBit(c.kind), static_cast<int>(c.piece)) << c.kind;
  // A kind that is not a worn piece, such as shield, maps to 0.
  EXPECT_EQ(gearMaskBit("shield"), 0);
}

}  // namespace
}  // namespace cf
