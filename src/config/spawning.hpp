// Spawn choice: the weights and scales of the scored site terms and the limits of the fallback
// searches.
#pragma once

namespace cf {

struct SpawnWeights {
  double safety;    // min(1, nearest threat / safetyRange)
  double oppose;    // distance to the threats' centroid / map diagonal
  double parallel;  // 1 − |cos| between (anchor − threat centroid) and (site − anchor)
  double corners;   // 1 − nearest map corner / half the diagonal, when positive
  double fresh;     // min(1, distance to the previous site / freshRange)
  double spread;    // min(1, nearest ally / spreadRange)
  double own;       // max(0, 1 − distance to the own end / half the diagonal)
};

inline constexpr SpawnWeights kSpawnWeights = {
    .safety = 4,
    .oppose = 2.2,
    .parallel = 1.2,
    .corners = 1.5,
    .fresh = 1.5,
    .spread = 1,
    .own = 0.8,
};

struct SpawnRules {
  double safetyRange;  // m at which the safety term is full
  double freshRange;
  double spreadRange;
  double tooClose;  // m: a threat nearer than this ranks the site at blockedScore
  double blockedScore;
  double tieBreak;    // scores get a random value below this
  double ringRadius;  // m around a site for the standing search
  int ringPoints;
  double stepLimits[2];  // safeStand step limits, tried in order
  double noneNear;       // value of a spot with nobody to measure from
  // Objective fallback: a dry spot's feet must stand above this height.
  int dryMinFeet;
  // Flag fallback: tries around the home, their radius, the lowest accepted surface.
  int flagTries;
  double flagRadiusMin;
  double flagRadiusMax;
  int flagMinSurface;
  // Tower defence fallback: tries per step limit around a base and their radius.
  int baseTries;
  double baseRadiusMin;
  double baseRadiusMax;
  // Anywhere: columns per step limit, kept this many cells inside the low edge and one more
  // inside the high edge.
  int anywhereTries;
  int anywhereInset;
};

inline constexpr SpawnRules kSpawnRules = {
    .safetyRange = 20,
    .freshRange = 60,
    .spreadRange = 22,
    .tooClose = 9,
    .blockedScore = -1,
    .tieBreak = 1e-6,
    .ringRadius = 3,
    .ringPoints = 8,
    .stepLimits = {2, 6},
    .noneNear = 1000,
    .dryMinFeet = 2,
    .flagTries = 20,
    .flagRadiusMin = 4,
    .flagRadiusMax = 18,
    .flagMinSurface = 3,
    .baseTries = 16,
    .baseRadiusMin = 7,
    .baseRadiusMax = 17,
    .anywhereTries = 24,
    .anywhereInset = 8,
};

}  // namespace cf
