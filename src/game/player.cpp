/*
 * Sets up and places a Player outside its per-step movement: construction at a spawn point, the
 * per-step countdowns, ticking a network puppet, the speed and eye queries, and the calls that
 * move a body (respawn, spectate, carry, set down, bot recovery). Each call that moves the body
 * first refuses a non-finite position. It then zeroes the velocity and calls restartFall, so a
 * moved body carries no motion from where it was. The constructor, respawnAt and startSpectating
 * also copy the new pose into renderPrev, so the next drawn frame starts from the new place.
 */
#include "game/player.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "core/det_math.hpp"
#include "core/js_number.hpp"
#include "core/rng.hpp"
#include "config/loot.hpp"
#include "config/modes.hpp"
#include "config/movement.hpp"
#include "config/streaks.hpp"

namespace cf {
namespace {

bool finiteVec(const glm::dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Clamps at zero, so a timer never goes negative: 0.05 s left with dt 0.1 gives 0, not −0.05.
void countDown(double& timer, double dt) { timer = std::max(0.0, timer - dt); }

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

Player::Player(int id_, std::string name_, bool isBot_, std::uint32_t color_, glm::dvec3 spawnPos,
               double maxHealth_)
    : id(id_), name(std::move(name_)), isBot(isBot_), color(color_) {
  // A constructor cannot refuse, so a non-finite spawn becomes the origin. A max health that is
  // not positive and finite leaves the default kMatch.maxHealth in place.
  if (!finiteVec(spawnPos)) spawnPos = glm::dvec3(0);
  if (std::isfinite(maxHealth_) && maxHealth_ > 0) maxHealth = maxHealth_;
  health = maxHealth;
  body.pos = spawnPos;
  body.height = kBody.standHeight;
  lastGround = spawnPos;
  spawnGrace = kBody.spawnGrace;
  // These run after body.pos is set, so both read the spawn position.
  restartFall();
  snapshotRenderPose();
}

void Player::tickTimers(double dt) {
  // Guarding here keeps a bad dt from moving any timer or regeneration.
  if (!std::isfinite(dt) || dt <= 0) return;
  countDown(hurtFlash, dt);
  countDown(stimT, dt);
  countDown(spawnGrace, dt);
  countDown(spawnHold, dt);
  countDown(slideCooldown, dt);
  countDown(bounceFx, dt);
  tickRegen(dt);
}

void Player::tickPuppet(double dt) {
  if (!std::isfinite(dt) || dt <= 0) return;
  tickTimers(dt);
  // The death clock runs only while dead; respawnAt sets it back to 0.
  if (!alive) deathT += dt;
  // The walk cycle advances with horizontal speed only: at 4 m/s and dt 0.05, animPhase grows by
  // 0.2 × animRate.
  if (finiteVec(body.vel)) animPhase += detHypot(body.vel.x, body.vel.z) * dt * kBody.animRate;
}

double Player::currentMoveSpeed() const {
  double s = crouching ? kMovement.crouchSpeed : sprinting ? kMovement.sprintSpeed : kMovement.walkSpeed;
  // Legs gear uses the sprint factor when sprinting, nothing when crouched and the walk factor
  // otherwise. Every factor below multiplies the one before.
  if (hasGear(GearPiece::legs)) s *= sprinting ? kWornGear.legsSprintMul : crouching ? 1 : kWornGear.legsWalkMul;
  if (juggernaut) s *= kRewards.juggernautSpeedMul;
  s *= armorSpeedMul;
  if (stimT > 0) s *= kLootAmounts.stimSpeedMul;
  // adsBlend eases the speed from hip to sights: with adsSpeedMul 0.6, a blend of 0.5 gives 1 +
  // (0.6 − 1) × 0.5 = 0.8.
  return s * lerp(1, kMovement.adsSpeedMul, adsBlend);
}

double Player::baseMoveSpeed() const {
  // Carrying a flag and a mob's own speedMul apply on top of the stance speed.
  return currentMoveSpeed() * (carryingFlag ? kCtf.carrierSpeedMul : 1) * speedMul;
}

double Player::eyeHeight() const {
  const double stance =
      sliding ? kBody.slideEyeHeight : crouching ? kMovement.crouchEyeHeight : kMovement.eyeHeight;
  // A body still growing back from a crouch (or held low by a ceiling) looks from inside its box.
  return std::min(stance, eyeCeiling());
}

void Player::holdSpawn(double seconds) {
  if (!std::isfinite(seconds)) return;
  // Taking the max means a shorter request never cuts a hold or grace already running.
  spawnHold = std::max(spawnHold, seconds);
  spawnGrace = std::max(spawnGrace, seconds);
}

bool Player::respawnAt(glm::dvec3 pos, double newHealth) {
  if (!finiteVec(pos) || !std::isfinite(newHealth) || newHealth <= 0) return false;
  // A whole new Body: zero velocity, not grounded, standing height.
  body = Body{pos, glm::dvec3(0), false, kBody.standHeight};
  regen = {};
  hurtFrame = false;
  hurtFlash = 0;
  spawnGrace = kBody.spawnGrace;
  maxHealth = newHealth;
  health = newHealth;
  // Crate gear is cleared, but armorPlates from crafted armour stays. Armour refills to the
  // smaller of those plates and maxArmor().
  gear = 0;  // crate gear is lost with a life
  armor = std::min(maxArmor(), armorPlates);
  alive = true;
  deathT = 0;
  sprinting = crouching = sliding = false;
  slideTimer = slideCooldown = coyoteTimer = landSpeed = 0;
  ads = adsToggle = false;
  adsBlend = 0;
  lastDamageDir.reset();
  clearEnvironment();
  envDeath = EnvCause::none;
  restartFall();
  lastFall = impact = bounceFx = 0;
  carryingFlag = false;
  juggernaut = false;
  riding.reset();
  rideInput.reset();
  lastGround = pos;
  // A fresh life is drawn where it starts, not swept across the map from where it died.
  snapshotRenderPose();
  return true;
}

void Player::withdraw() {
  // Only the life ends: deathT, stats and the last hit are left as they were.
  alive = false;
  health = 0;
}

void Player::recoverAi(const World& world, Rng& rng) {
  // The search is centred on the cell of the last standing position.
  const double gx = std::floor(lastGround.x);
  const double gz = std::floor(lastGround.z);
  // Step limits are tried in their listed order. Within each limit, try 0 is the last column
  // itself and later tries jitter by up to half a spread that grows with i.
  for (double limit : kRecovery.stepLimits) {
    for (int i = 0; i < kRecovery.triesPerLimit; ++i) {
      double x = gx;
      double z = gz;
      if (i > 0) {
        const double spread = kRecovery.spreadBase + kRecovery.spreadPerTry * i;
        x += jsRound((rng.next() - 0.5) * spread);
        z += jsRound((rng.next() - 0.5) * spread);
      }
      if (!world.safeStand(x + 0.5, z + 0.5, limit)) continue;
      // Placed at the column centre, one cell above its surface.
      const glm::dvec3 pos(x + 0.5, world.surfaceY(x + 0.5, z + 0.5) + 1, z + 0.5);
      carryTo(pos);
      lastGround = pos;
      spawnGrace = kRecovery.graceSec;
      return;
    }
  }
  // No column passed, so the bot is lifted fallbackLift above the surface at its last ground
  // without a safety check. lastGround is not updated on this path.
  const glm::dvec3 col = finiteVec(lastGround) ? lastGround : glm::dvec3(0);
  carryTo({col.x, world.surfaceY(col.x, col.z) + kRecovery.fallbackLift, col.z});
  spawnGrace = kRecovery.graceSec;
}

bool Player::startSpectating(glm::dvec3 pos, double newYaw, double newPitch) {
  if (!finiteVec(pos) || !std::isfinite(newYaw) || !std::isfinite(newPitch)) return false;
  spectator = true;
  // A spectator counts as alive at full health but is kept out of actions by canAct().
  alive = true;
  health = maxHealth;
  body = Body{pos, glm::dvec3(0), false, kBody.standHeight};
  yaw = newYaw;
  // Pitch is clamped here because the caller's value may exceed the look limits.
  pitch = std::clamp(newPitch, -kBody.pitchLimit, kBody.pitchLimit);
  sprinting = crouching = sliding = false;
  clearEnvironment();
  restartFall();
  riding.reset();
  rideInput.reset();
  snapshotRenderPose();
  return true;
}

bool Player::stopSpectating(glm::dvec3 pos, double newHealth) {
  if (!finiteVec(pos) || !std::isfinite(newHealth) || newHealth <= 0) return false;
  spectator = false;
  // The checks above match respawnAt's own, so the spectator flag is only cleared when the respawn
  // will be accepted.
  return respawnAt(pos, newHealth);
}

bool Player::carryTo(glm::dvec3 pos) {
  if (!finiteVec(pos)) return false;
  body.pos = pos;
  body.vel = glm::dvec3(0);
  // Unlike setDown, the carried body is left airborne and lastGround keeps its old value.
  body.onGround = false;
  restartFall();
  return true;
}

bool Player::setDown(glm::dvec3 pos) {
  if (!finiteVec(pos)) return false;
  body.pos = pos;
  body.vel = glm::dvec3(0);
  body.onGround = true;
  lastGround = pos;
  restartFall();
  return true;
}

void Player::snapshotRenderPose() { renderPrev = {body.pos, yaw, pitch, animPhase, deathT}; }

RenderPose Player::renderPose(double alpha) const {
  // A non-finite alpha draws the current pose; values outside 0..1 are clamped.
  const double t = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
  return {renderPrev.pos + (body.pos - renderPrev.pos) * t, lerp(renderPrev.yaw, yaw, t),
          lerp(renderPrev.pitch, pitch, t), lerp(renderPrev.animPhase, animPhase, t),
          lerp(renderPrev.deathT, deathT, t)};
}

int Player::stanceBits() const {
  return (body.onGround ? 1 : 0) | (crouching ? 2 : 0) | (sliding ? 4 : 0) | (sprinting ? 8 : 0);
}

// Masking with kGearMaskAll keeps only the four piece bits: a mask of 31 gives 15.
void Player::setGearMask(int mask) { gear = static_cast<std::uint8_t>(mask & kGearMaskAll); }

}  // namespace cf
