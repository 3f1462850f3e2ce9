// BodyBrain: what drives a body the match simulates but no person plays (a bot, a mob). The
// match steps every brain before the bodies move, feeds its body the brain's input, and tells
// the brains what they would notice.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "game/input/input_source.hpp"

namespace cf {

class Match;
class World;

class BodyBrain {
 public:
  virtual ~BodyBrain() = default;
  // The id of the body it drives.
  virtual int bodyId() const = 0;
  // The input its body reads this step.
  virtual InputSource& input() = 0;
  // One fixed step of thinking, before the bodies move.
  virtual void think(Match& match, double dt) = 0;

  // A committed edit changed the cell.
  virtual void noteEdit(int x, int y, int z) = 0;
  // A body died from the environment or left the world, last standing at `where`.
  virtual void noteDeath(const World& world, const glm::dvec3& where) = 0;
  // Its body was hurt, by `attacker` when known, from `from`.
  virtual void onHurt(std::optional<int> attacker, const glm::dvec3& from) = 0;
  // A shot was fired by `shooter` at `origin`; rangeMul scales how far it carries.
  virtual void onGunfire(int shooter, const glm::dvec3& origin, double rangeMul) = 0;
};

}  // namespace cf
