/*
 * Turns an InventoryInput and a chosen tab into an InventoryView of rows, without keeping any
 * state between calls. The tab strip, heading and section row come from the kTabs table. The body
 * depends on the tab: the held item for loadout, the four worn slots for gear, spendable items for
 * tools and placeable blocks for blocks. A diamonds row, the bar cells and the legend are then
 * added for every tab. Rows that a tap should act on carry a hudAction value, and rows built with
 * the default 0 carry none.
 */
#include "ui/hud/inventory_panel.hpp"

#include <cmath>

namespace cf {
namespace {

// One tab's texts: `name` is the key that inventoryTabName and inventoryTabFromName translate,
// `label` is shown on its tab button, and `section` is left empty when the tab has no section row.
struct TabText {
  InventoryTab tab;
  std::string_view name;
  std::string_view label;
  std::string_view heading;
  std::string_view section;
};

// Table order is the order of the tab buttons, and the first entry is the fallback when
// inventoryView gets a tab that is not listed.
constexpr std::array<TabText, 4> kTabs = {{
    {InventoryTab::loadout, "loadout", "LOADOUT", "the item in your hands", ""},
    {InventoryTab::gear, "gear", "GEAR", "what you are wearing", "EQUIPPED GEAR"},
    {InventoryTab::tools, "tools", "TOOLS", "what you can spend", "CONSUMABLES & TOOLS"},
    {InventoryTab::blocks, "blocks", "BLOCKS", "what you can build with", "BUILDING BLOCKS"},
}};

struct ItemText {
  std::string_view kind;
  std::string_view name;
  std::string_view title;
};

// The tools tab looks items up here by `kind`, and an item whose kind is not listed gets no row.
constexpr std::array<ItemText, 5> kItemTexts = {{
    {"medkit", "MEDKIT", "medkit — heals you to full, over a hold"},
    {"armor", "ARMOR PLATE", "armor plate — +1 plate, spent before your health"},
    {"bucketWater", "WATER BUCKET", "water bucket — pour it: a wall, a path, or a fall you survive"},
    {"bucketLava", "LAVA BUCKET", "lava bucket — throw it: the splash burns what it lands on"},
    {"flintSteel", "FLINT & STEEL", "flint & steel — light grass, an enemy, or an obsidian portal frame"},
}};

// Indexed the same way as InventoryInput::gear.
constexpr std::array<std::string_view, 4> kGearNames = {"HELMET", "CHEST PLATE", "LEG ARMOUR", "GAUNTLETS"};

// For example, 3 becomes "×3".
std::string times(int n) { return "×" + std::to_string(n); }

// An action of 0 gives the row no data-action on the page, so tapping it does nothing.
HudRow row(std::string cls, std::vector<HudSpan> spans, int action = 0) {
  return {std::move(cls), std::move(spans), std::move(action)};
}

// Chooses the held row's name and detail from heldKind, and adds a warning chip row only when a
// warning was set.
void loadout(const InventoryInput& in, std::vector<HudRow>& body) {
  std::string name = in.heldName;
  std::string detail;
  std::string warning;
  if (in.heldKind == "knife") {
    detail = "MELEE — NEVER RUNS OUT";
  } else if (in.heldKind == "blocks") {
    name = "BUILDING BLOCKS";
    detail = times(in.blocks) + " BLOCKS — PLACED WITH FIRE";
    if (in.blocks == 0) warning = "NO BLOCKS CARRIED";
  } else if (in.heldKind == "grenade") {
    detail = times(in.grenades) + " FRAG GRENADES — TOSS WITH FIRE";
    if (in.grenades == 0) warning = "OUT OF FRAGS";
  } else if (in.heldKind == "rocket") {
    name = "WAR MACHINE";
    // The remaining launcher time is rounded up, so 2.1 s shows "3S OF LAUNCHER LEFT"; at 0, below
    // 0 or NaN the rocket count is shown instead.
    detail = in.launcherSeconds > 0
                 ? std::to_string(static_cast<int>(std::ceil(in.launcherSeconds))) + "S OF LAUNCHER LEFT"
                 : times(in.rockets) + " ROCKETS";
    // The lock warning is set independently of the seconds and rockets shown above.
    if (in.launcherLocked) warning = "NEEDS A 5-KILLSTREAK";
  } else {
    // Any other kind is treated as a gun, for example "12 / 48 ROUNDS".
    detail = std::to_string(in.magazine) + " / " + std::to_string(in.reserve) + " ROUNDS";
  }
  body.push_back(row("held", {{"name", name}, {"detail", detail}}));
  if (!warning.empty()) body.push_back(row("warning", {{"chip", warning}}));
}

}  // namespace

std::string_view inventoryTabName(InventoryTab tab) {
  for (const TabText& t : kTabs) {
    if (t.tab == tab) return t.name;
  }
  // Reached only for a value missing from kTabs.
  return "loadout";
}

// An exact, case-sensitive match on the table names; any other name gives nullopt.
std::optional<InventoryTab> inventoryTabFromName(std::string_view name) {
  for (const TabText& t : kTabs) {
    if (t.name == name) return t.tab;
  }
  return std::nullopt;
}

InventoryView inventoryView(const InventoryInput& in, InventoryTab tab) {
  InventoryView v;
  v.title = "INVENTORY";
  const TabText* current = &kTabs[0];
  for (const TabText& t : kTabs) {
    if (t.tab == tab) current = &t;
    // Every tab gets a row, the chosen one with the extra "on" class, and each row's action
    // carries the tab's enum value.
    v.tabs.push_back(row(t.tab == tab ? "tab on" : "tab", {{"label", std::string(t.label)}},
                         hudAction(HudActionKind::tab, static_cast<int>(t.tab))));
  }
  v.heading = current->heading;
  // The loadout tab has an empty section text, so it gets no section row.
  if (!current->section.empty()) v.body.push_back(row("section", {{"section", std::string(current->section)}}));
  switch (tab) {
    case InventoryTab::loadout:
      loadout(in, v.body);
      break;
    case InventoryTab::gear:
      for (std::size_t i = 0; i < kGearNames.size(); ++i)
        v.body.push_back(row(in.gear[i] ? "gear on" : "gear",
                             {{"name", std::string(kGearNames[i])}, {"state", in.gear[i] ? "EQUIPPED" : "—"}}));
      break;
    case InventoryTab::tools:
      // `k` indexes in.items and not the rows shown, so a use action still points at the right
      // item even after skipped kinds.
      for (std::size_t k = 0; k < in.items.size(); ++k) {
        const InventoryItem& item = in.items[k];
        const ItemText* text = nullptr;
        for (const ItemText& t : kItemTexts) {
          // There is no break, so if a kind were listed twice the last entry would win.
          if (t.kind == item.kind) text = &t;
        }
        if (!text) continue;
        // An empty item, or one flagged as doing nothing now, is greyed and gets action 0, so it
        // cannot be tapped.
        const bool unusable = item.count == 0 || item.useless;
        v.body.push_back(row(unusable ? "item off" : "item",
                             {{"name", std::string(text->name)}, {"count", times(item.count)}, {"title", std::string(text->title)}},
                             unusable ? 0 : hudAction(HudActionKind::use, static_cast<int>(k))));
      }
      break;
    case InventoryTab::blocks:
      for (std::size_t i = 0; i < in.blockCounts.size(); ++i) {
        std::string cls = "block";
        // An empty optional never equals `i`, so with nothing chosen no row gets "chosen"; a
        // single row can end up as "block chosen auto off".
        if (in.chosenBlock == i) cls += " chosen";
        if (in.autoBlock == i) cls += " auto";
        if (in.blockCounts[i].second == 0) cls += " off";
        // Blocks with a count of 0 keep their action and are only marked "off".
        v.body.push_back(row(cls, {{"name", in.blockCounts[i].first}, {"count", times(in.blockCounts[i].second)}},
                             hudAction(HudActionKind::block, static_cast<int>(i))));
      }
      break;
  }
  // Added after the body of any tab, only when at least one diamond is carried.
  if (in.diamonds > 0) v.body.push_back(row("diamonds", {{"diamonds", "💎 " + std::to_string(in.diamonds) + " CARRIED"}}));
  for (std::size_t i = 0; i < in.bar.size(); ++i) {
    v.bar.push_back(row(in.bar[i].active ? "cell on" : "cell",
                        {{"key", std::to_string(i + 1)}, {"count", in.bar[i].count}},
                        hudAction(HudActionKind::equip, static_cast<int>(i))));
  }
  v.legend = in.touch ? "TAP A SLOT TO EQUIP · ✕ WHEN YOU ARE DONE" : "1-9 OR CLICK TO EQUIP · ESC WHEN YOU ARE DONE";
  return v;
}

}  // namespace cf
