// Limb hit zones: where on a body a hit lands and what that limb multiplies the damage by.
#pragma once

namespace cf {

struct LimbConstants {
  double legTop;    // m above the feet where legs end
  double coreHalf;  // m half-width of the torso core; beyond it a hit is an arm
  double torsoMul;
  double armsMul;
  double legsMul;
  double headHeight;  // m at the top of a body that is head
};

inline constexpr LimbConstants kLimbs = {0.42, 0.26, 1, 0.88, 0.85, 0.42};

}  // namespace cf
