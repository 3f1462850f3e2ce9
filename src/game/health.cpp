/*
 * Applies damage, death, armour, regeneration, fall tracking and environmental harm to a Player.
 * Weapon hits go through takeDamage, which scales blasts and lets splitHit divide the hit. Fire,
 * lava, drowning, falls and the void go through envHurt. Both end in markHurt, whose damageStamp
 * drives hurt feedback and whose hurtFrame makes the next tickRegen restart the delay, and in die
 * once health is not above zero.
 */
#include "game/health.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "config/body.hpp"
#include "config/fire.hpp"
#include "config/loot.hpp"
#include "config/movement.hpp"
#include "config/streaks.hpp"
#include "game/player.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

// The weapon kind a blast's hit is passed with.
constexpr std::string_view kExplosionWeapon = "explosion";

bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

ArmorSplit splitHit(double amount, double armor, bool chestPlate, bool teflon) {
  ArmorSplit s;
  s.toHealth = amount;
  // NaN or non-positive armour and a non-finite or non-positive hit pass the amount through
  // untouched. If the share were 0.5, a hit of 40 on 10 armour would absorb min(10, 20) = 10, wear
  // 10 and send 30 to health.
  if (!(armor > 0) || !positiveFinite(amount)) return s;
  const double share = chestPlate ? kWornGear.chestAbsorb : kWornGear.baseAbsorb;
  s.absorbed = std::min(armor, amount * share);
  s.wear = s.absorbed * (teflon ? kArmorAttrEffects.teflonWearMul : 1);
  s.toHealth = amount - s.absorbed;
  return s;
}

double fallDamageFor(double drop, bool legArmor) {
  if (!(drop > kFall.safe)) return 0;  // NaN included
  // The cap applies before the leg-armour multiplier, so leg armour scales even a maximal fall.
  const double damage = std::min(kFall.maxDamage, (drop - kFall.safe) * kFall.perBlock);
  return legArmor ? damage * kWornGear.legsFallMul : damage;
}

double drownDps(double drownT) {
  const double over = drownT - kHealth.drownAfterSec;
  if (!(over > 0)) return 0;
  return std::min(kHealth.drownMaxDps, kHealth.drownBaseDps + kHealth.drownRampDps * over);
}

std::optional<ArmorAttr> armorAttrFromName(std::string_view name) {
  if (name == "flak") return ArmorAttr::flak;
  if (name == "teflon") return ArmorAttr::teflon;
  if (name == "fire") return ArmorAttr::fire;
  return std::nullopt;
}

namespace {

// Health at zero: the body is dead and its streak is over.
void die(Player& p) {
  p.health = 0;
  p.alive = false;
  p.deathT = 0;
  p.stats.streak = 0;
}

void markHurt(Player& p) {
  p.hurtFlash = kHealth.hurtFlashSec;
  p.damageStamp += 1;
  p.hurtFrame = true;
}

}  // namespace

bool Player::takeDamage(double amount, std::optional<glm::dvec3> dir, std::optional<int> attackerId,
                        std::string_view weapon) {
  // Only weapon hits respect spawnHold; envHurt checks no spawn protection, so its callers test
  // spawnGrace.
  if (!alive || spectator || spawnHold > 0 || !positiveFinite(amount)) return false;
  if (weapon == kExplosionWeapon) {
    if (juggernaut) amount *= kRewards.juggernautBlastResist;
    if (hasArmorAttr(ArmorAttr::flak)) amount *= kArmorAttrEffects.flakBlastMul;
  }
  if (armor > 0) {
    const ArmorSplit s = splitHit(amount, armor, hasGear(GearPiece::chest), hasArmorAttr(ArmorAttr::teflon));
    armor = std::max(0.0, armor - s.wear);
    amount = s.toHealth;
  }
  health -= amount;
  // A missing, non-finite or zero direction keeps the previous lastDamageDir, whereas envHurt
  // clears it.
  if (dir && std::isfinite(dir->x) && std::isfinite(dir->y) && std::isfinite(dir->z) && glm::length(*dir) > 0)
    lastDamageDir = glm::normalize(*dir);
  markHurt(*this);
  lastHitBy = attackerId;
  lastHitWeapon = std::string(weapon);
  // True is returned only for the killing hit; health may have gone negative, and die sets it back
  // to 0.
  if (health > 0) {
    // A survivor's view jolts by what got past the armour (bots aim with their brains instead).
    if (!isBot) weapons.punchView(amount, damageStamp);
    return false;
  }
  die(*this);
  return true;
}

bool Player::envHurt(double amount, EnvCause cause) {
  if (!alive || spectator || !positiveFinite(amount)) return false;
  health -= amount;
  markHurt(*this);
  lastDamageDir.reset();
  lastHitBy.reset();
  lastHitWeapon.clear();
  if (health > 0) return false;
  // Kept only for a death, so a later kill by a weapon is never booked to an old burn.
  envDeath = cause;
  die(*this);
  return true;
}

void Player::ignite(double seconds) {
  if (!alive || spectator || !positiveFinite(seconds)) return;
  const double k = hasArmorAttr(ArmorAttr::fire) ? kArmorAttrEffects.fireSecondsMul : 1;
  // A new fire never shortens one that is already burning.
  burning = std::max(burning, seconds * k);
}

