// Fire cells on the map and burning bodies.
#pragma once

namespace cf {

struct FireConstants {
  double life;     // s a fire cell burns
  double dps;      // damage per second of standing in a fire block
  double burnDps;  // of a burning body
  double spreadChance;
  int spreadRadius;  // cells
  int maxCells;
  double spreadTick;   // s
  double burnSeconds;  // a body set alight burns this long
  double molotovRadius;
};

inline constexpr FireConstants kFire = {
    .life = 9,
    .dps = 18,
    .burnDps = 12,
    .spreadChance = 0.22,
    .spreadRadius = 1,
    .maxCells = 96,
    .spreadTick = 1,
    .burnSeconds = 4,
    .molotovRadius = 3.2,
};

}  // namespace cf
