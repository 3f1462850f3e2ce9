// Carts, boats and the rail tracks they ride.
#pragma once

namespace cf {

struct CartConstants {
  double accel;  // m/s²
  double brake;
  double maxSpeed;  // m/s, both ways
  double drag;      // on rails
  double offRailDrag;
  double curveSpeedMul;
  double seatHeight;
  double mountRange;
};

inline constexpr CartConstants kCart = {
    .accel = 7.5,
    .brake = 9,
    .maxSpeed = 12,
    .drag = 1.8,
    .offRailDrag = 6.5,
    .curveSpeedMul = 0.86,
    .seatHeight = 0.72,
    .mountRange = 2.6,
};

struct BoatConstants {
  double accel;
  double landAccelMul;  // share of accel on land
  double drag;          // on water
  double landDrag;
  double maxSpeed;
  double mountRange;
  double seatHeight;
  double strokeTime;  // s per oar stroke
};

inline constexpr BoatConstants kBoat = {
    .accel = 6,
    .landAccelMul = 0.45,
    .drag = 2.4,
    .landDrag = 9,
    .maxSpeed = 8.5,
    .mountRange = 2.8,
    .seatHeight = 0.42,
    .strokeTime = 0.9,
};

// Rail tracks laid by the generator.
struct RailTrackRules {
  int headroom;  // cells cleared above each rail
  int minRails;  // a shorter track is rejected
};

inline constexpr RailTrackRules kRailTracks = {3, 30};

}  // namespace cf
