// Bot gunnery: where a bot of a grade aims at a body, how fast and how well its look follows,
// and when its trigger gate opens.
#pragma once

#include <glm/vec3.hpp>

#include "config/bots.hpp"

namespace cf {

// The height a bot aims at on a body: from the chest (at most 0.95 m above the feet) toward the
// eye by the grade's head bias, fading to the chest alone at 42 m.
double headBiasHeight(double headBias, double feetY, double eyeY, double distance);

struct BodyAim {
  glm::dvec3 point{0};  // where the bot wants its look to pass
  double error = 0;     // rad of wobble it steers with
  double cone = 0;      // rad: the body's half-size seen from the bot, at least 0.0035
  double distance = 0;  // m, at least 0.5
  bool ads = false;     // aim down the sights beyond 20 m
};

// The aim at an engaged body: its eye led by the grade's lead skill, lifted to the head-bias
// height, with the error of distance, sideways speed and a flinch.
BodyAim aimAtBody(const BotDifficulty& grade, const glm::dvec3& botEye, const glm::dvec3& targetEye,
                  double targetFeetY, const glm::dvec3& targetVel, bool flinching);

struct LookTurn {
  double yaw = 0;  // rad to add to the look this step
  double pitch = 0;
};

// The same aim at any point moving at v (a helicopter's centre) with no head bias; the cone is the
// angle `halfSize` fills at the distance.
BodyAim aimAtPoint(const BotDifficulty& grade, const glm::dvec3& botEye, const glm::dvec3& point,
                   const glm::dvec3& pointVel, bool flinching, double halfSize);

// One step of the slew model from (yaw, pitch) toward `point`, with a wobble of size `error`
// that moves with the bot's age and id; each step closes min(1, slew · dt) of the remaining
// angle. Without error (direct aiming at a block) there is no wobble.
LookTurn steerLook(double yaw, double pitch, const glm::dvec3& eye, const glm::dvec3& point, double slew,
                   double error, double age, int id, double dt);

// The angle between the look (yaw, pitch) and the direction from the eye to `point`.
double angleToPoint(double yaw, double pitch, const glm::dvec3& eye, const glm::dvec3& point);

// The trigger gate: open when settled and the look is within the gate around the aim point,
// which widens with patience.
bool triggerGateOpen(const BotDifficulty& grade, bool settled, double offAngle, double cone, double distance,
                     double patience);

}  // namespace cf
