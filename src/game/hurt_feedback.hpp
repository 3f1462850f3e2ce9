// Hurt feedback: what the local player feels when hit (rumble, pulse, vignette, shake, the
// arrow toward the damage).
#pragma once

#include <cstdint>
#include <optional>

#include "game/player.hpp"

namespace cf {

struct HurtFeedback {
  double severity = 0;  // max(0.25, 1 − health / max health)
  double rumbleStrength = 0;
  double rumbleMs = 0;
  double pulse = 0;
  double vignette = 0;
  double shake = 0;
  std::optional<double> arrowAngle;  // rad on screen, toward where the last hit came from
};

// Once per frame: feedback when the body's damage counter moved since `seenStamp` (which is
// updated), and the body is alive and not spectating.
std::optional<HurtFeedback> consumeHurt(const Player& p, std::uint32_t& seenStamp);

}  // namespace cf
