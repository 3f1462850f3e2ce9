/*
 * Filters the bodies a bot knows of down to the enemies it can see, then scores them to choose one
 * target. canSee does cheap range and facing tests before the world's line-of-sight query.
 * pickTarget collects the visible bodies and passes them to bestTarget. bestTarget builds the
 * team-mate list from all bodies, asks threatensAlly about each candidate and keeps the highest
 * targetScore.
 */
#include "ai/perception.hpp"
#include "ai/bot_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/det_math.hpp"

namespace cf {
namespace {

constexpr double kSightRange = 90;
// A dot above −0.4 admits directions up to about 113.6° from the facing.
constexpr double kViewConeDot = -0.4;
constexpr double kThreatRange = 45;
constexpr double kThreatenedHealth = 0.75;
constexpr double kThreatReach = 22;
constexpr double kThreatFacingDot = 0.5;
constexpr double kFacesBotDot = 0.55;



double length(const glm::dvec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// dot(unit(to − from), dir), 0 when the points coincide.
double unitDot(const glm::dvec3& from, const glm::dvec3& to, const glm::dvec3& dir) {
  const glm::dvec3 d = to - from;
  const double len = length(d);
  // Coincident points give 0, which passes the view-cone test in canSee but fails the facing tests
  // in threatensAlly and targetScore.
  return len > 0 ? (d.x * dir.x + d.y * dir.y + d.z * dir.z) / len : 0;
}

}  // namespace

bool canSee(const World& world, const glm::dvec3& botEye, double botYaw, const SeenBody& o) {
  if (!o.alive || o.spectator || o.civilian || !o.enemy) return false;
  // Range is the straight 3D distance between the eyes.
  if (length(o.eye - botEye) > kSightRange) return false;
  if (unitDot(botEye, o.eye, facing(botYaw)) <= kViewConeDot) return false;
  return world.lineOfSight(botEye, o.eye);
}

bool threatensAlly(const glm::dvec3& botFeet, const SeenBody& enemy, std::span<const SeenBody> mates) {
  if (length(enemy.feet - botFeet) > kThreatRange) return false;
  const glm::dvec3 f = facing(enemy.yaw);
  for (const SeenBody& m : mates) {
    // Only living mates at or below 0.75 of their maximum health count as threatened.
    if (!m.alive || m.health > kThreatenedHealth * m.maxHealth) continue;
    if (length(m.feet - enemy.feet) > kThreatReach) continue;
    if (unitDot(enemy.feet, m.feet, f) > kThreatFacingDot) return true;
  }
  return false;
}

double targetScore(const glm::dvec3& botFeet, std::string_view role, const SeenBody& e, bool threatening,
                   bool current) {
  const double distance = length(e.feet - botFeet);
  // Example: an enemy at 20 m scores 120 − 32 = 88. Half its health gone adds 15, and being the
  // current target another 15, for 118.
  double score = 120 - 1.6 * distance;
  // max(1, maxHealth) keeps a zero maximum from dividing by zero. The clamp limits the wound bonus
  // to 0 through 30.
  score += 30 * (1 - std::clamp(e.health / std::max(1.0, e.maxHealth), 0.0, 1.0));
  if (threatening) score += role == "support" ? 80 : 45;
  if (e.onObjective) score += (role == "defend" || role == "hunt") ? 60 : 25;
  // Bonus when the enemy faces the bot.
  if (unitDot(e.feet, botFeet, facing(e.yaw)) > kFacesBotDot) score += 12;
  score -= 12 * e.grudges;
  // Assault bots favour close enemies: at 10 m this adds 12.
  if (role == "assault") score += 0.8 * std::max(0.0, 25 - distance);
  if (role == "hunt" && e.onObjective) score += 20;
  if (current) score += 15;
  return score;
}

std::optional<int> pickTarget(const World& world, const glm::dvec3& botEye, const glm::dvec3& botFeet, double botYaw,
                              std::string_view role, int botTeam, std::span<const SeenBody> others,
                              std::optional<int> current) {
  std::vector<SeenBody> visible;
  for (const SeenBody& o : others)
    if (canSee(world, botEye, botYaw, o)) visible.push_back(o);
  return bestTarget(botFeet, role, botTeam, visible, others, current);
}

std::optional<int> bestTarget(const glm::dvec3& botFeet, std::string_view role, int botTeam,
                              std::span<const SeenBody> visible, std::span<const SeenBody> others,
                              std::optional<int> current) {
  // Team-mates by the plain team number: in free-for-all, where everyone is team 0, every other
  // body counts, though every one of them is also an enemy.
  std::vector<SeenBody> mates;
  for (const SeenBody& o : others)
    if (o.team == botTeam) mates.push_back(o);
  std::optional<int> best;
  double bestScore = 0;
  for (const SeenBody& o : visible) {
    const double s = targetScore(botFeet, role, o, threatensAlly(botFeet, o, mates), current == o.id);
    // The first visible enemy is always taken, even with a negative score. On equal scores the
    // earlier one in visible stays.
    if (!best || s > bestScore) {
      best = o.id;
      bestScore = s;
    }
  }
  return best;
}

}  // namespace cf
