// WeaponState: the weapon side of one body (the weapon in hand, magazines, reload, fire timers, bursts,
// recoil and spread) and the operations that turn a trigger pull into a fire request.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "config/aim.hpp"
#include "config/weapons.hpp"

namespace cf {

inline constexpr int kWeaponCells = static_cast<int>(kBaseKit.size());

bool isMeleeKind(std::string_view kind);
bool isThrowableKind(std::string_view kind);
bool isSpecialKind(std::string_view kind);
// The hotbar cell a kind rides in; nothing for an unknown kind.
std::optional<int> cellFor(std::string_view kind);

// Rounds of one weapon kind; kUnlimited for weapons without ammunition.
struct Ammo {
  double mag = 0;
  double reserve = 0;
};

// What the body is doing this step, filled by the caller.
struct FireContext {
  bool alive = true;
  bool canAct = true;
  glm::dvec3 eye{0};
  double yaw = 0;
  double pitch = 0;
  double adsBlend = 0;  // 0 hip .. 1 full sights
  bool airborne = false;
  bool crouching = false;
  bool sliding = false;
  double horizontalSpeed = 0;  // m/s
  bool gauntlets = false;      // worn gauntlets shorten reloads
  bool autoReload = true;      // the player's setting
};

enum class FireMode : std::uint8_t {
  hitscan,     // resolved along the ray at once
  projectile,  // launched to fly: rockets, seekers
  thrown,      // a charge thrown along a throw path
  melee,       // a swing at whoever is in reach; the caller wears the melee tool
};

struct FireRequest {
  std::string_view kind;
  glm::dvec3 origin{0};
  glm::dvec3 dir{0, 0, -1};  // unit
  double spread = 0;         // rad
  const WeaponRow* def = nullptr;
  double speed = 0;          // m/s, projectiles and throws
  std::string_view payload;  // blast row of a thrown charge
  FireMode mode = FireMode::hitscan;
};

// Six numbers of a recorded shot: muzzle x, y, z (2 decimals), direction x, y, z (3 decimals).
using ShotRay = std::array<double, 6>;

// The rounds a body's guns fire: the loadout's ammunition choice (standard until it says).
enum class Rounds : std::uint8_t { standard, incendiary, shock, explosive };

struct WeaponState {
  // Ammunition of the seven cells' kinds filled.
  WeaponState();

  // ---- hand ----
  Rounds rounds = Rounds::standard;
  int slotIndex = kCellSidearm;                        // hotbar cell in hand, 0 to 6
  std::string weaponOverride;                          // a kind forced into the hand ("" none)
  std::array<std::string, kWeaponCells> slotOverride;  // looted weapon per cell ("" none)
  std::array<std::string, kWeaponCells> loadoutCells;  // the loadout's kind per cell ("" none)
  bool loadoutHand = false;                            // the loadout's cells are used

  // ---- ammunition ----
  // Kinds met so far; a kind not here counts as full (see ammoFor).
  std::map<std::string, Ammo, std::less<>> ammo;
  int rocketAmmo = 0;
  double rocketTimer = 0;  // s of free rockets left

  // ---- timers ----
  double reloadTimer = 0;
  double reloadTotal = 0;
  double fireTimer = 0;
  int burstLeft = 0;  // shots left in a running burst: the trigger keeps pulling while above 0
  double meleeTimer = 0;
  double muzzleFlash = 0;  // s left
  // 1 after a pull on an empty magazine; whoever plays the click clears it.
  double dryClick = 0;

  // ---- recoil and spread ----
  double recoilPitch = 0;  // rad added to the look
  double recoilYaw = 0;
  int recoilShots = 0;                           // shots in the current string
  double sinceShot = kHandling.restedSinceShot;  // s since the last shot or punch
  double bloom = 0;                              // rad of extra spread

  // ---- specials (the launcher cell) ----
  std::string specialCharge;  // the special brought in cell 5 ("" none)
  std::string specialKind;    // the active one ("" none)
  double specialTimer = 0;
  bool specialUsed = false;

  // ---- recorded shots, sent and cleared by the replication ----
  int shotSeq = 0;
  std::optional<std::string> pendingShot;  // kind + ":" + shotSeq
  std::optional<ShotRay> pendingShotRay;

