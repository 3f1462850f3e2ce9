/*
 * Unit tests for inventoryView, which builds an InventoryView (title, tab buttons, heading, body
 * rows of spans, a hotbar and a legend) from an InventoryInput for one InventoryTab. They also
 * test the hudAction helpers, which pack an action kind and an index into one int that the view
 * attaches to tabs, rows and bar cells. The shared sample input is copied and changed per case,
 * then rendered once per tab. The body rows are flattened with textOf and checked by position.
 */
#include "ui/hud/inventory_panel.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

// Joins a row's span texts with "|" for comparison.
std::string textOf(const HudRow& r) {
  std::string s;
  for (const HudSpan& sp : r.spans) s += (s.empty() ? "" : "|") + sp.text;
  return s;
}

// The gear flags, item entries, block counts and bar cells are read by position. blockCounts index
// 0 (GRASS, none carried), index 1 (the auto block) and index 2 (the chosen block) each give a
// different block class below.
InventoryInput sample() {
  InventoryInput in;
  in.heldKind = "pistol";
  in.heldName = "M1911";
  in.magazine = 6;
  in.reserve = 24;
  in.gear = {true, false, false, true};
  in.items = {{"medkit", 1, true}, {"armor", 2, false}, {"bucketWater", 0, false}};
  in.blockCounts = {{"GRASS", 0}, {"DIRT", 5}, {"STONE", 12}};
  in.chosenBlock = 2;
  in.autoBlock = 1;
  in.bar = {{"∞", false}, {"6", true}};
  return in;
}

TEST(InventoryPanel, EachTabSaysWhatItHolds) {
  const InventoryInput in = sample();
  const InventoryView loadout = inventoryView(in, InventoryTab::loadout);
  EXPECT_EQ(loadout.title, "INVENTORY");
  ASSERT_EQ(loadout.tabs.size(), 4u);
  EXPECT_EQ(loadout.tabs[0].cls, "tab on");
  // Each tab button carries a tab action whose index is that tab's enum value.
  EXPECT_EQ(loadout.tabs[2].action, hudAction(HudActionKind::tab, static_cast<int>(InventoryTab::tools)));
  EXPECT_EQ(loadout.heading, "the item in your hands");
  EXPECT_EQ(textOf(loadout.body.at(0)), "M1911|6 / 24 ROUNDS");

  const struct {
    const char* kind;
    const char* name;
    int count;
    const char* want;
  } held[] = {
      {"knife", "COMBAT KNIFE", 0, "COMBAT KNIFE|MELEE — NEVER RUNS OUT"},
      {"blocks", "BLOCKS", 7, "BUILDING BLOCKS|×7 BLOCKS — PLACED WITH FIRE"},
      {"grenade", "FRAG", 3, "FRAG|×3 FRAG GRENADES — TOSS WITH FIRE"},
      {"rocket", "LAUNCHER", 2, "WAR MACHINE|×2 ROCKETS"},
  };
  // The count is written to blocks, grenades and rockets alike, so that each held kind reads its
  // own field.
  for (const auto& h : held) {
    InventoryInput x = in;
    x.heldKind = h.kind;
    x.heldName = h.name;
    x.blocks = x.grenades = x.rockets = h.count;
    EXPECT_EQ(textOf(inventoryView(x, InventoryTab::loadout).body.at(0)), h.want) << h.kind;
  }
  // With none carried, or the launcher locked, the second loadout row explains why the item cannot
  // be used.
  InventoryInput empty = in;
  empty.heldKind = "blocks";
  empty.blocks = 0;
  EXPECT_EQ(textOf(inventoryView(empty, InventoryTab::loadout).body.at(1)), "NO BLOCKS CARRIED");
  empty.heldKind = "rocket";
  empty.launcherLocked = true;
  EXPECT_EQ(textOf(inventoryView(empty, InventoryTab::loadout).body.at(1)), "NEEDS A 5-KILLSTREAK");

  const InventoryView gear = inventoryView(in, InventoryTab::gear);
  EXPECT_EQ(textOf(gear.body.at(0)), "EQUIPPED GEAR");
  // Gear rows follow the order of the gear flags: the first and fourth are set, so HELMET and
  // GAUNTLETS show EQUIPPED.
  EXPECT_EQ(textOf(gear.body.at(1)), "HELMET|EQUIPPED");
  EXPECT_EQ(textOf(gear.body.at(2)), "CHEST PLATE|—");
  EXPECT_EQ(textOf(gear.body.at(4)), "GAUNTLETS|EQUIPPED");

  const InventoryView tools = inventoryView(in, InventoryTab::tools);
  EXPECT_EQ(textOf(tools.body.at(0)), "CONSUMABLES & TOOLS");
  EXPECT_EQ(textOf(tools.body.at(1)), "MEDKIT|×1|medkit — heals you to full, over a hold");
  EXPECT_EQ(tools.body.at(1).action, 0) << "a medkit at full health does nothing: no action";
  EXPECT_EQ(tools.body.at(2).action, hudAction(HudActionKind::use, 1));
  // bucketWater has a count of 0, so its row is drawn switched off.
  EXPECT_EQ(tools.body.at(3).cls, "item off") << "none carried";

  const InventoryView blocks = inventoryView(in, InventoryTab::blocks);
  EXPECT_EQ(textOf(blocks.body.at(0)), "BUILDING BLOCKS");
  // Row 0 is the heading, so block rows start at 1: GRASS is off (0 carried), DIRT is the auto
  // block and STONE is the chosen one, with a block action for index 2.
  EXPECT_EQ(blocks.body.at(1).cls, "block off");
  EXPECT_EQ(blocks.body.at(2).cls, "block auto");
  EXPECT_EQ(blocks.body.at(3).cls, "block chosen");
  EXPECT_EQ(blocks.body.at(3).action, hudAction(HudActionKind::block, 2));

  ASSERT_EQ(loadout.bar.size(), 2u);
  EXPECT_EQ(loadout.bar[1].cls, "cell on");
  EXPECT_EQ(loadout.bar[1].action, hudAction(HudActionKind::equip, 1));
  EXPECT_EQ(loadout.legend, "1-9 OR CLICK TO EQUIP · ESC WHEN YOU ARE DONE");
  // Touch input changes the legend's wording, and a diamond count adds a final body row.
  InventoryInput touch = in;
  touch.touch = true;
  touch.diamonds = 4;
  const InventoryView t = inventoryView(touch, InventoryTab::loadout);
  EXPECT_EQ(t.legend, "TAP A SLOT TO EQUIP · ✕ WHEN YOU ARE DONE");
  EXPECT_EQ(textOf(t.body.back()), "💎 4 CARRIED");
}

TEST(InventoryPanel, ActionsRoundTrip) {
  for (const auto kind : {HudActionKind::close, HudActionKind::tab, HudActionKind::equip, HudActionKind::use,
                          HudActionKind::block}) {
    // Packs each kind with index 53 and checks that both parts come back out. Zero and 9000 decode
    // to none.
    const int a = hudAction(kind, 53);
    EXPECT_EQ(hudActionKind(a), kind);
    EXPECT_EQ(hudActionIndex(a), 53);
  }
  EXPECT_EQ(hudActionKind(0), HudActionKind::none);
  EXPECT_EQ(hudActionKind(9000), HudActionKind::none);
}

}  // namespace
}  // namespace cf
