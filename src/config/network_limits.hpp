// Network and security limits: what inbound frames may hold, rooms, keys, names and chat.
#pragma once

namespace cf {

struct SecurityLimits {
  bool p2pDefault;         // the peer mesh is off unless the player enables it
  int p2pIceServers;       // ICE servers built into the mesh
  int frameMaxBytes;       // longest inbound frame, in characters of its text
  double inboundPerSec;    // frames a carrier may deliver per second (token refill)
  double inboundBurst;     // token bucket size
  int bodiesPerFrame;      // states read from one "states" frame
  int blockEditsPerFrame;  // edits read from one "blocks" frame
  int strikes;             // refused frames before the room is reported as flooded
  int roomSockets;         // sockets a relay admits per room
  int roomKeyChars;        // length of a room lock key
  double lockTtlH;         // hours a relay keeps a room lock
  int nameChars;           // callsign length
  int chatChars;           // chat message length
};

inline constexpr SecurityLimits kSecurity = {
    .p2pDefault = false,
    .p2pIceServers = 0,
    .frameMaxBytes = 32768,
    .inboundPerSec = 60,
    .inboundBurst = 120,
    .bodiesPerFrame = 32,
    .blockEditsPerFrame = 2048,
    .strikes = 8,
    .roomSockets = 16,
    .roomKeyChars = 16,
    .lockTtlH = 12,
    .nameChars = 14,
    .chatChars = 240,
};

// Shots carry their ray on the wire: origin (2 decimals) and direction (3 decimals).
struct ShotRayWire {
  bool sent;   // value of this build: every launched shot sends its ray
  int length;  // numbers in a ray
};

inline constexpr ShotRayWire kShotRay = {true, 6};

}  // namespace cf