  // ---- rows ----
  // The row of a kind as this body fields it; nothing for an unknown kind. (Attachments and tool materials
  // will modify it here; for now it is the table's row.)
  const WeaponRow* defFor(std::string_view kind) const;

  // ---- which weapon ----
  // Override, a ready special in cell 5, the looted weapon, the loadout's kind, the base kit, "pistol": the
  // first known kind wins. The view is of the table's own text.
  std::string_view currentKind(bool alive = true) const;
  const WeaponRow& currentDef(bool alive = true) const;
  // The same for any cell, without the override; cell 5 shows an active or ready special first.
  std::string_view weaponInCell(int cell, bool alive = true) const;
  bool specialReady(bool alive) const;
  // The launcher cell can be taken: rockets in it, free rockets running, or a special waiting.
  bool launcherReady(bool alive) const { return rocketAmmo > 0 || rocketTimer > 0 || specialReady(alive); }
  // Takes cell 0..6 in hand: drops a reload, cancels a burst, and the next shot waits the draw delay. False
  // (nothing changed) outside the cells, for the cell in hand, or while the minigun is forced into the hand.
  bool switchSlot(int cell);

  // ---- reload ----
  // s for the weapon in hand; 0 for weapons without a magazine change.
  double reloadDuration(bool gauntlets) const;
  // Nothing for unlimited magazines or while reloading; otherwise cancels a burst and starts when the
  // magazine is not full and the reserve has rounds. True when it started.
  bool startReload(bool gauntlets);
  // Moves the rounds the magazine lacks from the reserve and ends the reload.
  void finishReload();
  bool reloading() const { return reloadTimer > 0; }
  // 0 at the start of a reload .. 1 at its end; 0 when not reloading.
  double reloadProgress() const;

  // ---- each step ----
  // Reload, fire, melee and flash timers, recoil recovery and bloom decay, and with the setting on a reload
  // of an empty magazine. Ignored for a dt that is not a positive finite number.
  void tickTimers(double dt, const FireContext& ctx);

  // ---- triggers ----
  // A pull of the trigger: a request, or nothing when the weapon cannot fire now.
  std::optional<FireRequest> tryFire(const FireContext& ctx);
  // A swing of the melee cell's weapon (the knife unless the cell holds a melee weapon); leaves the fire
  // timer alone.
  std::optional<FireRequest> quickMelee(const FireContext& ctx);

  // ---- aim ----
  void applyRecoil(std::string_view kind, double adsBlend, bool airborne);
  // The view knocked by a hit of `damage` that the body survived; damageStamp counts hits taken.
  void punchView(double damage, std::uint32_t damageStamp);
  void clearRecoil();
  // The trigger is held for at least `seconds`.
  void jam(double seconds);
  // rad of cone for the next shot of the weapon in hand.
  double currentSpread(const FireContext& ctx) const;
  double aimYaw(double yaw) const { return yaw + recoilYaw; }
  double aimPitch(double pitch) const;
  glm::dvec3 aimDirection(double yaw, double pitch) const;

  // ---- recording ----
  // Counts a launched shot and keeps its key and rounded ray for the next state sent.
  void noteShot(std::string_view kind, glm::dvec3 origin, glm::dvec3 dir);
  void noteShot(std::string_view kind);

  // ---- ammunition ----
  // Every kind met so far, and the seven cells' kinds, to a full magazine and reserve.
  void fillAmmo();
  // Adds round(magSize · mags) to the reserve, which holds at most 4 magazines; the rounds added (0 for
  // weapons without a magazine, an unknown kind, or mags that is not a positive number).
  int grantAmmo(std::string_view kind, double mags);
  // The kind's rounds, entered full when first met; null for an unknown kind.
  Ammo* ammoFor(std::string_view kind);
  // The kind's rounds without entering it; full for a kind not met, zero for an unknown kind.
  Ammo ammoOf(std::string_view kind) const;
  double mag(bool alive = true) const { return ammoOf(currentKind(alive)).mag; }
  double reserve(bool alive = true) const { return ammoOf(currentKind(alive)).reserve; }
};

}  // namespace cf
