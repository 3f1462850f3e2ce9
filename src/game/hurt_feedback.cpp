/*
 * Turns a new damage stamp on the player into one set of feedback strengths scaled by the health
 * that is missing, plus an on-screen angle toward the last hit.
 */
#include "game/hurt_feedback.hpp"

#include <algorithm>

#include "core/det_math.hpp"

namespace cf {
namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kMinSeverity = 0.25;
}  // namespace

std::optional<HurtFeedback> consumeHurt(const Player& p, std::uint32_t& seenStamp) {
  if (p.damageStamp == seenStamp) return std::nullopt;
  // The stamp is taken even for a dead or spectating body, so that hit never fires later.
  seenStamp = p.damageStamp;
  if (!p.alive || p.spectator) return std::nullopt;
  HurtFeedback h;
  h.severity = std::max(kMinSeverity, 1 - p.health / std::max(1.0, p.maxHealth));
  h.rumbleStrength = 0.35 + 0.5 * h.severity;
  h.rumbleMs = 90;
  h.pulse = h.severity;
  h.vignette = 0.35 * h.severity + 0.15;
  h.shake = 0.12 + 0.2 * h.severity;
  if (p.lastDamageDir) {
    const glm::dvec3& d = *p.lastDamageDir;
    const double c = detCos(p.yaw), s = detSin(p.yaw);
    h.arrowAngle = detAtan2(d.x * c - d.z * s, d.z * c + d.x * s) + kPi;
  }
  return h;
}

}  // namespace cf
