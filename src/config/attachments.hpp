// Weapon attachments: the rails, the catalogue of parts with their modifiers, and the crafted rounds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace cf {

enum class WeaponCategory : std::uint8_t { melee, sidearm, shotgun, marksman, throwable, launcher, tool };

constexpr std::uint8_t categoryBit(WeaponCategory c) {
  return static_cast<std::uint8_t>(1u << static_cast<unsigned>(c));
}

struct RailDef {
  std::string_view id;
  std::string_view label;
  std::string_view blurb;
};

inline constexpr std::array<RailDef, 7> kRails = {{
    {"barrel", "BARREL", "range and handling"},
    {"ammo", "AMMO TYPE", "what the round does on impact"},
    {"mag", "MAGAZINE", "how many rounds, and how fast it changes"},
    {"optic", "OPTIC", "how far the sight reaches"},
    {"laser", "LASER", "hip-fire accuracy"},
    {"underbarrel", "UNDERBARREL", "grip, or a launcher"},
    {"stock", "STOCK", "how the gun kicks"},
}};

// Factors on a weapon row's fields (1: unchanged) and the flags a part sets.
struct AttachmentModifiers {
  double damage = 1;
  double fireDelay = 1;
  double reloadTime = 1;
  double spread = 1;
  double moveSpread = 1;
  double adsSpreadMul = 1;
  double recoil = 1;
  double adsFovMul = 1;
  double headshotMul = 1;
  double magMul = 1;  // finite magazines only
  double reserveMul = 1;
  double speed = 1;  // projectile speed
  bool silenced = false;
  bool incendiary = false;
  bool shock = false;
  bool explosive = false;
  bool launcher = false;
};

struct AttachmentOption {
  std::string_view rail;
  std::string_view id;
  std::string_view name;
  std::string_view blurb;
  AttachmentModifiers modifiers;
  std::uint8_t only;  // categories it fits (bits of categoryBit); 0: every category with the rail
  int unlock;         // level that frees it without owning it; 0: issued
  bool craftOnly;
  bool hasModel;  // the bare "none" options of laser and underbarrel have no geometry
};

