// The inventory overlay: four tabs (what is in hand, what is worn, what can be spent, what can be
// built with) and a bar mirroring the hotbar. A view model; a row a tap acts on carries its
// action (a tab, a cell to equip, an item to use by its place in `items`, a block to build with
// by its place in `blockCounts`).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/hud/hud_nodes.hpp"

namespace cf {

enum class InventoryTab : std::uint8_t { loadout, gear, tools, blocks };

std::string_view inventoryTabName(InventoryTab tab);  // "loadout", "gear", "tools", "blocks"
std::optional<InventoryTab> inventoryTabFromName(std::string_view name);

struct InventoryItem {
  std::string kind;  // "medkit", "armor", "bucketWater", "bucketLava", "flintSteel"
  int count = 0;
  bool useless = false;  // would do nothing now (a medkit at full health)
};

struct InventoryBarCell {
  std::string count;  // as the bar shows it: "×3", "∞", "5-KS", the magazine
  bool active = false;
};

struct InventoryInput {
  std::string heldKind;  // "knife", "blocks", "grenade", "rocket" or another weapon kind
  std::string heldName;  // its display name
  int magazine = 0;
  int reserve = 0;
  int blocks = 0;
  int grenades = 0;
  int rockets = 0;
  double launcherSeconds = 0;  // of the launcher reward still running
  bool launcherLocked = false;
  std::array<bool, 4> gear{};  // helmet, chest plate, leg armour, gauntlets
  std::vector<InventoryItem> items;
  std::vector<std::pair<std::string, int>> blockCounts;  // every placeable block, in order
  std::optional<std::size_t> chosenBlock;  // chosen for building
  std::optional<std::size_t> autoBlock;    // used when none is chosen
  int diamonds = 0;
  bool touch = false;
  std::vector<InventoryBarCell> bar;
};

struct InventoryView {
  std::string title;
  std::vector<HudRow> tabs;
  std::string heading;  // the tab's line ("the item in your hands")
  std::vector<HudRow> body;
  std::vector<HudRow> bar;
  std::string legend;
};

InventoryView inventoryView(const InventoryInput& in, InventoryTab tab);

}  // namespace cf
