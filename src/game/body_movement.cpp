// Player::update: one fixed step of a simulated body: look and aim, stance, walking, sliding,
// jumping, swimming, the physics step, bounces, then falls and the environment.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "config/loot.hpp"
#include "config/movement.hpp"
#include "game/input/response_curves.hpp"
#include "game/player.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

double held(const InputSource& input, ActionName a) { return input.down(a) ? 1 : 0; }

LookDelta finiteLook(LookDelta d) {
  if (!std::isfinite(d.dx) || !std::isfinite(d.dy)) return {};
  return d;
}

void turn(Player& p, LookDelta d) {
  p.yaw -= d.dx;
  p.pitch = std::clamp(p.pitch - d.dy, -kBody.pitchLimit, kBody.pitchLimit);
}

// The horizontal direction of fwd (forward − back) and strafe (right − left) for a yaw.
glm::dvec2 wishFor(double yaw, double fwd, double strafe) {
  const double s = std::sin(yaw);
  const double c = std::cos(yaw);
  return {-s * fwd + c * strafe, -c * fwd - s * strafe};
}

}  // namespace

void Player::easeAds(double dt) {
  const double rate = kBody.adsRate * (hasGear(GearPiece::gauntlets) ? kWornGear.gauntletAdsBlendMul : 1);
  adsBlend += ((ads ? 1.0 : 0.0) - adsBlend) * std::min(1.0, dt * rate);
}

void Player::endSlide() {
  if (sliding) slideCooldown = kMovement.slideCooldown;
  sliding = false;
  slideTimer = 0;
}

BodyEvents Player::stepRiding(double dt, InputSource& input) {
  turn(*this, finiteLook(input.consumeLook()));
  const double fwd = held(input, ActionName::forward);
  const double back = held(input, ActionName::back);
  const double strafe = held(input, ActionName::right) - held(input, ActionName::left);
  const double s = std::sin(yaw);
  const double c = std::cos(yaw);
  rideInput = RideInput{fwd > 0, back > 0, s * (back - fwd) + c * strafe, c * (back - fwd) - s * strafe};
  body.vel = glm::dvec3(0);
  ads = adsToggle || triggerAds || input.down(ActionName::ads);
  easeAds(dt);
  return {};
}

BodyEvents Player::stepSpectator(double dt, InputSource& input) {
  turn(*this, finiteLook(input.consumeLook()));
  const glm::dvec2 flat = wishFor(yaw, held(input, ActionName::forward) - held(input, ActionName::back),
                                  held(input, ActionName::right) - held(input, ActionName::left));
  glm::dvec3 dir(flat.x, held(input, ActionName::jump) - held(input, ActionName::crouch), flat.y);
  if (glm::length(dir) > 0) dir = glm::normalize(dir);
  const double speed = kSpectator.speed * (input.down(ActionName::sprint) ? kSpectator.sprintMul : 1);
  glm::dvec3& p = body.pos;
  p += dir * speed * dt;
  const double lo = kSpectator.inset;
  const double hi = kSpectator.limit - kSpectator.inset;
  p = {std::clamp(p.x, lo, hi), std::clamp(p.y, kSpectator.minY, kSpectator.maxY), std::clamp(p.z, lo, hi)};
  body.vel = glm::dvec3(0);
  body.onGround = false;
  restartFall();
  return {};
}

