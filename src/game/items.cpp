/*
 * Handles timed use of carried items, the loot that can be deposited or taken back, and block-tool
 * targets for mining and placing. startUse checks the request before beginUse; tickUse then runs
 * once per step, and on completion spends one item, applies a medkit or plate effect directly or
 * passes other kinds to the callback, and ends the use. depositOptions and removeLoot read the
 * same two tables, so any kind listed can be removed again. mineBlock and placeBlock share
 * inv.buildTimer as their cool-down and only return a target; applying the edit is left to the
 * caller.
 */
#include "game/items.hpp"

#include <algorithm>
#include <cmath>

#include "config/body.hpp"
#include "config/weapons.hpp"
#include "core/look.hpp"

namespace cf {

bool startUse(Player& p, std::string_view kind) {
  if (!p.alive || p.inv.usingItem || p.inv.itemCount(kind) <= 0) return false;
  if (kind == "medkit" && p.health >= p.maxHealth) return false;
  if (kind == "armor" && p.armor >= p.maxArmor()) return false;
  return p.inv.beginUse(kind);
}

std::optional<std::string_view> tickUse(Player& p, double dt, const std::function<void(std::string_view)>& complete) {
  Inventory& inv = p.inv;
  // Non-finite, zero or negative steps are ignored, so the timer only grows.
  if (!inv.usingItem || !std::isfinite(dt) || dt <= 0) return std::nullopt;
  inv.useTimer += dt;
  const UseItem& item = kUseItems[*inv.usingItem];
  // With a useTime of 3 and dt 0.5, the sixth step brings the timer to 3.0 and completes the use.
  if (inv.useTimer < item.useTime) return std::nullopt;
  // The item is spent only here, so a use cancelled earlier keeps it.
  inv.spendItem(item.item);
  if (item.item == "medkit") {
    p.health = p.maxHealth;
  } else if (item.item == "armor") {
    // Armour 80 with a plate worth 50 and a cap of 100 ends at 100.
    p.armor = std::min(p.maxArmor(), p.armor + kHealth.plateArmor);
  } else if (complete) {
    complete(item.item);
  }
  // Clearing the use after its effect lets startUse accept a new one.
  inv.cancelUse();
  return item.item;
}

void cancelUse(Player& p) { p.inv.cancelUse(); }

namespace {

struct WornPiece {
  std::string_view lootKind;
  GearPiece piece;
};
constexpr WornPiece kDepositGear[] = {{"helmet", GearPiece::helmet},
                                      {"chestplate", GearPiece::chest},
                                      {"legarmor", GearPiece::legs},
                                      {"gauntletarms", GearPiece::gauntlets}};

}  // namespace

std::vector<ItemCount> depositOptions(const Player& p) {
  std::vector<ItemCount> out;
  for (const UseItem& item : kUseItems) {
    const int n = p.inv.itemCount(item.item);
    // Listing by refilledBy lets removeLoot map the loot kind back to the item.
    if (n > 0) out.push_back({item.refilledBy, n});
  }
  for (const WornPiece& w : kDepositGear) {
    if (p.hasGear(w.piece)) out.push_back({w.lootKind, 1});
  }
  return out;
}

bool removeLoot(Player& p, std::string_view lootKind) {
  for (const UseItem& item : kUseItems) {
    // The first matching item decides, and the result of spendItem is returned.
    if (item.refilledBy == lootKind) return p.inv.spendItem(item.item);
  }
  for (const WornPiece& w : kDepositGear) {
    if (w.lootKind != lootKind) continue;
    if (!p.hasGear(w.piece)) return false;
    // Only this piece's bit is cleared from the gear mask.
    p.gear = static_cast<std::uint8_t>(p.gear & ~static_cast<std::uint8_t>(w.piece));
    // Taking off gear can lower maxArmor, so armour above the new cap is clipped.
    p.armor = std::min(p.armor, p.maxArmor());
    return true;
  }
  return false;
}

glm::dvec3 eyePosition(const Player& p) { return p.body.pos + glm::dvec3(0, p.eyeHeight(), 0); }

glm::dvec3 aimDirection(const Player& p) { return p.weapons.aimDirection(p.yaw, p.pitch); }

std::optional<BlockToolTarget> mineBlock(Player& p, const World& world, double mineMul) {
  if (!p.alive || p.inv.buildTimer > 0) return std::nullopt;
  const auto target = mineTarget(world, eyePosition(p), aimDirection(p), kBlockTool.mineReach);
  if (!target) return std::nullopt;
  // A factor of 2 halves the interval; NaN, zero or negative values fall back to 1.
  const double factor = std::isfinite(mineMul) && mineMul > 0 ? mineMul : 1;
  p.inv.buildTimer = kBlockTool.mineInterval / factor;
  return target;
}

std::optional<BlockToolTarget> placeBlock(Player& p, const World& world) {
  if (!p.alive || p.inv.buildTimer > 0) return std::nullopt;
  const std::optional<BlockId> id = p.inv.resolveBlockId();
  if (!id) return std::nullopt;
  const auto target = placeTarget(world, eyePosition(p), aimDirection(p), kBlockTool.placeReach, *id, p.body.pos,
                                  kBody.halfWidth, p.body.height);
  if (!target) return std::nullopt;
  // No block is taken from stock here.
  p.inv.buildTimer = kBlockTool.placeInterval;
  return target;
}

}  // namespace cf