// The first option of each rail is its default.
// clang-format off
inline constexpr std::array<AttachmentOption, 36> kAttachmentOptions = {{
    {"barrel", "factory", "FACTORY", "as it shipped",
     {},
     0, 0, false, true},
    {"barrel", "long", "LONG BARREL", "tighter cone, harder to swing",
     {.spread = 0.82, .moveSpread = 1.18, .adsFovMul = 0.97},
     0, 14, false, true},
    {"barrel", "carbine", "CARBINE", "fast to point, looser up close",
     {.fireDelay = 0.97, .spread = 1.12, .moveSpread = 0.84},
     0, 20, false, true},
    {"barrel", "heavy", "HEAVY MATCH", "more damage, more kick",
     {.damage = 1.12, .fireDelay = 1.08, .recoil = 1.26},
     0, 32, false, true},
    {"barrel", "suppressor", "SUPPRESSOR", "quiet — bots hear you later",
     {.damage = 0.92, .spread = 0.95, .recoil = 0.86, .silenced = true},
     0, 6, false, true},
    {"barrel", "choke", "FULL CHOKE", "a tighter shot column",
     {.spread = 0.7, .moveSpread = 1.1},
     categoryBit(WeaponCategory::shotgun), 10, false, true},
    {"barrel", "breacher", "BREACHER", "devastating up close, useless past ten metres",
     {.damage = 1.15, .spread = 1.35},
     categoryBit(WeaponCategory::shotgun), 22, false, true},
    {"ammo", "ball", "STANDARD", "issued ball rounds",
     {},
     0, 0, false, true},
    {"ammo", "fmj", "FULL METAL", "punches through cover, kicks more",
     {.damage = 1.06, .recoil = 1.1},
     0, 12, false, true},
    {"ammo", "hp", "HOLLOW POINT", "worse body, better head",
     {.damage = 0.96, .headshotMul = 1.18},
     0, 18, false, true},
    {"ammo", "ap", "ARMOUR PIERCING", "ignores plates, slower to cycle",
     {.damage = 1.14, .fireDelay = 1.05, .magMul = 0.9},
     0, 36, false, true},
    {"ammo", "incendiary", "INCENDIARY", "sets what it hits burning",
     {.damage = 0.95, .recoil = 1.08, .incendiary = true},
     0, 48, false, true},
    {"ammo", "shock", "SHOCK", "jams their trigger for a moment — crafted at the bench",
     {.damage = 0.94, .shock = true},
     0, 58, true, true},
    {"ammo", "explosive", "EXPLOSIVE", "detonates where it lands — crafted at the bench",
     {.damage = 0.82, .recoil = 1.12, .explosive = true},
     0, 74, true, true},
    {"ammo", "slug", "SLUG", "one heavy projectile instead of a spread",
     {.damage = 2.6, .spread = 0.32, .moveSpread = 0.6, .recoil = 1.2},
     categoryBit(WeaponCategory::shotgun), 26, false, true},
    {"mag", "std", "STANDARD", "the issued magazine",
     {},
     0, 0, false, true},
    {"mag", "extended", "EXTENDED", "half again as many rounds",
     {.reloadTime = 1.08, .magMul = 1.5},
     0, 8, false, true},
    {"mag", "drum", "DRUM", "twice the rounds, twice the weight",
     {.reloadTime = 1.28, .moveSpread = 1.08, .magMul = 2},
     0, 30, false, true},
    {"mag", "quickdraw", "QUICKDRAW", "a fast magazine change, slightly smaller",
     {.reloadTime = 0.78, .magMul = 0.9},
     0, 16, false, true},
    {"optic", "iron", "IRON SIGHTS", "nothing in the way",
     {},
     0, 0, false, true},
    {"optic", "reddot", "RED DOT", "a clean, quick sight picture",
     {.moveSpread = 0.96, .adsFovMul = 0.94},
     0, 4, false, true},
    {"optic", "holo", "HOLOGRAPHIC", "a wider window than the dot",
     {.adsFovMul = 0.88},
     0, 9, false, true},
    {"optic", "x2", "2× SCOPE", "a step out, and a step back",
     {.moveSpread = 1.1, .adsFovMul = 0.74},
     0, 15, false, true},
    {"optic", "x4", "4× SCOPE", "mid-range glass",
     {.moveSpread = 1.22, .adsFovMul = 0.55},
     0, 33, false, true},
    {"optic", "x8", "8× SCOPE", "across the whole map, and blind up close",
     {.moveSpread = 1.5, .adsFovMul = 0.36},
     0, 52, false, true},
    {"laser", "none", "NONE", "no laser",
     {},
     0, 0, false, false},
    {"laser", "tac", "TACTICAL LASER", "a tighter hip-fire cone",
     {.spread = 0.88},
     0, 5, false, true},
    {"laser", "ir", "IR LASER", "the tightest cone, invisible beam",
     {.spread = 0.82, .moveSpread = 0.94},
     0, 24, false, true},
    {"underbarrel", "none", "NONE", "bare handguard",
     {},
     0, 0, false, false},
    {"underbarrel", "foregrip", "FORE GRIP", "less vertical climb",
     {.recoil = 0.82},
     0, 11, false, true},
    {"underbarrel", "angled", "ANGLED GRIP", "steadier while moving",
     {.spread = 0.94, .moveSpread = 0.9, .recoil = 0.9},
     0, 19, false, true},
    {"underbarrel", "launcher", "GRENADE LAUNCHER", "the frag key throws a rifle grenade",
     {.moveSpread = 1.12, .launcher = true},
     categoryBit(WeaponCategory::sidearm) | categoryBit(WeaponCategory::marksman) |
         categoryBit(WeaponCategory::shotgun),
     42, false, true},
    {"stock", "none", "FOLDED", "nothing behind the receiver",
     {},
     0, 0, false, true},
    {"stock", "tactical", "TACTICAL STOCK", "a straighter push",
     {.recoil = 0.88},
     0, 13, false, true},
    {"stock", "light", "LIGHT STOCK", "quicker to bring up",
     {.moveSpread = 0.9, .recoil = 0.94, .adsFovMul = 0.98},
     0, 21, false, true},
    {"stock", "heavy", "HEAVY STOCK", "almost no climb, a slower draw",
     {.fireDelay = 1.05, .moveSpread = 1.06, .recoil = 0.76},
     0, 34, false, true},
}};
// clang-format on

constexpr const AttachmentOption* findAttachment(std::string_view rail, std::string_view id) {
  for (const AttachmentOption& o : kAttachmentOptions) {
    if (o.rail == rail && o.id == id) return &o;
  }
  return nullptr;
}

constexpr int attachmentModelCount() {
  int n = 0;
  for (const AttachmentOption& o : kAttachmentOptions) n += o.hasModel ? 1 : 0;
  return n;
}

// Rails whose options carry models: one row of models each.
constexpr int attachmentModelRows() {
  int rows = 0;
  for (const RailDef& r : kRails) {
    for (const AttachmentOption& o : kAttachmentOptions) {
      if (o.rail == r.id && o.hasModel) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

// The rounds made at the bench; their unlock levels are the catalogue's.
struct ShockRound {
  double jamSeconds;  // a struck body's trigger stays jammed this long
};

struct ExplosiveRound {
  double crater;
  double radius;
  double damage;
};

inline constexpr ShockRound kShockRound = {0.55};
inline constexpr ExplosiveRound kExplosiveRound = {0.9, 2.1, 34};

}  // namespace cf
