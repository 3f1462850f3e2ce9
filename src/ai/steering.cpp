/*
 * Local movement helpers that work on the horizontal plane. escapeDirection scores the eight
 * kNavDirections by how much open space lies along each. steerToward blends two pushes into the
 * direction to a goal. separation sums distance-weighted pushes away from nearby living bodies.
 */
#include "ai/steering.hpp"

#include <algorithm>
#include <cmath>

#include "ai/nav_cells.hpp"
#include "world/cell_coord.hpp"

namespace cf {
namespace {

constexpr int kEscapeSteps = 4;
constexpr double kOpenFirst = 3;
constexpr double kOpenFurther = 1;
constexpr double kDropPenalty = 6;
constexpr double kAlongDot = 0.9;
constexpr double kAlongPenalty = 2;
constexpr double kAcrossDot = 0.4;
constexpr double kAcrossBonus = 1.5;
constexpr double kPushCap = 1.15;

double len(const glm::dvec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A push without its part along the unit direction u.
glm::dvec2 across(const glm::dvec2& push, const glm::dvec2& u) { return push - u * (push.x * u.x + push.y * u.y); }

}  // namespace

std::optional<glm::dvec2> escapeDirection(const World& world, const glm::dvec3& from, std::optional<glm::dvec2> hint) {
  const auto fx = floorToCell(from.x), fy = floorToCell(from.y), fz = floorToCell(from.z);
  if (!fx || !fy || !fz) return std::nullopt;
  std::optional<glm::dvec2> unitHint;
  if (hint && len(*hint) > 0) unitHint = *hint / len(*hint);
  std::optional<glm::dvec2> best;
  double bestScore = 0;
  for (const glm::dvec2& d : kNavDirections) {
    // Each direction becomes a whole-cell step: the 0.7071 diagonals map to (±1, ±1).
    const int ix = d.x > 0.1 ? 1 : d.x < -0.1 ? -1 : 0;
    const int iz = d.y > 0.1 ? 1 : d.y < -0.1 ? -1 : 0;
    if (!freeForBody(world, *fx + ix, *fy, *fz + iz)) continue;
    double score = kOpenFirst;
    // Counting stops at the first closed cell. With k running from 2 to 4, an open direction
    // scores at most 3 + 3 = 6 before the hint.
    for (int k = 2; k <= kEscapeSteps && freeForBody(world, *fx + k * ix, *fy, *fz + k * iz); ++k) score += kOpenFurther;
    // A drop means neither of the two cells under the first cell is solid.
    if (!solidCell(world, *fx + ix, *fy - 1, *fz + iz) && !solidCell(world, *fx + ix, *fy - 2, *fz + iz))
      score -= kDropPenalty;
    if (unitHint) {
      // The absolute value penalises directions both along and against the hint. A diagonal
      // against a hint of (1, 0) gives 0.7071, which neither loses nor gains.
      const double dot = std::fabs(d.x * unitHint->x + d.y * unitHint->y);
      if (dot > kAlongDot) score -= kAlongPenalty;
      if (dot < kAcrossDot) score += kAcrossBonus;
    }
    // The first open direction seeds best, and ties keep the earlier one in kNavDirections order.
    if (!best || score > bestScore) {
      best = d;
      bestScore = score;
    }
  }
  return best;
}

Steer steerToward(const glm::dvec2& toGoal, const glm::dvec2& push1, const glm::dvec2& push2, double arrive) {
  Steer s;
  s.dist = len(toGoal);
  if (s.dist <= arrive) {
    s.arrived = true;
    return s;
  }
  const glm::dvec2 u = toGoal / s.dist;
  // Only the sideways parts survive, so pushes never speed up or slow down progress toward the
  // goal.
  glm::dvec2 push = across(push1, u) + across(push2, u);
  const double p = len(push);
  // For example, a push of length 2.3 is scaled by 0.5 to 1.15.
  if (p > kPushCap) push *= kPushCap / p;
  // The result is not normalised. Because push is perpendicular to u, its length is √(1 + p²), at
  // most about 1.52.
  s.x = u.x + push.x;
  s.z = u.y + push.y;
  return s;
}

glm::dvec2 separation(const glm::dvec2& me, std::span<const Neighbour> others, double radius) {
  glm::dvec2 sum{0};
  // The negated test also rejects a NaN radius.
  if (!(radius > 0)) return sum;
  for (const Neighbour& o : others) {
    if (!o.alive) continue;
    const glm::dvec2 away = me - o.pos;
    const double d = len(away);
    if (!(d > 0) || d >= radius) continue;
    // The weight falls linearly to 0 at the radius: a team-mate 3.5 m away with radius 7 pushes
    // with weight 2 · 0.5 = 1.
    sum += away / d * ((o.teammate ? 2.0 : 1.0) * (1 - d / radius));
  }
  return sum;
}

}  // namespace cf
