/*
 * Runs the weapon side of one body: the kind in hand, magazines per kind, reload and fire timers,
 * bursts, recoil and spread, and the turning of a trigger pull into a FireRequest. Kinds are
 * looked up in the weapon table. Ammunition sits in a map keyed by the table's spelling and is
 * entered full on first use. tickTimers runs timers down, finishes reloads and recovers recoil,
 * while tryFire and quickMelee read and set the same timers. The recoil and bloom a shot adds
 * shape the aim and spread of the shots after it.
 */
#include "combat/weapon_state.hpp"

#include <algorithm>
#include <cmath>

#include "combat/recoil_noise.hpp"
#include "config/body.hpp"
#include "config/loot.hpp"
#include "config/movement.hpp"
#include "core/js_number.hpp"
#include "core/look.hpp"

namespace cf {
namespace {

// The table's row of a kind that is set and known; "" and unknown kinds fall through.
const WeaponRow* known(std::string_view kind) { return kind.empty() ? nullptr : findWeapon(kind); }

const ThrowableKind* throwableFor(std::string_view kind) {
  for (const ThrowableKind& t : kThrowables) {
    if (t.kind == kind) return &t;
  }
  return nullptr;
}

double swingTime(std::string_view kind) { return kind == "knife" ? kHandling.knifeSwingSec : kHandling.swingSec; }

// A request of the row from the eye along the aim, with no cone yet.
FireRequest aimedAt(const WeaponRow& row, glm::dvec3 eye, glm::dvec3 dir) {
  FireRequest request;
  request.kind = row.kind;
  request.origin = eye;
  request.dir = dir;
  request.def = &row;
  return request;
}

// Floors at zero, so 0.05 ticked by 0.1 becomes 0 rather than going negative.
double tickDown(double t, double dt) { return std::max(0.0, t - dt); }

// Scales the (pitch, yaw) offset back to the longest allowed.
void clampRecoil(double& pitch, double& yaw) {
  // Keeps the direction and shortens the length. With maxRad 0.16, an offset of (0.12, 0.16) has
  // length 0.2 and is scaled by 0.8 to (0.096, 0.128).
  const double length = std::sqrt(pitch * pitch + yaw * yaw);
  if (length > kAim.maxRad) {
    const double k = kAim.maxRad / length;
    pitch *= k;
    yaw *= k;
  }
}

}  // namespace

bool isMeleeKind(std::string_view kind) {
  return std::find(kMeleeKinds.begin(), kMeleeKinds.end(), kind) != kMeleeKinds.end();
}

bool isThrowableKind(std::string_view kind) { return throwableFor(kind) != nullptr; }

bool isSpecialKind(std::string_view kind) {
  return std::find(kSpecialKinds.begin(), kSpecialKinds.end(), kind) != kSpecialKinds.end();
}

std::optional<int> cellFor(std::string_view kind) {
  const WeaponRow* row = findWeapon(kind);
  if (!row) return std::nullopt;
  return row->cell;
}

WeaponState::WeaponState() { fillAmmo(); }

const WeaponRow* WeaponState::defFor(std::string_view kind) const { return findWeapon(kind); }

// ---- which weapon ----

bool WeaponState::specialReady(bool alive) const {
  return alive && !specialCharge.empty() && !specialUsed && specialKind.empty();
}

// The launcher cell first shows an active special, then a ready one, and otherwise falls through
// like any other cell.
std::string_view WeaponState::weaponInCell(int cell, bool alive) const {
  if (cell == kCellLauncher) {
    if (const WeaponRow* row = known(specialKind)) return row->kind;
    if (specialReady(alive)) {
      if (const WeaponRow* row = known(specialCharge)) return row->kind;
    }
  }
  if (cell < 0 || cell >= kWeaponCells) return "pistol";
  if (const WeaponRow* row = known(slotOverride[cell])) return row->kind;
  if (loadoutHand) {
    if (const WeaponRow* row = known(loadoutCells[cell])) return row->kind;
  }
  return kBaseKit[cell];
}

std::string_view WeaponState::currentKind(bool alive) const {
  if (const WeaponRow* row = known(weaponOverride)) return row->kind;
  if (slotIndex == kCellLauncher && specialReady(alive)) {
    if (const WeaponRow* row = known(specialCharge)) return row->kind;
  }
  if (slotIndex < 0 || slotIndex >= kWeaponCells) return "pistol";
  if (const WeaponRow* row = known(slotOverride[slotIndex])) return row->kind;
  if (loadoutHand) {
    if (const WeaponRow* row = known(loadoutCells[slotIndex])) return row->kind;
  }
  return kBaseKit[slotIndex];
}

const WeaponRow& WeaponState::currentDef(bool alive) const { return *defFor(currentKind(alive)); }

bool WeaponState::switchSlot(int cell) {
  if (cell < 0 || cell >= kWeaponCells || cell == slotIndex || weaponOverride == "minigun") return false;
  slotIndex = cell;
  reloadTimer = 0;
  reloadTotal = 0;
  // A longer pending delay, such as one from jam, is kept: fireTimer 0.4 stays 0.4, while 0.1
  // rises to drawDelay 0.25.
  fireTimer = std::max(fireTimer, kHandling.drawDelay);
  meleeTimer = 0;
  burstLeft = 0;
  return true;
}

// ---- reload ----

double WeaponState::reloadDuration(bool gauntlets) const {
  const WeaponRow& row = currentDef();
  // An infinite magSize marks an unlimited weapon, which never reloads.
  if (!std::isfinite(row.magSize) || !(row.reloadTime > 0)) return 0;
  return gauntlets ? row.reloadTime / kWornGear.gauntletReloadDiv : row.reloadTime;
}

bool WeaponState::startReload(bool gauntlets) {
  const WeaponRow& row = currentDef();
  if (!std::isfinite(row.magSize) || reloading()) return false;
  burstLeft = 0;
  const Ammo rounds = ammoOf(row.kind);
  const double duration = reloadDuration(gauntlets);
  // Charges and specials carry no magazine change: their reserve never moves in.
  if (!(rounds.mag < row.magSize) || !(rounds.reserve > 0) || !(duration > 0)) return false;
  reloadTotal = duration;
  reloadTimer = duration;
  return true;
}

void WeaponState::finishReload() {
  reloadTimer = 0;
  reloadTotal = 0;
  const WeaponRow& row = currentDef();
  if (!std::isfinite(row.magSize)) return;
  Ammo* rounds = ammoFor(row.kind);
  // Moves only what fits and what the reserve holds. With magSize 30, mag 12 and reserve 10, it
  // moves min(18, 10) = 10, leaving mag 22 and reserve 0.
  const double moved = std::min(row.magSize - rounds->mag, rounds->reserve);
  if (moved > 0) {
    rounds->mag += moved;
    rounds->reserve -= moved;
  }
}

double WeaponState::reloadProgress() const {
  if (!reloading() || !(reloadTotal > 0)) return 0;
  // With reloadTotal 2 and 0.5 left on reloadTimer, progress is 1 - 0.25 = 0.75.
  return std::clamp(1 - reloadTimer / reloadTotal, 0.0, 1.0);
}

// ---- each step ----

void WeaponState::tickTimers(double dt, const FireContext& ctx) {
  if (!std::isfinite(dt) || dt <= 0) return;
  // The reload is ticked here rather than through tickDown, so crossing zero finishes it within
  // this same step.
  if (reloadTimer > 0) {
    reloadTimer -= dt;
    if (reloadTimer <= 0) finishReload();
  }
  fireTimer = tickDown(fireTimer, dt);
  meleeTimer = tickDown(meleeTimer, dt);
  muzzleFlash = tickDown(muzzleFlash, dt);

  sinceShot += dt;
  if (sinceShot >= kAim.recoveryDelay) {
    // Recovery removes a share per step. At full sights, recoveryRate 4 becomes 4 × 1.45 = 5.8, so
    // a 0.016 s step keeps about 0.907 of the offset. A very long dt floors keep at 0 and clears
    // the offset.
    const double keep = std::max(0.0, 1 - kAim.recoveryRate * (1 + kAim.recoveryAdsBonus * ctx.adsBlend) * dt);
    recoilPitch *= keep;
    recoilYaw *= keep;
    bloom = std::max(0.0, bloom - kAim.bloomDecayRad * dt);
  }
  if (sinceShot >= kAim.firstShotAfter) recoilShots = 0;

  if (ctx.autoReload && ctx.alive && !reloading()) {
    const WeaponRow& row = currentDef();
    const Ammo rounds = ammoOf(row.kind);
    // Only an empty magazine triggers the automatic reload; a partly used one waits for a manual
    // startReload.
    if (std::isfinite(row.magSize) && rounds.mag <= 0 && rounds.reserve > 0) startReload(ctx.gauntlets);
  }
}

// ---- triggers ----

std::optional<FireRequest> WeaponState::tryFire(const FireContext& ctx) {
  if (!ctx.alive || !ctx.canAct || fireTimer > 0 || reloading()) return std::nullopt;
  const WeaponRow& row = currentDef();
  const std::string_view kind = row.kind;
  // A special kind fires only while it is the active special, not while it is merely shown as
  // ready in the launcher cell.
  if (isSpecialKind(kind) && specialKind != kind) return std::nullopt;
  // The block tool mines and places; it never shoots.
  if (kind == kBaseKit[kCellBlocks]) return std::nullopt;

  FireRequest request = aimedAt(row, ctx.eye, aimDirection(ctx.yaw, ctx.pitch));

  if (kind == "rocket") {
    // While free rockets run, rocketAmmo is not spent.
    if (!(rocketTimer > 0)) {
      if (rocketAmmo <= 0) return std::nullopt;
      --rocketAmmo;
    }
    fireTimer = row.fireDelay;
    muzzleFlash = kHandling.rocketFlashSec;
    request.origin = ctx.eye + kHandling.rocketMuzzle * request.dir;
    request.speed = row.projectileSpeed;
    request.mode = FireMode::projectile;
    applyRecoil(kind, ctx.adsBlend, ctx.airborne);
    return request;
  }

  if (const ThrowableKind* charge = throwableFor(kind)) {
    Ammo* rounds = ammoFor(kind);
    if (!(rounds->mag > 0)) return std::nullopt;
    rounds->mag -= 1;
    fireTimer = row.fireDelay;
    request.speed = row.projectileSpeed;
    request.payload = charge->payload;
    request.mode = FireMode::thrown;
    applyRecoil(kind, ctx.adsBlend, ctx.airborne);
    return request;
  }

  // Melee spends no rounds and adds no recoil.
  if (isMeleeKind(kind)) {
    fireTimer = row.fireDelay;
    meleeTimer = swingTime(kind);
    request.mode = FireMode::melee;
    return request;
  }

  Ammo* rounds = ammoFor(kind);
  // An empty pull cancels any burst, may start a reload, and flags the dry click instead of
  // firing.
  if (!(rounds->mag > 0)) {
    burstLeft = 0;
    if (ctx.autoReload) startReload(ctx.gauntlets);
    dryClick = 1;
    return std::nullopt;
  }
  // Spread is read before applyRecoil adds this shot's bloom, so each shot pays only for the bloom
  // of earlier shots.
  request.spread = currentSpread(ctx);
  rounds->mag -= 1;
  // With burst 3, the first pull sets burstLeft to 3 and drops it to 2 with fireTimer at burstGap.
  // The second pull leaves 1. The third leaves 0 with fireDelay, so the next pull starts a new
  // burst.
  if (row.burst > 0) {
    if (burstLeft <= 0) burstLeft = row.burst;
    --burstLeft;
    fireTimer = burstLeft > 0 ? row.burstGap : row.fireDelay;
  } else {
    fireTimer = row.fireDelay;
  }
  muzzleFlash = kHandling.shotFlashSec;
  if (!row.hitscan) {
    request.speed = row.projectileSpeed;
    request.mode = FireMode::projectile;
  }
  applyRecoil(kind, ctx.adsBlend, ctx.airborne);
  return request;
}

std::optional<FireRequest> WeaponState::quickMelee(const FireContext& ctx) {
  if (!ctx.alive || !ctx.canAct || meleeTimer > 0) return std::nullopt;
  const std::string_view inCell = weaponInCell(kCellMelee);
  // The melee cell is read with alive assumed true, and anything in it that is not a melee kind
  // gives way to the knife.
  const WeaponRow* row = defFor(isMeleeKind(inCell) ? inCell : "knife");
  meleeTimer = swingTime(row->kind);
  FireRequest request = aimedAt(*row, ctx.eye, aimDirection(ctx.yaw, ctx.pitch));
  request.mode = FireMode::melee;
  return request;
}

// ---- aim ----

void WeaponState::applyRecoil(std::string_view kind, double adsBlend, bool airborne) {
  const WeaponRow* row = defFor(kind);
  if (!row) return;
  // Climb per shot for recoil 1 is 0.012 rad from the hip and 0.012 × 0.62 = 0.00744 at full
  // sights. Airborne, either value is multiplied by 1.35.
  const double r = row->recoil * kAim.climbRad * (1 - (1 - kAim.adsMul) * adsBlend) * (airborne ? kAim.airMul : 1);
  recoilPitch += r;
  // The noise index is read before recoilShots is incremented, so the first shot of a string uses
  // recoilNoise(0).
  recoilYaw += r * kAim.driftFrac * recoilNoise(recoilShots);
  clampRecoil(recoilPitch, recoilYaw);
  recoilShots += 1;
  sinceShot = 0;
  bloom = std::min(kAim.bloomMaxRad, bloom + kAim.bloomRad * row->recoil);
}

void WeaponState::punchView(double damage, std::uint32_t damageStamp) {
  if (!std::isfinite(damage) || damage <= 0) return;
  // The punch is capped. Damage 20 gives 0.032 rad and lifts pitch by 0.0256, while damage 50
  // would give 0.08 and is held to 0.055.
  const double e = std::min(kAim.punchMaxRad, damage * kAim.punchRad);
  recoilPitch += kAim.punchUp * e;
  recoilYaw += kAim.punchSide * e * recoilNoise(static_cast<int>(damageStamp));
  clampRecoil(recoilPitch, recoilYaw);
  sinceShot = 0;
}

void WeaponState::clearRecoil() {
  recoilPitch = 0;
  recoilYaw = 0;
  recoilShots = 0;
  bloom = 0;
  // Setting sinceShot to the rested value makes the next shot count as a first shot and lets
  // recovery run at once.
  sinceShot = kHandling.restedSinceShot;
}

void WeaponState::jam(double seconds) {
  if (!std::isfinite(seconds)) return;
  fireTimer = std::max(fireTimer, seconds);
}

double WeaponState::currentSpread(const FireContext& ctx) const {
  const WeaponRow& row = currentDef(ctx.alive);
  const double moving = std::min(1.0, ctx.horizontalSpeed / kMovement.sprintSpeed);
  double s = (row.spread + moving * row.moveSpread + bloom) * (1 - (1 - row.adsSpreadMul) * ctx.adsBlend);
  if (ctx.airborne) s *= kAim.airSpreadMul;
  if (ctx.crouching) s *= kAim.crouchSpreadMul;
  if (ctx.sliding) s *= kAim.slideSpreadMul;
  if (sinceShot >= kAim.firstShotAfter) s *= kAim.firstShotMul;
  return s;
}

double WeaponState::aimPitch(double pitch) const {
  return std::clamp(pitch + recoilPitch, -kBody.pitchLimit, kBody.pitchLimit);
}

glm::dvec3 WeaponState::aimDirection(double yaw, double pitch) const {
  return lookDirection(aimYaw(yaw), aimPitch(pitch));
}

// ---- recording ----

void WeaponState::noteShot(std::string_view kind) {
  shotSeq += 1;
  pendingShot = std::string(kind) + ":" + std::to_string(shotSeq);
  pendingShotRay.reset();
}

void WeaponState::noteShot(std::string_view kind, glm::dvec3 origin, glm::dvec3 dir) {
  noteShot(kind);
  // Origin is rounded to hundredths and direction to thousandths through jsRound, so 1.23456
  // becomes 1.23 for origin and 1.235 for direction.
  const auto cm = [](double x) { return jsRound(x * 100) / 100; };
  const auto milli = [](double x) { return jsRound(x * 1000) / 1000; };
  pendingShotRay = ShotRay{cm(origin.x), cm(origin.y), cm(origin.z), milli(dir.x), milli(dir.y), milli(dir.z)};
}

// ---- ammunition ----

void WeaponState::fillAmmo() {
  // The first loop only enters the cells' kinds, through ammoFor's side effect. The second loop
  // then refills every entered kind, including kinds met earlier outside the cells.
  for (int cell = 0; cell < kWeaponCells; ++cell) ammoFor(weaponInCell(cell));
  for (auto& [kind, rounds] : ammo) {
    if (const WeaponRow* row = defFor(kind)) rounds = {row->magSize, row->reserve};
  }
}

int WeaponState::grantAmmo(std::string_view kind, double mags) {
  const WeaponRow* row = defFor(kind);
  if (!row || !std::isfinite(row->magSize) || !std::isfinite(mags) || !(mags > 0)) return 0;
  Ammo* rounds = ammoFor(kind);
  // Room is measured against the reserve cap alone. With magSize 30 and reserveMagazines 4 the cap
  // is 120, so a reserve of 100 granted 1 magazine gains min(30, 20) = 20. A full reserve gains 0.
  const double room = row->magSize * kAmmoRules.reserveMagazines - rounds->reserve;
  const double added = std::min(jsRound(row->magSize * mags), room);
  if (!(added > 0)) return 0;
  rounds->reserve += added;
  return static_cast<int>(added);
}

Ammo* WeaponState::ammoFor(std::string_view kind) {
  const WeaponRow* row = defFor(kind);
  if (!row) return nullptr;
  auto it = ammo.find(row->kind);
  // Entries are keyed by the row's kind, so any view naming a known kind finds the same entry. A
  // new entry starts with a full magazine and reserve.
  if (it == ammo.end()) it = ammo.emplace(std::string(row->kind), Ammo{row->magSize, row->reserve}).first;
  return &it->second;
}

Ammo WeaponState::ammoOf(std::string_view kind) const {
  const WeaponRow* row = defFor(kind);
  if (!row) return {};
  const auto it = ammo.find(row->kind);
  return it != ammo.end() ? it->second : Ammo{row->magSize, row->reserve};
}

}  // namespace cf
