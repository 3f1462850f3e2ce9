/*
 * Decides, per loot kind, whether a bot should fetch a crate, given a LootNeeds snapshot of what
 * it holds. Diamonds depend only on bank mode, worn gear is refused, and unknown kinds are always
 * wanted.
 */
#include "ai/loot_wanted.hpp"

#include "config/bots.hpp"
#include "config/loot.hpp"

namespace cf {

bool lootWanted(std::string_view kind, const LootNeeds& n) {
  // Checked before the gear mask, so a diamond is never refused for worn gear.
  if (kind == "diamond") return n.bankMode;
  if ((n.gearMask & gearMaskBit(kind)) != 0) return false;
  if (kind == "health") return n.health < n.maxHealth;
  if (kind == "shield") return n.plates < kLootAmounts.maxEachUseItem || n.armor < n.maxArmor;
  if (kind == "rocket" || kind == "ammo_rocket") return n.rockets < kBotLootFull.rockets;
  if (kind == "bandage") return n.health + kLootAmounts.bandageHeal < n.maxHealth;
  if (kind == "stim") return !n.stimRunning;
  if (kind == "scrap") return n.stoneBlocks < kBotLootFull.stoneBlocks;
  return true;
}

}  // namespace cf
