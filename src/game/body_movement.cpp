// Player::update: one fixed step of a simulated body, as named phases run in order: look and aim,
// stance, box height, acceleration, jump, swimming, collision, landing, environment, animation.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "config/loot.hpp"
#include "config/movement.hpp"
#include "core/det_math.hpp"
#include "game/input/response_curves.hpp"
#include "game/player.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

double held(const InputSource& input, ActionName a) { return input.down(a) ? 1 : 0; }

bool finiteVec(const glm::dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

LookDelta finiteLook(LookDelta d) {
  if (!std::isfinite(d.dx) || !std::isfinite(d.dy)) return {};
  return d;
}

void turn(Player& p, LookDelta d) {
  p.yaw -= d.dx;
  p.pitch = std::clamp(p.pitch - d.dy, -kBody.pitchLimit, kBody.pitchLimit);
}

// The horizontal direction of fwd (forward − back) and strafe (right − left) for a yaw. The step
// uses the project's own trigonometry, so the page and the tool move a body to the same bits.
glm::dvec2 wishFor(double yaw, double fwd, double strafe) {
  const double s = detSin(yaw);
  const double c = detCos(yaw);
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
  const double s = detSin(yaw);
  const double c = detCos(yaw);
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

// The movement keys of one step, read once after the look has turned the body.
struct Player::MoveWish {
  double fwd = 0;     // forward − back
  glm::dvec2 dir{0};  // unit horizontal direction, or zero
  bool any = false;   // dir is not zero
  bool crouch = false;
  bool sprint = false;
  bool jump = false;  // pressed this step
};

BodyEvents Player::update(double dt, InputSource& input, const World& world, const AimSettings& aim,
                          const BlockTable& shapes) {
  BodyEvents ev;
  if (!std::isfinite(dt) || dt <= 0) return ev;
  tickTimers(dt);
  if (!alive) return stepDead(dt);
  if (riding) return stepRiding(dt, input);
  rideInput.reset();
  if (spectator) return stepSpectator(dt, input);

  const bool frozen = spawnHold > 0;
  turnToLook(input, aim);
  aimSights(dt, input, aim, frozen, ev);
  const MoveWish wish = readWish(input, frozen);
  if (!finiteVec(body.vel)) body.vel = glm::dvec3(0);
  updateStance(dt, wish, ev);
  fitBox(dt, world, shapes);
  accelerate(dt, wish);
  jump(dt, wish, ev);
  swim(dt);
  const bool wasAirborne = collide(dt, world, shapes, ev);
  land(world, wasAirborne, wish.crouch, ev);
  sufferEnvironment(dt, world, ev);
  animate(dt);
  return ev;
}

BodyEvents Player::stepDead(double dt) {
  deathT += dt;
  clearEnvironment();
  return {};
}

void Player::turnToLook(InputSource& input, const AimSettings& aim) {
  // Look works while frozen, so a held player can still turn to see the map.
  turn(*this, mouseLook(finiteLook(input.consumeLook()), adsBlend, aim));
}

void Player::aimSights(double dt, const InputSource& input, const AimSettings& aim, bool frozen, BodyEvents& ev) {
  if (!frozen && ((aim.adsToggle && input.pressed(ActionName::ads)) || input.pressed(ActionName::aimToggle))) {
    adsToggle = !adsToggle;
    ev.aimToggled = true;
  }
  ads = adsToggle || triggerAds || (!aim.adsToggle && input.down(ActionName::ads));
  easeAds(dt);
}

Player::MoveWish Player::readWish(const InputSource& input, bool frozen) const {
  MoveWish w;
  w.fwd = frozen ? 0 : held(input, ActionName::forward) - held(input, ActionName::back);
  const double strafe = frozen ? 0 : held(input, ActionName::right) - held(input, ActionName::left);
  w.dir = wishFor(yaw, w.fwd, strafe);
  w.any = glm::length(w.dir) > 0;
  if (w.any) w.dir = glm::normalize(w.dir);
  w.crouch = !frozen && input.down(ActionName::crouch);
  w.sprint = !frozen && input.down(ActionName::sprint);
  w.jump = !frozen && input.pressed(ActionName::jump);
  return w;
}

// Slides start, run out or end; crouching and sprinting follow the keys and the ground.
void Player::updateStance(double dt, const MoveWish& wish, BodyEvents& ev) {
  glm::dvec3& vel = body.vel;
  if (wish.crouch && !crouching && !sliding && body.onGround && slideCooldown <= 0 &&
      detHypot(vel.x, vel.z) > kBody.slideMinSpeed) {
    sliding = true;
    slideTimer = kMovement.slideDuration;
    vel.x += -detSin(yaw) * kMovement.slideBoost;
    vel.z += -detCos(yaw) * kMovement.slideBoost;
    ev.slideStarted = true;
  }
  if (sliding) {
    slideTimer -= dt;
    if (slideTimer <= 0 || (!wish.crouch && body.onGround)) endSlide();
  }
  crouching = wish.crouch && body.onGround && !sliding;
  sprinting = wish.sprint && wish.fwd > 0 && !ads && !crouching && !sliding;
}

// The box shrinks to the stance at once and grows back only where there is headroom.
void Player::fitBox(double dt, const World& world, const BlockTable& shapes) {
  const double targetHeight = sliding ? kBody.slideHeight : crouching ? kBody.crouchHeight : kBody.standHeight;
  if (targetHeight < body.height) {
    body.height = targetHeight;
  } else if (targetHeight > body.height &&
             headroomClear(world, body.pos.x, body.pos.y, body.pos.z, targetHeight, shapes)) {
    body.height = std::min(targetHeight, body.height + kBody.growRate * dt);
  }
}

// Horizontal velocity: a slide coasts and steers a little, a wish accelerates toward the move
// speed, and standing still on the ground brakes.
void Player::accelerate(double dt, const MoveWish& wish) {
  const double accel = body.onGround ? kMovement.accel : kMovement.airAccel;
  glm::dvec2 v(body.vel.x, body.vel.z);
  if (sliding) {
    v *= 1 - std::min(1.0, kBody.slideFriction * dt);
    if (wish.any) v += wish.dir * accel * dt * kBody.slideSteer;
  } else if (wish.any) {
    const glm::dvec2 delta = wish.dir * baseMoveSpeed() - v;
    const double len = glm::length(delta);
    const double reach = accel * dt;
    v += len <= reach ? delta : delta * (reach / len);
  } else if (body.onGround) {
    v *= 1 - std::min(1.0, kMovement.friction * dt);
  }
  body.vel.x = v.x;
  body.vel.z = v.y;
}

// A jump from the ground, from water, or just after walking off an edge.
void Player::jump(double dt, const MoveWish& wish, BodyEvents& ev) {
  coyoteTimer = body.onGround ? kMovement.coyoteTime : std::max(0.0, coyoteTimer - dt);
  if (!wish.jump || !(inWater || body.onGround || coyoteTimer > 0)) return;
  body.vel.y = inWater ? kBody.swimJumpVel : kMovement.jumpVel;
  body.onGround = false;
  coyoteTimer = 0;
  endSlide();
  ev.jumped = true;
}

// Water drags the horizontal speed and ends a slide.
void Player::swim(double dt) {
  if (!inWater) return;
  const double keep = 1 - std::min(1.0, kBody.waterDrag * dt);
  body.vel.x *= keep;
  body.vel.z *= keep;
  sliding = false;
}

// Gravity and the world: true when the body was airborne before the step.
bool Player::collide(double dt, const World& world, const BlockTable& shapes, BodyEvents& ev) {
  const double gravityMul = inWater ? kBody.waterGravityMul : 1;
  const double fallCap = inWater ? kBody.waterFallCap : kBody.fallCap;
  const bool wasAirborne = !body.onGround;
  // The downward speed this step will land with, should it land.
  if (wasAirborne)
    landSpeed = std::max(0.0, -std::max(body.vel.y - kBody.gravity * gravityMul * dt, -fallCap));
  const PhysicsResult step = stepBody(body, world, dt, gravityMul, fallCap, shapes);
  ev.landed = step.landed;
  ev.hitWall = step.hitWall;
  ev.hitHead = step.hitHead;
  ev.unstuck = step.unstuck;
  if (body.onGround && glm::length(body.pos - lastGround) > kBody.lastGroundStep) lastGround = body.pos;
  return wasAirborne;
}

// Touch-down: a bounce block throws the body up again, and a hard crouched landing slides.
void Player::land(const World& world, bool wasAirborne, bool crouch, BodyEvents& ev) {
  if (wasAirborne && body.onGround && !inWater) {
    const double bounce = bounceSpeed(world.blockAt(body.pos.x, body.pos.y - kBody.bounceProbe, body.pos.z));
    if (bounce > 0) {
      body.vel.y = bounce;
      body.onGround = false;
      bounceFx = kBody.bounceFxSec;
      ev.bounced = true;
      // A bounce breaks the fall: the next landing is measured from here.
      restartFall();
    }
  }
  if (ev.landed && wasAirborne) {
    if (landSpeed > kBody.landSlideMinSpeed && crouch && slideCooldown <= 0) {
      sliding = true;
      slideTimer = kMovement.slideDuration * kBody.landSlideTimeMul;
      ev.slideStarted = true;
    }
    landSpeed = 0;
  }
}

// Falls, water, hazards and burning, booked as the step's environmental damage.
void Player::sufferEnvironment(double dt, const World& world, BodyEvents& ev) {
  const double healthBefore = health;
  trackFall(ev);
  applyEnvironment(dt, world);
  ev.envDamage = std::max(0.0, healthBefore - health);
  if (!alive) {
    ev.died = true;
    ev.cause = envDeath;
  }
}

// The walk cycle advances with ground speed; a landing jolt fades.
void Player::animate(double dt) {
  animPhase += detHypot(body.vel.x, body.vel.z) * dt * kBody.animRate;
  impact = std::max(0.0, impact - kBody.impactDecay * dt);
}

}  // namespace cf
