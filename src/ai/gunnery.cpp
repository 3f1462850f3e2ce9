/*
 * Turns a bot's skill grade into aim. aimAtPoint gives the lead point, aim error and target cone,
 * and aimAtBody swaps in a height between chest and eye. steerLook turns yaw and pitch part way
 * toward the point with a wobble scaled by the error, and triggerGateOpen decides whether the
 * current off-angle is close enough to fire.
 */
#include "ai/gunnery.hpp"

#include <algorithm>
#include <cmath>

#include "core/det_math.hpp"
#include "core/look.hpp"

namespace cf {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kChestCap = 0.95;       // m above the feet
constexpr double kBiasFadeMetres = 42;   // beyond it every grade aims at the chest
constexpr double kBodyHalf = 0.31;       // m: the half-size the cone and gate are measured by
constexpr double kMinCone = 0.0035;
constexpr double kLeadCap = 0.16;        // s
constexpr double kBulletSpeed = 900;     // m/s the lead assumes
constexpr double kAdsBeyond = 20;        // m
constexpr double kFlatMin = 0.5;

// Example: 4 rad has no whole turn to remove and exceeds π, so it becomes 4 − 2π ≈ −2.28.
double wrapAngle(double a) {
  // Into (−π, π].
  const double twoPi = 2 * kPi;
  a -= twoPi * std::floor(a / twoPi);
  return a > kPi ? a - twoPi : a;
}

}  // namespace

double headBiasHeight(double headBias, double feetY, double eyeY, double distance) {
  // The chest sits 0.95 above the feet, or at the eye if that is lower. headBias pulls toward the
  // eye, fading linearly to zero at 42 m, so bias 1 at 21 m aims halfway between.
  const double chest = feetY + std::min(kChestCap, eyeY - feetY);
  const double bias = std::clamp(headBias * std::clamp(1 - distance / kBiasFadeMetres, 0.0, 1.0), 0.0, 1.0);
  return chest + (eyeY - chest) * bias;
}

BodyAim aimAtBody(const BotDifficulty& g, const glm::dvec3& botEye, const glm::dvec3& targetEye, double targetFeetY,
                  const glm::dvec3& v, bool flinching) {
  BodyAim a = aimAtPoint(g, botEye, targetEye, v, flinching, kBodyHalf);
  const double t = std::min(kLeadCap, a.distance / kBulletSpeed) * g.leadSkill;
  // Only the height is replaced: x and z keep aimAtPoint's lead, and vertical lead is added on
  // top.
  a.point.y = headBiasHeight(g.headBias, targetFeetY, targetEye.y, a.distance) + v.y * t;
  return a;
}

BodyAim aimAtPoint(const BotDifficulty& g, const glm::dvec3& botEye, const glm::dvec3& targetEye, const glm::dvec3& v,
                   bool flinching, double halfSize) {
  BodyAim a;
  const glm::dvec3 d = targetEye - botEye;
  const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Distance is floored at 0.5 m so the direction and cone never divide by zero. Lead time is
  // distance over 900, capped at 0.16 s, so 90 m gives 0.1 s before leadSkill scales it.
  a.distance = std::max(kFlatMin, len);
  const glm::dvec3 u = d / a.distance;
  const double along = v.x * u.x + v.y * u.y + v.z * u.z;
  const glm::dvec3 side = v - u * along;
  const double lateral = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
  a.error = g.errorNear + g.errorPerM * a.distance + g.errorPerLateral * lateral + (flinching ? g.flinchError : 0);
  const double t = std::min(kLeadCap, a.distance / kBulletSpeed) * g.leadSkill;
  a.point = targetEye + v * t;
  a.cone = std::max(kMinCone, std::min(1.0, detAtan2(halfSize, a.distance)));
  a.ads = a.distance > kAdsBeyond;
  return a;
}

LookTurn steerLook(double yaw, double pitch, const glm::dvec3& eye, const glm::dvec3& point, double slew, double error,
                   double age, int id, double dt) {
  const glm::dvec3 d = point - eye;
  const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(len > 0) || !std::isfinite(dt) || dt <= 0) return {};
  const double s = std::clamp(d.y / len, -1.0, 1.0);
  // Yaw zero faces −z: a point straight along −z gives atan2(0, 1) = 0.
  double wantYaw = detAtan2(-d.x, -d.z);
  double wantPitch = detAtan2(s, std::sqrt(1 - s * s));  // asin
  if (error > 0) {
    // The wobble depends only on age and id, so it is repeatable yet differs between bots, and
    // pitch gets 0.6 of the yaw amplitude.
    const double p = 1.7 * id;
    const double wy = detSin(1.9 * age + p) * 0.6 + detSin(4.3 * age + 2.1 * p) * 0.4;
    const double wp = detCos(2.3 * age + 0.7 * p) * 0.6 + detSin(3.7 * age + 1.3 * p) * 0.4;
    wantYaw += wy * error;
    wantPitch += wp * error * 0.6;
  }
  // Each call turns slew·dt of the remaining angle, at most all of it.
  const double k = std::min(1.0, slew * dt);
  return {wrapAngle(wantYaw - yaw) * k, (wantPitch - pitch) * k};
}

double angleToPoint(double yaw, double pitch, const glm::dvec3& eye, const glm::dvec3& point) {
  const glm::dvec3 look = lookDirection(yaw, pitch);
  const glm::dvec3 d = point - eye;
  const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(len > 0)) return 0;
  const double c = std::clamp((look.x * d.x + look.y * d.y + look.z * d.z) / len, -1.0, 1.0);
  return detAtan2(std::sqrt(1 - c * c), c);  // acos
}

bool triggerGateOpen(const BotDifficulty& g, bool settled, double offAngle, double cone, double distance,
                     double patience) {
  if (!settled) return false;
  const double gate = std::max(cone, detAtan2(kBodyHalf, std::max(kFlatMin, distance))) * g.gateFactor *
                      (1 + patience * g.patienceGain);
  return offAngle <= gate;
}

}  // namespace cf