BodyEvents Player::update(double dt, InputSource& input, const World& world, const AimSettings& aim,
                          const BlockTable& shapes) {
  BodyEvents ev;
  if (!std::isfinite(dt) || dt <= 0) return ev;
  tickTimers(dt);
  if (!alive) {
    deathT += dt;
    clearEnvironment();
    return ev;
  }
  if (riding) return stepRiding(dt, input);
  rideInput.reset();
  if (spectator) return stepSpectator(dt, input);

  const bool frozen = spawnHold > 0;
  // Look works while frozen, so a held player can still turn to see the map.
  turn(*this, mouseLook(finiteLook(input.consumeLook()), adsBlend, aim));

  if (!frozen && ((aim.adsToggle && input.pressed(ActionName::ads)) || input.pressed(ActionName::aimToggle))) {
    adsToggle = !adsToggle;
    ev.aimToggled = true;
  }
  ads = adsToggle || triggerAds || (!aim.adsToggle && input.down(ActionName::ads));
  easeAds(dt);

  const double fwd = frozen ? 0 : held(input, ActionName::forward) - held(input, ActionName::back);
  const double strafe = frozen ? 0 : held(input, ActionName::right) - held(input, ActionName::left);
  glm::dvec2 wish = wishFor(yaw, fwd, strafe);
  const bool hasWish = glm::length(wish) > 0;
  if (hasWish) wish = glm::normalize(wish);

  glm::dvec3& vel = body.vel;
  if (!std::isfinite(vel.x) || !std::isfinite(vel.y) || !std::isfinite(vel.z)) vel = glm::dvec3(0);
  const bool crouch = !frozen && input.down(ActionName::crouch);
  if (crouch && !crouching && !sliding && body.onGround && slideCooldown <= 0 &&
      std::hypot(vel.x, vel.z) > kBody.slideMinSpeed) {
    sliding = true;
    slideTimer = kMovement.slideDuration;
    vel.x += -std::sin(yaw) * kMovement.slideBoost;
    vel.z += -std::cos(yaw) * kMovement.slideBoost;
    ev.slideStarted = true;
  }
  if (sliding) {
    slideTimer -= dt;
    if (slideTimer <= 0 || (!crouch && body.onGround)) endSlide();
  }
  crouching = crouch && body.onGround && !sliding;
  sprinting = !frozen && input.down(ActionName::sprint) && fwd > 0 && !ads && !crouching && !sliding;

  const double targetHeight = sliding ? kBody.slideHeight : crouching ? kBody.crouchHeight : kBody.standHeight;
  if (targetHeight < body.height) {
    body.height = targetHeight;
  } else if (targetHeight > body.height &&
             headroomClear(world, body.pos.x, body.pos.y, body.pos.z, targetHeight, shapes)) {
    body.height = std::min(targetHeight, body.height + kBody.growRate * dt);
  }

  const double accel = body.onGround ? kMovement.accel : kMovement.airAccel;
  glm::dvec2 v(vel.x, vel.z);
  if (sliding) {
    v *= 1 - std::min(1.0, kBody.slideFriction * dt);
    if (hasWish) v += wish * accel * dt * kBody.slideSteer;
  } else if (hasWish) {
    const glm::dvec2 delta = wish * baseMoveSpeed() - v;
    const double len = glm::length(delta);
    const double reach = accel * dt;
    v += len <= reach ? delta : delta * (reach / len);
  } else if (body.onGround) {
    v *= 1 - std::min(1.0, kMovement.friction * dt);
  }

  coyoteTimer = body.onGround ? kMovement.coyoteTime : std::max(0.0, coyoteTimer - dt);
  if (!frozen && input.pressed(ActionName::jump) && (inWater || body.onGround || coyoteTimer > 0)) {
    vel.y = inWater ? kBody.swimJumpVel : kMovement.jumpVel;
    body.onGround = false;
    coyoteTimer = 0;
    endSlide();
    ev.jumped = true;
  }

  if (inWater) {
    v *= 1 - std::min(1.0, kBody.waterDrag * dt);
    sliding = false;
  }
  vel.x = v.x;
  vel.z = v.y;

  const double gravityMul = inWater ? kBody.waterGravityMul : 1;
  const double fallCap = inWater ? kBody.waterFallCap : kBody.fallCap;
  const bool wasAirborne = !body.onGround;
  // The downward speed this step will land with, should it land.
  if (wasAirborne) landSpeed = std::max(0.0, -std::max(vel.y - kBody.gravity * gravityMul * dt, -fallCap));
  const PhysicsResult step = stepBody(body, world, dt, gravityMul, fallCap, shapes);
  ev.landed = step.landed;
  ev.hitWall = step.hitWall;
  ev.hitHead = step.hitHead;
  ev.unstuck = step.unstuck;
  if (body.onGround && glm::length(body.pos - lastGround) > kBody.lastGroundStep) lastGround = body.pos;

  if (wasAirborne && body.onGround && !inWater) {
    const double bounce = bounceSpeed(world.blockAt(body.pos.x, body.pos.y - kBody.bounceProbe, body.pos.z));
    if (bounce > 0) {
      vel.y = bounce;
      body.onGround = false;
      bounceFx = kBody.bounceFxSec;
      ev.bounced = true;
      // A bounce breaks the fall: the next landing is measured from here.
      restartFall();
    }
  }

  if (step.landed && wasAirborne) {
    if (landSpeed > kBody.landSlideMinSpeed && crouch && slideCooldown <= 0) {
      sliding = true;
      slideTimer = kMovement.slideDuration * kBody.landSlideTimeMul;
      ev.slideStarted = true;
    }
    landSpeed = 0;
  }

  const double healthBefore = health;
  trackFall(ev);
  applyEnvironment(dt, world);
  animPhase += std::hypot(vel.x, vel.z) * dt * kBody.animRate;
  impact = std::max(0.0, impact - kBody.impactDecay * dt);
  ev.envDamage = std::max(0.0, healthBefore - health);
  if (!alive) {
    ev.died = true;
    ev.cause = envDeath;
  }
  return ev;
}

}  // namespace cf
