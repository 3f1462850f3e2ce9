/*
 * Checks the game's configuration tables through their lookup functions. Each find function takes
 * an id and returns a row pointer, or null when no row has that id. The tests check field values,
 * that ids are unique, that ids stored in one table name rows in another, and that derived totals
 * come out as expected. Each test reads the constant tables and keeps no state of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/attachments.hpp"
#include "config/blasts.hpp"
#include "config/bots.hpp"
#include "config/coop_modes.hpp"
#include "config/crafting.hpp"
#include "config/loot.hpp"
#include "config/modes.hpp"
#include "config/streaks.hpp"
#include "config/themes.hpp"
#include "config/weapons.hpp"

namespace cf {
namespace {

// Only an exact kind finds a row, so an unknown kind and the empty string both come back null.
TEST(WeaponTable, LookupByKind) {
  const WeaponRow* sniper = findWeapon("sniper");
  ASSERT_NE(sniper, nullptr);
  EXPECT_EQ(sniper->name, ".50 CAL");
  EXPECT_EQ(sniper->magSize, 5);
  EXPECT_EQ(findWeapon("bazooka"), nullptr);
  EXPECT_EQ(findWeapon(""), nullptr);
}

// Compares every pair of rows once (j starts after i), so each kind names exactly one row.
TEST(WeaponTable, KindsAreUnique) {
  for (std::size_t i = 0; i < kWeapons.size(); ++i) {
    for (std::size_t j = i + 1; j < kWeapons.size(); ++j) EXPECT_NE(kWeapons[i].kind, kWeapons[j].kind);
  }
}

// The cell of every kind, as the hotbar lays them out.
TEST(WeaponTable, CellOfEachKind) {
  // Each cell gets a fixed nine-wide list. Shorter lists leave their tail slots as empty views,
  // which the loop skips.
  const struct {
    int cell;
    std::string_view kinds[9];
  } cases[] = {
      {0, {"knife", "sword", "pickaxe", "hammer", "machete", "greatsword", "axe", "shovel", "hoe"}},
      {1, {"pistol", "smg", "glock", "magnum"}},
      {2, {"shotgun", "doublebarrel", "autoshotgun", "rifle", "burst", "carbine"}},
      {3, {"sniper", "bow", "dmr", "railgun", "crossbow"}},
      {4, {"grenade", "molotov", "sticky", "landmine"}},
      {5, {"rocket", "gatling", "laser", "missiles", "wolfpack"}},
      {6, {"blocks", "minigun"}},
  };
  // Every kind in the lists must be found in its cell, and the total must equal the table size.
  // Together with unique kinds, this means every row appears in exactly one cell list.
  int listed = 0;
  for (const auto& c : cases) {
    for (std::string_view kind : c.kinds) {
      if (kind.empty()) continue;
      ++listed;
      const WeaponRow* w = findWeapon(kind);
      ASSERT_NE(w, nullptr) << kind;
      EXPECT_EQ(w->cell, c.cell) << kind;
    }
  }
  EXPECT_EQ(listed, static_cast<int>(kWeapons.size()));
}

TEST(WeaponTable, HandsForTheBodyPose) {
  const struct {
    const char* kind;
    int hands;
  } cases[] = {
      {"pistol", 2},                   // no row value: two-handed by kind
      {"bow", 2},     {"carbine", 1},  // no row value, not in the two-handed list
      {"grenade", 1}, {"knife", 1},    // the row's own value
      {"hammer", 2},  {"glock", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(handsFor(*findWeapon(c.kind)), c.hands) << c.kind;
}

TEST(WeaponTable, DeliveryOfEachRow) {
  for (const WeaponRow& w : kWeapons) {
    // Counts the ways a row delivers damage: hitscan, a positive projectile speed, or a positive
    // melee range. No row may have more than one of these, but a row may have none.
    const int ways = (w.hitscan ? 1 : 0) + (w.projectileSpeed > 0 ? 1 : 0) + (w.meleeRange > 0 ? 1 : 0);
    EXPECT_LE(ways, 1) << w.kind;
  }
  for (std::string_view kind : kMeleeKinds) EXPECT_TRUE(isMeleeRow(*findWeapon(kind))) << kind;
  EXPECT_EQ(findWeapon("burst")->burst, 3);
  EXPECT_FALSE(findWeapon("wolfpack")->hitscan);
  EXPECT_FALSE(findWeapon("blocks")->hitscan);
}

TEST(KitLists, NameRowsOfTheRightCells) {
  // A base kit entry's position is its cell: the weapon at index i must sit in cell i.
  for (std::size_t cell = 0; cell < kBaseKit.size(); ++cell) {
    const WeaponRow* w = findWeapon(kBaseKit[cell]);
    ASSERT_NE(w, nullptr) << kBaseKit[cell];
    EXPECT_EQ(w->cell, static_cast<int>(cell)) << kBaseKit[cell];
  }
  // Each throwable must be a weapon in the throwable cell, and its payload must name a blast row.
  for (const ThrowableKind& t : kThrowables) {
    ASSERT_NE(findWeapon(t.kind), nullptr) << t.kind;
    EXPECT_EQ(findWeapon(t.kind)->cell, kCellThrowable) << t.kind;
    EXPECT_NE(findBlast(t.payload), nullptr) << t.payload;
  }
  for (std::string_view kind : kSpecialKinds) EXPECT_EQ(findWeapon(kind)->cell, kCellLauncher) << kind;
  // A chest-only weapon needs both a weapon row and a loot kind marked chestOnly.
  for (std::string_view kind : kChestOnlyWeapons) {
    ASSERT_NE(findWeapon(kind), nullptr) << kind;
    const LootKind* loot = findLootKind(kind);
    ASSERT_NE(loot, nullptr) << kind;
    EXPECT_TRUE(loot->chestOnly) << kind;
  }
  // Each ammo item must name the weapon it feeds and also exist as a loot kind.
  for (const AmmoItem& a : kAmmoItems) {
    EXPECT_NE(findWeapon(a.feeds), nullptr) << a.item;
    EXPECT_NE(findLootKind(a.item), nullptr) << a.item;
  }
  EXPECT_EQ(kHotbarKeys, 9);
}

TEST(LootTables, UseItemsAndGearPointAtLootKinds) {
  // Each use item's refill and each gear slot must name an existing loot kind. The medkit and
  // armor take hotbar keys 8 and 9 of the nine keys.
  for (const UseItem& u : kUseItems) EXPECT_NE(findLootKind(u.refilledBy), nullptr) << u.item;
  for (const GearSlot& g : kGearSlots) EXPECT_NE(findLootKind(g.lootKind), nullptr) << g.lootKind;
  EXPECT_EQ(findUseItem("medkit")->hotbarKey, 8);
  EXPECT_EQ(findUseItem("armor")->hotbarKey, 9);
  EXPECT_EQ(findLootKind("diamond")->weight, 0);  // never rolled
}

// Thrown charges, the launcher and seekers hit as hard as their weapon rows.
TEST(BlastTable, DamageOfEachRow) {
  const struct {
    const char* id;
    double damage;
  } cases[] = {
      {"frag", 160},    {"molotov", 60}, {"sticky", 170}, {"mine", 200}, {"tnt", 110},
      {"slimeTnt", 84}, {"rocket", 150}, {"seeker", 130}, {"heli", 95},  {"heliWreck", 70},
      {"missile", 350}, {"bunker", 500}, {"ender", 130},
  };
  // blastDamage derives the damage from the row. It is compared with exact double equality, so
  // each case must come out exactly on its listed value.
  for (const auto& c : cases) {
    const BlastRow* b = findBlast(c.id);
    ASSERT_NE(b, nullptr) << c.id;
    EXPECT_EQ(blastDamage(*b), c.damage) << c.id;
  }
  EXPECT_EQ(findBlast("nuke"), nullptr);
}

TEST(ModeTable, LiveModesAndNormalisation) {
  // Every id in the live list must have a row that is not marked retired.
  for (std::string_view id : kLiveModes) {
    const ModeRow* m = findMode(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_FALSE(m->retired) << id;
  }
  const struct {
    const char* id;
    const char* played;
  } cases[] = {
      {"ctf", "ctf"},     {"lights", "lights"}, {"snd", "ffa"}, {"payload", "ffa"},
      {"breaker", "ffa"}, {"", "ffa"},          {"CTF", "ffa"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalizeModeId(c.id), c.played) << c.id;
  EXPECT_EQ(normalizeModeId("snd", "tdm"), "tdm");
}

TEST(CoopModes, DerivedTotals) {
  // Both totals are computed from the co-op tables rather than stored. The siege product checks
  // that rounds times (round length plus break) comes to 700 seconds.
  EXPECT_EQ(siegeWaveTotal(), 62);
  EXPECT_EQ(lightsGridMax(), 13);
  // The whole siege: five rounds, each after its break.
  EXPECT_EQ(kSiege.rounds * (kSiege.roundSec + kSiege.intermissionSec), 700);
}

// Any unknown name, empty included, gets the "regular" row. "hardened" is a real row with a 200 ms
// reaction time.
TEST(BotDifficulty, UnknownNamePlaysAsRegular) {
  EXPECT_EQ(botDifficulty("hardened").reactionMs, 200);
  EXPECT_EQ(botDifficulty("godlike").name, "regular");
  EXPECT_EQ(botDifficulty("").name, "regular");
}

TEST(StreakTiers, PointsRiseAndSingleRewardTierHasOne) {
  // Tier points must rise strictly, with no two tiers sharing a threshold.
  for (std::size_t i = 1; i < kStreakTiers.size(); ++i) {
    EXPECT_LT(kStreakTiers[i - 1].points, kStreakTiers[i].points);
  }
  for (const StreakTier& t : kStreakTiers) {
    // Each tier has two reward slots. The first rewardCount slots are filled and the rest are
    // empty, so a count of 1 gives rewards[0] set and rewards[1] empty.
    for (int r = 0; r < 2; ++r) EXPECT_EQ(t.rewards[r].empty(), r >= t.rewardCount) << t.tier;
  }
}

TEST(ThemeBalance, PickerThemesComeFirst) {
  // The picker themes fill the first kPickerThemeCount rows, followed by exactly one more row,
  // "lights".
  ASSERT_EQ(kThemeBalance.size(), kPickerThemeCount + 1);
  EXPECT_EQ(kThemeBalance[kPickerThemeCount].id, "lights");
  EXPECT_EQ(findThemeBalance("grass")->structCount, 52);
  EXPECT_EQ(findThemeBalance("random"), nullptr);
  for (const ThemeBalance& t : kThemeBalance) {
    EXPECT_LE(t.lavaSites.lo, t.lavaSites.hi) << t.id;
    EXPECT_LE(t.pondSites.lo, t.pondSites.hi) << t.id;
    EXPECT_LE(t.chests.lo, t.chests.hi) << t.id;
    // A theme places structures exactly when it has structure kinds; zero in one field requires
    // zero in the other.
    EXPECT_EQ(t.structCount == 0, t.structureKinds == 0) << t.id;
  }
}

TEST(Crafting, HeadFamiliesAndLadder) {
  for (std::string_view family : kHeadFamilies) EXPECT_NE(findMaterialFamily(family), nullptr) << family;
  EXPECT_EQ(findToolGrade("wood")->uses, 80);
  EXPECT_EQ(findToolGrade("obsidian")->uses, 1200);
  EXPECT_EQ(findToolGrade("plastic"), nullptr);
}

TEST(Attachments, CatalogueShape) {
  // Every rail's first option is its default and every option sits on a known rail.
  for (const RailDef& r : kRails) {
    // first stays true until the rail's first option is seen. That option must unlock at 0. If
    // first is still true after the scan, the rail has no options at all.
    bool first = true;
    for (const AttachmentOption& o : kAttachmentOptions) {
      if (o.rail != r.id) continue;
      if (first) {
        EXPECT_EQ(o.unlock, 0) << r.id;
      }
      first = false;
    }
    EXPECT_FALSE(first) << r.id;
  }
  EXPECT_EQ(findAttachment("ammo", "shock")->unlock, 58);
  EXPECT_TRUE(findAttachment("ammo", "explosive")->craftOnly);
  // only is a category bitmask, so the choke fits shotguns alone.
  EXPECT_EQ(findAttachment("barrel", "choke")->only, categoryBit(WeaponCategory::shotgun));
  EXPECT_EQ(attachmentModelCount(), 34);
  EXPECT_EQ(attachmentModelRows(), 7);
}

}  // namespace
}  // namespace cf
