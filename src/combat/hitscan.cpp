#include "combat/hitscan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/hit_rules.hpp"
#include "config/specials.hpp"

namespace cf {
namespace {

constexpr double kNone = std::numeric_limits<double>::infinity();

double dot(const glm::dvec3& a, const glm::dvec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

glm::dvec3 cross(const glm::dvec3& a, const glm::dvec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v at length 1; a zero vector stays as it is.
glm::dvec3 unit(const glm::dvec3& v) {
  const double len = std::sqrt(dot(v, v));
  return len > 0 ? v * (1 / len) : v;
}

// Distance along the ray to where it enters the sphere (0 from inside), or kNone.
double sphereEntry(const glm::dvec3& o, const glm::dvec3& b, const HelicopterSphere& s) {
  const glm::dvec3 oc = s.centre - o;
  const double r2 = s.radius * s.radius;
  const double c2 = dot(oc, oc);
  if (c2 <= r2) return 0;
  const double along = dot(oc, b);
  if (along < 0) return kNone;
  const double miss2 = c2 - along * along;
  if (miss2 > r2) return kNone;
  return along - std::sqrt(r2 - miss2);
}

// Distance along the ray to where it enters the body's box (0 from inside), or kNone: the slab
// method, one axis at a time.
double boxEntry(const glm::dvec3& o, const glm::dvec3& b, const ShotTarget& t) {
  const double half = kHitRules.bodyHalfWidth;
  const glm::dvec3 lo(t.centre.x - half, t.feet.y, t.centre.z - half);
  const glm::dvec3 hi(t.centre.x + half, t.feet.y + t.height, t.centre.z + half);
  double tNear = -kNone;
  double tFar = kNone;
  for (int i = 0; i < 3; ++i) {
    if (b[i] == 0) {
      // Parallel to this slab: inside it or never.
      if (o[i] < lo[i] || o[i] > hi[i]) return kNone;
      continue;
    }
    const double inv = 1 / b[i];
    double t0 = (lo[i] - o[i]) * inv;
    double t1 = (hi[i] - o[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
  }
  if (tNear > tFar || tFar < 0) return kNone;
  return std::max(tNear, 0.0);
}

}  // namespace

glm::dvec3 coneJitter(const glm::dvec3& dir, double spread, const RandomSource& random) {
  if (!(spread > 0)) return dir;
  const glm::dvec3 up = std::abs(dir.y) > 0.95 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
  const glm::dvec3 u = unit(cross(dir, up));
  const glm::dvec3 v = unit(cross(u, dir));
  // Two draws each: a triangular spread, densest at the aim.
  double a = random();
  a = (a + random() - 1) * spread;
  double b = random();
  b = (b + random() - 1) * spread;
  return unit(dir + a * u + b * v);
}

namespace {

// Where a pellet's limb is read: its height where it enters the box (head, legs), and its
// sideways offset where it passes closest to the body's upright axis. Read at the entry alone,
// every level shot would enter a side face 0.32 m out, past the 0.26 m core, and no shot could
// strike the torso.
glm::dvec3 zonePoint(const glm::dvec3& o, const glm::dvec3& b, double entry, const ShotTarget& body) {
  const glm::dvec3 point = o + b * entry;
  const double flat = b.x * b.x + b.z * b.z;
  if (!(flat > 1e-12)) return point;
  const double t = std::max(entry, ((body.centre.x - o.x) * b.x + (body.centre.z - o.z) * b.z) / flat);
  return {o.x + b.x * t, point.y, o.z + b.z * t};
}

}  // namespace

HitscanResult resolveHitscan(const HitscanShot& shot, const World& world, std::span<const ShotTarget> targets,
                             std::span<const HelicopterSphere> helicopters, const RandomSource& random) {
  HitscanResult out;
  out.tracerEnd = shot.origin;
  const glm::dvec3& o = shot.origin;
  for (int m = 0; m < shot.row.pellets; ++m) {
    const bool first = m == 0;
    const glm::dvec3 b = coneJitter(shot.dir, shot.spread, random);
    const std::optional<RaycastHit> wall = world.raycast(o, b, kHitRules.hitscanRange);
    const double worldDist = wall ? wall->dist : kHitRules.hitscanRange;

    const HelicopterSphere* heli = nullptr;
    double heliDist = kNone;
    for (const HelicopterSphere& s : helicopters) {
      const double k = sphereEntry(o, b, s);
      if (k <= worldDist && k < heliDist) {
        heli = &s;
        heliDist = k;
      }
    }

    const double range = std::min(worldDist, heliDist);
    const ShotTarget* body = nullptr;
    double bodyDist = kNone;
    for (const ShotTarget& t : targets) {
      const double e = boxEntry(o, b, t);
      if (e <= range && e < bodyDist) {
        body = &t;
        bodyDist = e;
      }
    }

    if (heli && (!body || heliDist <= bodyDist)) {
      const glm::dvec3 point = o + b * heliDist;
      out.hardHits.push_back({.helicopter = heli->id,
                              .damage = std::max(1, roundDamage(falloffDamage(shot.row, heliDist))),
                              .point = point});
      if (first) {
        out.impactPoint = point;
        out.impactNormal = -b;
        out.tracerEnd = point;
      }
    } else if (body) {
      const glm::dvec3 point = o + b * bodyDist;
      const HitZone zone = hitZone(zonePoint(o, b, bodyDist, *body), body->feet.y, body->height, body->centre);
      out.hits.push_back({.target = body->id,
                          .damage = pelletDamage(shot.row, bodyDist, zone, body->helmet),
                          .headshot = zone == HitZone::head,
                          .zone = zone,
                          .point = point,
                          .dir = b});
      if (first) out.tracerEnd = point;
    } else if (first) {
      if (wall) {
        out.impactPoint = glm::dvec3(wall->px, wall->py, wall->pz);
        out.impactNormal = glm::dvec3(wall->nx, wall->ny, wall->nz);
        out.impactBlock = ImpactBlock{.cell = {wall->x, wall->y, wall->z}, .block = wall->block};
        out.tracerEnd = *out.impactPoint;
      } else {
        out.tracerEnd = o + b * kHitRules.hitscanRange;
      }
    }
  }
  return out;
}

WeaponRow laserShotRow(const WeaponRow& laser) {
  WeaponRow row = laser;
  row.damage = kSpecial.laserDps * laser.fireDelay;
  return row;
}

}  // namespace cf