bool Player::dieInVoid() {
  if (!alive || spectator || !belowWorld()) return false;
  // Deals the whole remaining health, so the death is booked to the void through envHurt.
  return envHurt(health, EnvCause::theVoid);
}

double Player::maxArmor() const {
  const double cap = kHealth.armorCapBase + (hasGear(GearPiece::chest) ? kWornGear.chestArmorBonus : 0);
  return std::max(cap, armorPlates);
}

void Player::setArmorPlates(double points, double newSpeedMul, std::span<const std::string_view> attrs) {
  armorPlates = std::isfinite(points) ? std::max(0.0, std::floor(points)) : 0;
  armorSpeedMul = positiveFinite(newSpeedMul) ? newSpeedMul : 1;
  armorAttrs = 0;
  for (std::string_view a : attrs) {
    if (const auto attr = armorAttrFromName(a)) armorAttrs |= static_cast<std::uint8_t>(*attr);
  }
  // maxArmor is at least armorPlates, so this refills armour to exactly the plate points.
  armor = std::min(maxArmor(), armorPlates);
}

bool Player::regenerating() const {
  return alive && !spectator && regen.since >= kRegen.delaySec && health < kRegen.capFrac * maxHealth;
}

void Player::tickRegen(double dt) {
  if (!alive || spectator) {
    regen = {};
    hurtFrame = false;
    return;
  }
  // Any hurt since the last tick restarts the delay and re-arms the one-off kick.
  if (hurtFrame) {
    regen = {};
    hurtFrame = false;
    return;
  }
  regen.since += dt;
  if (regen.since < kRegen.delaySec) return;
  const double cap = kRegen.capFrac * maxHealth;
  // The kick is added only on the first regenerating tick, and health already above the cap is
  // never lowered.
  if (health < cap) health = std::min(cap, health + (regen.kicked ? 0 : kRegen.kick) + kRegen.perSec * dt);
  regen.kicked = true;
}

void Player::restartFall() {
  fall.tracking = false;
  fall.peakY = body.pos.y;
}

void Player::trackFall(BodyEvents& events) {
  double drop = 0;
  // Landing or touching water ends a fall; water cancels its drop, and the peak restarts at the
  // current height.
  if (body.onGround || inWater) {
    drop = fall.tracking ? fall.peakY - body.pos.y : 0;
    if (inWater) drop = 0;
    restartFall();
  } else if (!fall.tracking) {
    fall.tracking = true;
    fall.peakY = body.pos.y;
  } else {
    // While the body is airborne the peak follows the highest point, so a jump counts from its
    // apex.
    fall.peakY = std::max(fall.peakY, body.pos.y);
  }
  if (!(drop > 0)) return;
  lastFall = drop;
  events.landingDrop = drop;
  const double damage = fallDamageFor(drop, hasGear(GearPiece::legs));
  // The landing drop is reported even when spawnGrace suppresses the damage.
  if (damage > 0 && spawnGrace <= 0) {
    events.fallDamage = damage;
    envHurt(damage, EnvCause::fell);
    impact = std::min(1.0, damage / kBody.impactFullDamage);
  }
}

void Player::clearEnvironment() {
  inWater = false;
  submerged = false;
  drownT = 0;
  burning = 0;
  hazardDps = 0;
}

void Player::applyEnvironment(double dt, const World& world) {
  const glm::dvec3& p = body.pos;
  const BlockId feet = world.blockAt(p.x, p.y + kBody.feetProbe, p.z);
  const BlockId middle = world.blockAt(p.x, p.y + kBody.middleFrac * body.height, p.z);
  const glm::dvec3 e = eye();
  const BlockId eyeBlock = world.blockAt(e.x, e.y, e.z);
  inWater = isWaterBlock(middle) || isWaterBlock(feet);
  submerged = isWaterBlock(eyeBlock);
  hazardDps = std::max(contactDamage(feet), contactDamage(middle));

  if (hazardDps > 0 && spawnGrace <= 0) {
    // Contact with a hazard restarts the burn timer every tick and hurts at the hazard's rate; the
    // burn branch runs only on ticks that deal no hazard damage.
    burning = kHealth.hotBlockBurnSec;
    envHurt(dt * hazardDps, EnvCause::lava);  // every hot block is booked as lava
  } else if (burning > 0) {
    burning = std::max(0.0, burning - dt);
    const double k = hasArmorAttr(ArmorAttr::fire) ? kArmorAttrEffects.fireBurnMul : 1;
    envHurt(dt * kFire.burnDps * k, EnvCause::burned);
  }

  if (submerged) {
    drownT += dt;
    const double dps = drownDps(drownT);
    if (dps > 0 && spawnGrace <= 0) envHurt(dt * dps, EnvCause::drowned);
  } else {
    // Breath recovers gradually at drownRecoverRate instead of resetting, so a quick dive after
    // surfacing keeps part of the earlier time.
    drownT = std::max(0.0, drownT - kHealth.drownRecoverRate * dt);
  }
}

}  // namespace cf
