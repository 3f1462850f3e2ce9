/*
 * Tests an axis-aligned body box against solid voxels and advances a body through one physics
 * step. Each query turns the box into a Region, and visitSolidBoxes walks the grid cells under it.
 * It hands each solid cell or sub-box the region touches to a callback that either stops at the
 * first hit or gathers a nearest face or highest top. stepBody runs a fixed order: unstick,
 * gravity, the x move, the z move, the vertical move, a ground probe, then a second unstick only
 * if the body is still stuck. The horizontal moves read onGround for stepping up before the
 * vertical phase rewrites it.
 */
#include "game/body_physics.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace cf {
namespace {

struct Range {
  double lo;
  double hi;
};

// The space a test covers: a box touches it when lo < box max and hi ≥ box min on every axis,
// which for whole cells is the cells floor(lo) … floor(hi).
struct Region {
  Range x;
  Range y;
  Range z;
};

Region boxRegion(double x, double y, double z, double h, double halfWidth, double yMargin) {
  return {{x - halfWidth, x + halfWidth}, {y + yMargin, y + h - yMargin}, {z - halfWidth, z + halfWidth}};
}

Region bodyRegion(double x, double y, double z, double h) {
  return boxRegion(x, y, z, h, kBody.halfWidth, kBody.margin);
}

bool finiteRegion(const Region& r) {
  return std::isfinite(r.x.lo) && std::isfinite(r.x.hi) && std::isfinite(r.y.lo) && std::isfinite(r.y.hi) &&
         std::isfinite(r.z.lo) && std::isfinite(r.z.hi);
}

// The cells a range covers, clipped to [0, size): false when none are inside.
bool cellSpan(Range r, int size, int& first, int& last) {
  // Both ends are floored: a range of -0.3 to 2.7 in a world 16 cells wide gives -1 to 2, which is
  // clipped to 0 to 2.
  const double lo = std::floor(r.lo);
  const double hi = std::floor(r.hi);
  if (hi < 0 || lo > size - 1 || lo > hi) return false;
  first = static_cast<int>(std::max(lo, 0.0));
  last = static_cast<int>(std::min(hi, static_cast<double>(size - 1)));
  return true;
}

bool touches(Range r, double min, double max) { return r.lo < max && r.hi >= min; }

// Calls visit(min, max) for every solid box the region touches, until visit returns true.
// Returns whether a visit stopped the walk.
template <class Visit>
bool visitSolidBoxes(const World& world, const BlockTable& shapes, const Region& r, Visit&& visit) {
  if (!finiteRegion(r)) return false;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
  if (!cellSpan(r.x, world.sx(), x0, x1) || !cellSpan(r.y, world.sy(), y0, y1) ||
      !cellSpan(r.z, world.sz(), z0, z1))
    return false;
  for (int cy = y0; cy <= y1; ++cy) {
    for (int cz = z0; cz <= z1; ++cz) {
      for (int cx = x0; cx <= x1; ++cx) {
        const BlockId id = world.getBlock(cx, cy, cz);
        // hasBlockRow is checked before shapes[id] is read, and non-solid blocks never collide.
        if (!hasBlockRow(id) || !shapes[id].solid) continue;
        const glm::dvec3 cell(cx, cy, cz);
        // A block without sub-boxes fills its cell, and the cell span already proves the region
        // touches that cell, so no axis test is needed.
        if (shapes[id].boxes.empty()) {
          if (visit(cell, cell + glm::dvec3(1))) return true;
          continue;
        }
        for (const BlockBox& b : shapes[id].boxes) {
          const glm::dvec3 lo = cell + glm::dvec3(b.x.min, b.y.min, b.z.min);
          const glm::dvec3 hi = cell + glm::dvec3(b.x.max, b.y.max, b.z.max);
          if (touches(r.x, lo.x, hi.x) && touches(r.y, lo.y, hi.y) && touches(r.z, lo.z, hi.z) && visit(lo, hi))
            return true;
        }
      }
    }
  }
  return false;
}

bool regionBlocked(const World& world, const BlockTable& shapes, const Region& r) {
  return visitSolidBoxes(world, shapes, r, [](const glm::dvec3&, const glm::dvec3&) { return true; });
}

bool finiteVec(const glm::dvec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool overlapsAt(const World& world, const BlockTable& shapes, const Body& b) {
  return boxOverlaps(world, b.pos.x, b.pos.y, b.pos.z, b.height, shapes);
}

// Moves the body along x (axis 0) or z (axis 2), stepping up or stopping at what it meets.
void moveHorizontal(Body& b, const World& world, const BlockTable& shapes, int axis, double d, PhysicsResult& out) {
  if (d == 0) return;
  b.pos[axis] += d;
  if (!overlapsAt(world, shapes, b)) return;
  // A grounded body climbs a ledge of up to stepUp when the lifted box is free at the new spot,
  // and it keeps its velocity.
  if (b.onGround &&
      !boxOverlaps(world, b.pos.x, b.pos.y + kBody.stepUp, b.pos.z, b.height, shapes)) {
    b.pos.y += kBody.stepUp;
    return;
  }
  // Flush against the nearest face met: its near side along the move.
  double face = d > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  visitSolidBoxes(world, shapes, bodyRegion(b.pos.x, b.pos.y, b.pos.z, b.height),
                  [&](const glm::dvec3& lo, const glm::dvec3& hi) {
                    face = d > 0 ? std::min(face, lo[axis]) : std::max(face, hi[axis]);
                    return false;
                  });
  if (std::isfinite(face))
    b.pos[axis] = d > 0 ? face - kBody.halfWidth - kBody.margin : face + kBody.halfWidth + kBody.margin;
  b.vel[axis] = 0;
  out.hitWall = true;
}

// The highest top among the solid boxes a region touches (−inf when none).
double highestTop(const World& world, const BlockTable& shapes, const Region& r) {
  double top = -std::numeric_limits<double>::infinity();
  visitSolidBoxes(world, shapes, r, [&](const glm::dvec3&, const glm::dvec3& hi) {
    top = std::max(top, hi.y);
    return false;
  });
  return top;
}

}  // namespace

bool boxOverlaps(const World& world, double x, double y, double z, double h, const BlockTable& shapes) {
  return regionBlocked(world, shapes, bodyRegion(x, y, z, h));
}

bool headroomClear(const World& world, double x, double y, double z, double h, const BlockTable& shapes) {
  return !regionBlocked(world, shapes, boxRegion(x, y, z, h, kBody.headroomHalfWidth, kBody.headroomMargin));
}

bool unstick(Body& b, const World& world, const BlockTable& shapes) {
  if (!finiteVec(b.pos) || !overlapsAt(world, shapes, b)) return false;
  const double baseY = std::floor(b.pos.y);
  // Whole-cell lifts come first, with the feet at floor(y) + 1, then + 2 and so on; upward speed
  // survives and downward speed is dropped.
  for (int k = 1; k <= kBody.unstickLifts; ++k) {
    if (boxOverlaps(world, b.pos.x, baseY + k, b.pos.z, b.height, shapes)) continue;
    b.pos.y = baseY + k;
    b.vel.y = std::max(0.0, b.vel.y);
    b.onGround = false;
    return true;
  }
  // Then come the centres of the four neighbour cells, +x, -x, +z, -z, from floor(y) upward; feet
  // at (3.7, 10.2, -1.4) try (4.5, 10, -1.5) first. A side move zeroes all velocity.
  static constexpr std::array<std::array<int, 2>, 4> kSides = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  const double cx = std::floor(b.pos.x);
  const double cz = std::floor(b.pos.z);
  for (const auto& side : kSides) {
    const double x = cx + side[0] + 0.5;
    const double z = cz + side[1] + 0.5;
    for (int k = 0; k < kBody.unstickSideHeights; ++k) {
      if (boxOverlaps(world, x, baseY + k, z, b.height, shapes)) continue;
      b.pos = {x, baseY + k, z};
      b.vel = glm::dvec3(0);
      b.onGround = false;
      return true;
    }
  }
  return false;
}

PhysicsResult stepBody(Body& b, const World& world, double dt, double gravityMul, double fallCap,
                       const BlockTable& shapes) {
  PhysicsResult out;
  if (!std::isfinite(dt) || dt <= 0 || !finiteVec(b.pos)) return out;
  if (!finiteVec(b.vel)) b.vel = glm::dvec3(0);
  if (!std::isfinite(b.height) || b.height <= 0) b.height = kBody.standHeight;

  const bool unstuckFirst = unstick(b, world, shapes);
  out.unstuck = unstuckFirst;

  b.vel.y = std::max(b.vel.y - kBody.gravity * gravityMul * dt, -fallCap);
  // d is fixed here, so a wall that zeroes one velocity component leaves the other axes'
  // displacement unchanged this step.
  const glm::dvec3 d = b.vel * dt;

  // Resolving x and z separately lets a body that is blocked on one axis slide along the other.
  moveHorizontal(b, world, shapes, 0, d.x, out);
  moveHorizontal(b, world, shapes, 2, d.z, out);

  // Taken after the horizontal moves, which need onGround for stepping up, and before the vertical
  // phase clears it.
  const bool wasGround = b.onGround;
  b.onGround = false;
  if (d.y != 0) {
    b.pos.y += d.y;
    const Region r = bodyRegion(b.pos.x, b.pos.y, b.pos.z, b.height);
    if (d.y < 0) {
      const double top = highestTop(world, shapes, r);
      if (std::isfinite(top)) {
        // A box's top is exclusive in touches, so feet placed exactly on it rest there without
        // overlapping.
        b.pos.y = top;
        b.onGround = true;
        out.landed = !wasGround;
        b.vel.y = 0;
      }
    } else {
      double bottom = std::numeric_limits<double>::infinity();
      visitSolidBoxes(world, shapes, r, [&](const glm::dvec3& lo, const glm::dvec3&) {
        bottom = std::min(bottom, lo.y);
        return false;
      });
      if (std::isfinite(bottom)) {
        b.pos.y = bottom - b.height - kBody.margin;
        out.hitHead = true;
        b.vel.y = 0;
      }
    }
  }

  // A body walking down a gentle drop keeps its footing instead of falling for a step.
  if (!b.onGround && b.vel.y <= 0) {
    // This also runs when there was no vertical move: a box of groundProbeHeight with its feet
    // groundProbeDrop lower finds a top, and the feet snap to it.
    const double probeY = b.pos.y - kBody.groundProbeDrop;
    const double top =
        highestTop(world, shapes, bodyRegion(b.pos.x, probeY, b.pos.z, kBody.groundProbeHeight));
    if (std::isfinite(top)) {
      b.pos.y = top;
      b.onGround = true;
      // Only a probe snap from the air faster than probeLandSpeed counts as a landing, so walking
      // down small drops reports nothing.
      if (!wasGround && b.vel.y < -kBody.probeLandSpeed) out.landed = true;
      b.vel.y = 0;
    }
  }

  // A body freed at the start is not moved again; otherwise an overlap left by the moves is
  // resolved here and reported.
  if (!unstuckFirst && overlapsAt(world, shapes, b)) out.unstuck = unstick(b, world, shapes);
  return out;
}

}  // namespace cf
