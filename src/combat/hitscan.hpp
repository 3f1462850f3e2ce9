// The hitscan resolver: one trigger pull's pellets traced through the world, attack helicopters
// and bodies, as a pure function of the shot, the world and what stands in it.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "combat/hit.hpp"
#include "config/block_id.hpp"
#include "config/weapons.hpp"
#include "world/cell_coord.hpp"
#include "world/world.hpp"

namespace cf {

// Draws in [0, 1) for the cone jitter.
using RandomSource = std::function<double()>;

struct HitscanShot {
  glm::dvec3 origin{0};  // the shooter's eye
  glm::dvec3 dir{0};     // unit aim direction
  double spread = 0;     // radians
  WeaponRow row{};       // the shooter's row (damage per pellet, pellets, falloff, headshot factor)
};

// A body a shot may strike: its box is x and z ± the hit half-width about `centre`, y from the
// feet up by `height`. The caller lists living, non-spectating bodies other than the shooter.
struct ShotTarget {
  int id = 0;
  glm::dvec3 feet{0};
  double height = 0;
  glm::dvec3 centre{0};
  bool helmet = false;
};

struct HelicopterSphere {
  int id = 0;
  glm::dvec3 centre{0};
  double radius = 0;
};

struct HardHit {
  int helicopter = 0;
  int damage = 0;
  glm::dvec3 point{0};  // where the pellet entered the sphere
};

struct ImpactBlock {
  CellPos cell;
  BlockId block = AIR;
};

struct HitscanResult {
  std::vector<Hit> hits;  // one per pellet that struck a body
  // Where the first pellet stopped on a helicopter or the world (none when it struck a body or
  // flew its full range).
  std::optional<glm::dvec3> impactPoint;
  glm::dvec3 impactNormal{0};
  std::optional<ImpactBlock> impactBlock;  // the block the first pellet struck
  glm::dvec3 tracerEnd{0};                 // where the first pellet's tracer is drawn to
  std::vector<HardHit> hardHits;           // one per pellet that struck a helicopter
};

// A pellet's direction inside the cone of `spread` about the unit `dir`: dir + a·u + b·v,
// normalised, with a and b each (rand + rand − 1)·spread. No draws and `dir` itself when spread
// is not positive.
glm::dvec3 coneJitter(const glm::dvec3& dir, double spread, const RandomSource& random);

// Every pellet of the row: its world distance (up to the hitscan range), the nearest helicopter
// sphere it enters before that, then the nearest body box before both. A helicopter not farther
// than the body takes the pellet. The first pellet sets the impact and tracer.
HitscanResult resolveHitscan(const HitscanShot& shot, const World& world, std::span<const ShotTarget> targets,
                             std::span<const HelicopterSphere> helicopters, const RandomSource& random);

// The laser's row as a shot: its damage per shot is the laser's damage per second over the time
// between its shots.
WeaponRow laserShotRow(const WeaponRow& laser);

}  // namespace cf
