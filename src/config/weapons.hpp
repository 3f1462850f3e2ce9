// The weapon table: one row per weapon kind, the hotbar cells and the kit lists built from them.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

namespace cf {

// Magazines and reserves of weapons that never run dry.
inline constexpr double kUnlimited = std::numeric_limits<double>::infinity();

struct WeaponRow {
  std::string_view kind;  // the key used by loadouts, the wire, the kill feed and sounds
  std::string_view name;  // display name
  int cell;               // hotbar cell the weapon occupies
  double damage;          // one pellet's body damage
  int pellets;
  double fireDelay;  // seconds between shots
  bool automatic;    // a held trigger keeps firing
  int burst;         // shots per trigger pull (0: one shot)
  double burstGap;   // seconds between the shots of a burst
  double magSize;    // kUnlimited for weapons without ammunition
  double reserve;
  double reloadTime;
  int handed;     // 1 or 2 hands for the body pose; 0 = by kind (see handsFor)
  double spread;  // radians
  double adsSpreadMul;
  double moveSpread;  // radians added while moving
  double recoil;
  double adsFovMul;  // field-of-view factor while aiming
  double headshotMul;
  double falloffMin;    // damage factor reached at falloffEnd
  double falloffStart;  // metres of full damage
  double falloffEnd;    // metres; the blast radius for throwables
  bool hitscan;
  double projectileSpeed;  // m/s, projectile weapons (0 otherwise)
  double meleeRange;       // m, melee weapons (0 otherwise)
  double mineMul;          // block-mining speed factor of tools
};

// Hotbar cells.
inline constexpr int kCellMelee = 0;
inline constexpr int kCellSidearm = 1;
inline constexpr int kCellPrimary = 2;
inline constexpr int kCellLongGun = 3;
inline constexpr int kCellThrowable = 4;
inline constexpr int kCellLauncher = 5;
inline constexpr int kCellBlocks = 6;

// Columns: kind, name, cell, damage, pellets, fireDelay, automatic, burst, burstGap, magSize,
// reserve, reloadTime, handed; spread, adsSpreadMul, moveSpread, recoil, adsFovMul, headshotMul,
// falloffMin, falloffStart, falloffEnd, hitscan, projectileSpeed, meleeRange, mineMul.
// clang-format off
inline constexpr std::array<WeaponRow, 35> kWeapons = {{
    {"pistol", "M1911", 1, 25, 1, 0.16, false, 0, 0, 8, 16, 1.1, 0,
     0.014, 0.35, 0.02, 0.35, 0.85, 1.5, 0.6, 18, 45, true, 0, 0, 1},
    {"shotgun", "SPAS-12", 2, 12, 8, 0.9, false, 0, 0, 6, 12, 2.4, 0,
     0.075, 0.55, 0.01, 1, 0.8, 1.2, 0.15, 8, 22, true, 0, 0, 1},
    {"sniper", ".50 CAL", 3, 105, 1, 1.4, false, 0, 0, 5, 10, 2.8, 0,
     0.06, 0, 0.03, 1.6, 0.32, 2.4, 1, 999, 1000, true, 0, 0, 1},
    {"knife", "COMBAT KNIFE", 0, 55, 1, 0.5, false, 0, 0, kUnlimited, kUnlimited, 0, 1,
     0, 1, 0, 0, 0.95, 1, 1, 999, 1000, false, 0, 2.6, 1},
    {"smg", "MP-40", 1, 18, 1, 0.075, true, 0, 0, 30, 60, 1.6, 0,
     0.026, 0.5, 0.022, 0.22, 0.85, 1.4, 0.5, 12, 38, true, 0, 0, 1},
    {"bow", "HUNTING BOW", 3, 62, 1, 1.05, false, 0, 0, 1, 24, 0.95, 0,
     0.004, 0.15, 0.012, 0.35, 0.7, 2.2, 0.8, 34, 70, true, 0, 0, 1},
    {"sword", "IRON SWORD", 0, 68, 1, 0.62, false, 0, 0, kUnlimited, kUnlimited, 0, 1,
     0, 1, 0, 0, 0.95, 1, 1, 999, 1000, false, 0, 3.2, 1},
    {"pickaxe", "PICKAXE", 0, 44, 1, 0.5, false, 0, 0, kUnlimited, kUnlimited, 0, 2,
     0, 1, 0, 0, 0.95, 1, 1, 999, 1000, false, 0, 2.9, 2.4},
    {"hammer", "SLEDGEHAMMER", 0, 88, 1, 0.78, false, 0, 0, kUnlimited, kUnlimited, 0, 2,
     0, 1, 0, 0, 0.95, 1, 1, 999, 1000, false, 0, 3.3, 1.8},
    {"machete", "MACHETE", 0, 62, 1, 0.42, false, 0, 0, kUnlimited, kUnlimited, 0, 1,
     0, 1, 0, 0, 0.95, 1, 1, 999, 1000, false, 0, 2.7, 1},
    {"greatsword", "GREATSWORD", 0, 96, 1, 0.86, false, 0, 0, kUnlimited, kUnlimited, 0, 2,
     0, 1, 0, 0, 0.95, 1, 1, 999, 1000, false, 0, 3.6, 1},
    {"axe", "BATTLE AXE", 0, 62, 1, 0.68, false, 0, 0, kUnlimited, kUnlimited, 0, 2,
     0, 1, 0, 0, 0.95, 1, 1, 999, 1000, false, 0, 2.9, 1.35},
    {"shovel", "FIELD SHOVEL", 0, 38, 1, 0.42, false, 0, 0, kUnlimited, kUnlimited, 0, 1,
     0, 1, 0, 0, 0.95, 1, 1, 999, 1000, false, 0, 2.5, 1.5},
    {"carbine", "M4 CARBINE", 2, 24, 1, 0.09, true, 0, 0, 24, 48, 1.5, 0,
     0.021, 0.42, 0.022, 0.24, 0.82, 1.45, 0.55, 20, 52, true, 0, 0, 1},
    {"crossbow", "CROSSBOW", 3, 78, 1, 1.3, false, 0, 0, 1, 18, 1.35, 0,
     0.003, 0.12, 0.014, 0.42, 0.65, 2.6, 0.75, 40, 80, true, 0, 0, 1},
    {"hoe", "FIELD HOE", 0, 25, 1, 0.34, false, 0, 0, kUnlimited, kUnlimited, 0, 1,
     0, 1, 0, 0, 0.95, 1, 1, 999, 1000, false, 0, 2.3, 1.15},
    {"rifle", "AK-47", 2, 26, 1, 0.105, true, 0, 0, 30, 60, 1.7, 2,
     0.022, 0.4, 0.03, 0.5, 0.8, 1.5, 0.6, 22, 52, true, 0, 0, 1},
    {"burst", "M16A4", 2, 27, 1, 0.42, false, 3, 0.075, 30, 60, 1.7, 2,
     0.016, 0.3, 0.02, 0.42, 0.78, 1.6, 0.65, 24, 55, true, 0, 0, 1},
    {"glock", "GLOCK 17", 1, 19, 1, 0.105, false, 0, 0, 17, 34, 1.25, 2,
     0.018, 0.42, 0.018, 0.22, 0.88, 1.45, 0.62, 16, 42, true, 0, 0, 1},
    {"magnum", ".357 MAGNUM", 1, 52, 1, 0.48, false, 0, 0, 6, 18, 2.1, 2,
     0.02, 0.4, 0.03, 0.95, 0.82, 1.8, 0.75, 22, 50, true, 0, 0, 1},
    {"doublebarrel", "DOUBLE BARREL", 2, 13, 10, 0.55, false, 0, 0, 2, 14, 2.6, 2,
     0.09, 0.65, 0.012, 1.3, 0.85, 1.15, 0.1, 6, 16, true, 0, 0, 1},
    {"autoshotgun", "AA-12", 2, 8, 7, 0.34, true, 0, 0, 8, 24, 2.8, 2,
     0.095, 0.6, 0.012, 0.8, 0.84, 1.15, 0.14, 7, 20, true, 0, 0, 1},
    {"dmr", "M14 DMR", 3, 54, 1, 0.3, false, 0, 0, 10, 30, 1.9, 2,
     0.02, 0.12, 0.022, 0.6, 0.55, 2, 0.85, 40, 85, true, 0, 0, 1},
    {"railgun", "RAILGUN", 3, 140, 1, 1.7, false, 0, 0, 3, 9, 3, 2,
     0.01, 0, 0.035, 1.7, 0.3, 2.2, 1, 999, 1000, true, 0, 0, 1},
    {"molotov", "MOLOTOV", 4, 60, 1, 1, false, 0, 0, 2, 0, 0, 0,
     0, 1, 0, 0, 0.95, 1, 0, 0, 3.5, false, 14, 0, 1},
    {"sticky", "STICKY CHARGE", 4, 170, 1, 1.1, false, 0, 0, 2, 0, 0, 0,
     0, 1, 0, 0, 0.95, 1, 0, 0, 5, false, 15, 0, 1},
    {"landmine", "LAND MINE", 4, 200, 1, 1.6, false, 0, 0, 2, 0, 0, 0,
     0, 1, 0, 0, 0.95, 1, 0, 0, 5.4, false, 12, 0, 1},
    {"grenade", "FRAG x3", 4, 160, 1, 0.8, false, 0, 0, 3, 0, 0, 0,
     0, 1, 0, 0, 0.95, 1, 0, 0, 5.5, false, 26, 0, 1},
    {"rocket", "WAR MACHINE", 5, 150, 1, 2, false, 0, 0, kUnlimited, kUnlimited, 0, 0,
     0.012, 0.4, 0.01, 1.2, 0.8, 1, 1, 999, 1000, false, 34, 0, 1},
    {"minigun", "DIAMOND MINIGUN", 6, 19, 1, 0.055, true, 0, 0, kUnlimited, kUnlimited, 0, 0,
     0.045, 0.4, 0.035, 0.18, 0.8, 1.35, 0.55, 20, 55, true, 0, 0, 1},
    {"gatling", "GATLING GUN", 5, 24, 1, 0.062, true, 0, 0, 150, 300, 3.4, 0,
     0.04, 0.42, 0.03, 0.2, 0.82, 1.3, 0.6, 18, 52, true, 0, 0, 1},
    {"laser", "LASER BEAM", 5, 0, 1, 0.05, true, 0, 0, kUnlimited, kUnlimited, 0, 0,
     0, 1, 0, 0, 0.85, 1, 1, 999, 1000, true, 0, 0, 1},
    {"missiles", "SEEKER x5", 5, 130, 1, 0.55, false, 0, 0, 5, 0, 0, 0,
     0.01, 0.4, 0.01, 0.9, 0.85, 1, 1, 999, 1000, false, 26, 0, 1},
    {"wolfpack", "WOLF PACK", 5, 0, 0, 0.8, false, 0, 0, 1, 0, 0, 0,
     0, 1, 0, 0, 1, 1, 1, 999, 1000, false, 0, 0, 1},
    {"blocks", "BLOCKS", 6, 0, 0, 0.18, false, 0, 0, kUnlimited, kUnlimited, 0, 0,
     0, 1, 0, 0, 0.95, 1, 1, 999, 1000, false, 0, 0, 1},
}};
// clang-format on

constexpr const WeaponRow* findWeapon(std::string_view kind) {
  for (const WeaponRow& w : kWeapons) {
    if (w.kind == kind) return &w;
  }
  return nullptr;
}

// Hands for the body pose: the row's own count, else two for the long and heavy kinds.
constexpr int handsFor(const WeaponRow& w) {
  if (w.handed > 0) return w.handed;
  constexpr std::array<std::string_view, 7> twoHanded = {"pistol",  "shotgun", "sniper", "rocket",
                                                         "minigun", "smg",     "bow"};
  for (std::string_view k : twoHanded) {
    if (k == w.kind) return 2;
  }
  return 1;
}

constexpr bool isMeleeRow(const WeaponRow& w) { return w.meleeRange > 0; }

// Base kit, one kind per cell 0 to 6.
inline constexpr std::array<std::string_view, 7> kBaseKit = {"knife",   "pistol", "shotgun", "sniper",
                                                             "grenade", "rocket", "blocks"};

inline constexpr std::array<std::string_view, 9> kMeleeKinds = {
    "knife", "sword", "pickaxe", "hammer", "machete", "greatsword", "axe", "shovel", "hoe"};

struct ThrowableKind {
  std::string_view kind;
  std::string_view payload;  // the blast row the charge sets off
};

inline constexpr std::array<ThrowableKind, 4> kThrowables = {{
    {"grenade", "frag"},
    {"molotov", "molotov"},
    {"sticky", "sticky"},
    {"landmine", "mine"},
}};

// Specials ride in cell 5 and run for a while once switched on (see specials.hpp).
inline constexpr std::array<std::string_view, 4> kSpecialKinds = {"gatling", "laser", "missiles", "wolfpack"};

// Weapons that only chests hand out; each takes its own cell.
inline constexpr std::array<std::string_view, 4> kChestOnlyWeapons = {"smg", "bow", "sword", "pickaxe"};

struct AmmoItem {
  std::string_view item;
  std::string_view feeds;  // weapon kind
};

inline constexpr std::array<AmmoItem, 5> kAmmoItems = {{
    {"ammo_pistol", "pistol"},
    {"ammo_shotgun", "shotgun"},
    {"ammo_sniper", "sniper"},
    {"ammo_smg", "smg"},
    {"ammo_bow", "bow"},
}};

struct AmmoRules {
  int magazinesPerPickup;
  int reserveMagazines;  // reserve holds at most this many magazines
};

inline constexpr AmmoRules kAmmoRules = {1, 4};

struct BlockTool {
  double mineReach;     // m
  double mineInterval;  // s between mined blocks
  double placeReach;
  double placeInterval;
};

inline constexpr BlockTool kBlockTool = {4.5, 0.22, 5.5, 0.18};

// The hotbar's nine keys: the seven weapon cells, then the use items.
inline constexpr std::array<std::string_view, 2> kHotbarUseItems = {"medkit", "armor"};
inline constexpr int kHotbarKeys = 7 + static_cast<int>(kHotbarUseItems.size());
// The hotbar cells of the use items, after the seven weapon cells.
inline constexpr int kCellMedkit = 7;
inline constexpr int kCellArmor = 8;

}  // namespace cf
