// Use items and the block tool as a body uses them: starting and finishing a timed use, and
// mining or placing one block.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "game/block_tool.hpp"
#include "game/player.hpp"

namespace cf {

// Refused (false) when the body is dead, already using an item, carries none, or would gain
// nothing (a medkit at full health, a plate at the armour cap).
bool startUse(Player& p, std::string_view kind);

// Advances a use; at its use time one item is spent and its effect applied: a medkit heals to
// full, a plate adds armour up to the cap, any other kind is handed to `complete` (the match
// performs those). Returns the kind finished this step, if any.
std::optional<std::string_view> tickUse(Player& p, double dt,
                                        const std::function<void(std::string_view)>& complete = {});

// Fire while an item is in use cancels it without spending it.
void cancelUse(Player& p);

// The chest panel's deposit side: {loot kind, count} for carried use items ("health" for
// medkits, "shield" for plates, the others by their own name), then each worn crate gear piece
// once ("helmet", "chestplate", "legarmor", "gauntletarms").
std::vector<ItemCount> depositOptions(const Player& p);
// Takes one of a loot kind back out (a gear piece is taken off; without the chest plate the
// armour is clipped to the lower cap). False when there is none.
bool removeLoot(Player& p, std::string_view lootKind);

// The eye of a body, and its aim: the look plus the weapon's recoil.
glm::dvec3 eyePosition(const Player& p);
glm::dvec3 aimDirection(const Player& p);

// One press of fire with the block tool: the cell to clear, within reach, or nothing (dead, cooling
// down, no hit, unbreakable). Starts the cool-down, shortened by the melee tool's mining factor.
std::optional<BlockToolTarget> mineBlock(Player& p, const World& world, double mineMul = 1);

// One press of ads or reload with the block tool: the cell and kind to place, or nothing (dead,
// cooling down, nothing carried, no hit, the body's own cell, a solid cell). Starts the
// cool-down; the caller takes the block from the stock once the placement is committed.
std::optional<BlockToolTarget> placeBlock(Player& p, const World& world);

}  // namespace cf
