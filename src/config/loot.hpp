// Loot item kinds (crates, chests, drops), the use items they refill and the worn-gear effects.
#pragma once

#include <array>
#include <string_view>

namespace cf {

struct LootKind {
  std::string_view kind;
  std::string_view name;
  std::string_view effect;
  std::string_view glass;  // the crate's two colours
  std::string_view accent;
  double weight;   // relative chance when rolling; 0 never rolls
  bool chestOnly;  // never comes from crates
};

inline constexpr std::array<LootKind, 26> kLootKinds = {{
    {"health", "MED SUPPLY", "INSTANT FULL HEALTH", "#ff5a5a", "#c81e1e", 24, false},
    {"shield", "SHIELD PLATE", "+1 ARMOR PLATE", "#4aa8ff", "#1c5fa8", 20, false},
    {"legarmor", "LEG ARMOR", "FASTER WALK & SPRINT", "#ffc63a", "#b8860b", 16, false},
    {"helmet", "COMBAT HELMET", "HEADSHOTS HURT LESS", "#8fa0ad", "#3d4a55", 12, false},
    {"chestplate", "CHEST PLATE", "+50 ARMOR CAP & SOAK", "#ff6a6a", "#a81c1c", 10, false},
    {"gauntletarms", "GAUNTLETS", "FAST RELOAD & ADS", "#3f8fd8", "#18507f", 12, false},
    {"rocket", "ROCKET LAUNCHER", "LAUNCHER + 3 ROCKETS", "#4a5a3a", "#28301f", 6, false},
    {"ammo_pistol", "9MM AMMO", "M1911 MAG", "#d9c05a", "#7d651c", 22, false},
    {"ammo_shotgun", "12G SHELLS", "SPAS-12 MAG", "#d98f5a", "#7d4a1c", 18, false},
    {"ammo_sniper", ".50 ROUNDS", ".50 CAL MAG", "#9a7ad9", "#4a2f8a", 13, false},
    {"frag", "FRAG GRENADE", "+1 FRAG", "#8a9a52", "#3f4a2c", 20, false},
    {"tnt", "TNT BLOCK", "PROXIMITY MINE (ENEMIES ONLY)", "#e0483c", "#7d1f18", 9, true},
    {"bucketWater", "WATER BUCKET", "POUR A WATER BLOCK", "#2f7ad6", "#1b4f80", 8, true},
    {"bucketLava", "LAVA BUCKET", "THROW MOLTEN ROCK", "#f2743a", "#8a2c0c", 6, true},
    {"flintSteel", "FLINT & STEEL", "LIGHT GRASS · BURN ENEMIES · OPEN PORTALS", "#ffd45a", "#8a6a12", 7,
     true},
    {"smg", "MP-40 SMG", "AUTOMATIC SIDEARM (30 ROUNDS)", "#6f8fa8", "#2c4256", 12, true},
    {"bow", "HUNTING BOW", "SILENT 62-DAMAGE ARROW · 2.2× HEAD", "#b98a52", "#5c3f1e", 10, true},
    {"sword", "IRON SWORD", "MELEE · 68 DAMAGE · LONG REACH", "#c8d2da", "#4a5560", 10, true},
    {"pickaxe", "PICKAXE", "MELEE + MINES 2.4× FASTER", "#9aa7b0", "#3f4a52", 9, true},
    {"ammo_smg", "9MM BELT", "MP-40 MAG", "#e6c85c", "#5f6a2c", 12, true},
    {"ammo_bow", "ARROW BUNDLE", "BOW QUIVER", "#c8b48a", "#5c4a24", 11, true},
    {"diamond", "DIAMOND", "BANKS +1 FOR YOUR TEAM", "#5fe3d8", "#1f8f86", 0, false},
    {"bandage", "FIELD BANDAGE", "PATCH UP +45 HEALTH", "#dff0e0", "#5f8f4a", 24, false},
    {"scrap", "SCRAP CACHE", "+24 BUILDING BLOCKS", "#cfc0a2", "#7b6a4e", 13, false},
    {"stim", "STIM SHOT", "12 SECONDS OF SPEED", "#ffb3e6", "#a8368f", 12, false},
    {"ammo_rocket", "ROCKET POD", "+2 LAUNCHER ROCKETS", "#8ce0b0", "#1f7a4a", 7, true},
}};

constexpr const LootKind* findLootKind(std::string_view kind) {
  for (const LootKind& k : kLootKinds) {
    if (k.kind == kind) return &k;
  }
  return nullptr;
}

struct LootAmounts {
  double stimSeconds;
  double stimSpeedMul;
  double bandageHeal;
  int scrapBlocks;
  int rocketPodRockets;
  int fragGrenades;    // grenades given by one frag item
  int maxEachUseItem;  // carried of each use item at most
};

inline constexpr LootAmounts kLootAmounts = {12, 1.32, 45, 24, 2, 1, 5};

struct UseItem {
  std::string_view item;
  std::string_view name;
  int hotbarKey;   // 0: not on the hotbar
  double useTime;  // s
  bool chestOnly;
  std::string_view blurb;
  std::string_view refilledBy;  // loot kind
};

inline constexpr std::array<UseItem, 5> kUseItems = {{
    {"medkit", "MEDKIT", 8, 1.2, false, "heal to full", "health"},
    {"armor", "ARMOR PLATE", 9, 0.8, false, "+1 plate", "shield"},
    {"bucketWater", "WATER BUCKET", 0, 0.4, true, "pour a water block where you look", "bucketWater"},
    {"bucketLava", "LAVA BUCKET", 0, 0.5, true, "throw molten rock at close range", "bucketLava"},
    {"flintSteel", "FLINT & STEEL", 0, 0.5, true, "set grass or an enemy alight", "flintSteel"},
}};

// What every life starts with of a kind the loadout brought none of.
struct IssuedItem {
  std::string_view item;
  int count;
};
inline constexpr std::array<IssuedItem, 2> kIssuedItems = {{{"medkit", 1}, {"armor", 1}}};

constexpr const UseItem* findUseItem(std::string_view item) {
  for (const UseItem& u : kUseItems) {
    if (u.item == item) return &u;
  }
  return nullptr;
}

// Which gear slot a worn loot kind fills, and its bit in the wire's gear mask.
struct GearSlot {
  std::string_view lootKind;
  std::string_view slot;
  int maskBit;
};

inline constexpr std::array<GearSlot, 4> kGearSlots = {{
    {"legarmor", "legs", 1},
    {"helmet", "helmet", 2},
    {"chestplate", "chest", 4},
    {"gauntletarms", "gauntlets", 8},
}};

// The gear-mask bit of a worn loot kind; 0 for every other kind.
constexpr int gearMaskBit(std::string_view lootKind) {
  for (const GearSlot& g : kGearSlots) {
    if (g.lootKind == lootKind) return g.maskBit;
  }
  return 0;
}

struct WornGearEffects {
  double legsWalkMul;
  double legsSprintMul;
  double legsFallMul;        // fall damage factor with leg armour
  double gauntletReloadDiv;  // reload time is divided by this
  double gauntletAdsBlendMul;
  double helmetHeadshotCap;  // headshot multiplier taken at most (never below 1)
  double chestArmorBonus;    // added to the armour cap
  double chestAbsorb;        // share of damage armour soaks with a chest plate
  double baseAbsorb;         // and without
  int launcherRockets;       // rockets the launcher item carries
  int shieldPlates;          // plates in one shield item
};

inline constexpr WornGearEffects kWornGear = {1.12, 1.3, 0.55, 1.4, 1.7, 1.15, 50, 0.75, 0.6, 3, 1};

}  // namespace cf
