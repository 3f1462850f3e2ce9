// Reach and box sizes of shots and swings at bodies.
#pragma once

namespace cf {

struct HitRules {
  double hitscanRange;   // m a hitscan pellet travels
  double bodyHalfWidth;  // m about a body's centre on x and z; a little wider than its collision box
  double meleeReach;     // m of a swing whose row gives none
  double meleeCone;      // cosine: a swing reaches eyes at most this far off its direction
  double backstabDot;    // a swing lands from behind above this dot with the target's facing
  double backstabMul;
  double meleePointBack;  // m before the target's eye along the swing where its hit is marked
};

inline constexpr HitRules kHitRules = {
    .hitscanRange = 160,
    .bodyHalfWidth = 0.32,
    .meleeReach = 2.6,
    .meleeCone = 0.55,
    .backstabDot = 0.35,
    .backstabMul = 2.5,
    .meleePointBack = 0.2,
};

}  // namespace cf
