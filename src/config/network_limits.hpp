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

// What one member may ask of the others in a match, whatever it sends.
struct MatchTrafficLimits {
  double pacedFrameMs;       // a terrain replay goes one frame per this many ms
  int bankRequestsPerSec;    // diamond-bank requests the host takes from one member a second
  int creaturePuppets;       // hostiles and residents (ids of 200 up) a peer keeps for the host
  int heldBlockFrames;       // blocks frames kept for a match not yet listening
};

inline constexpr MatchTrafficLimits kMatchTraffic = {
    .pacedFrameMs = 50,
    .bankRequestsPerSec = 4,
    .creaturePuppets = 96,
    .heldBlockFrames = 16,
};

// How received bodies are replayed: drawn this far in the past, forgotten this far behind the
// newest, jumped to when the newest is this old; the rest of the online match's timing.
struct ReplicationTiming {
  double interpDelayMs;
  double keepMs;
  double jumpAfterMs;
  double hostileSilenceSec;     // tower defence: a hostile puppet not heard from this long goes
  double residentMaxHealth;     // a resident puppet's health cap
};

inline constexpr ReplicationTiming kReplication = {
    .interpDelayMs = 120,
    .keepMs = 1000,
    .jumpAfterMs = 1000,
    .hostileSilenceSec = 4,
    .residentMaxHealth = 90,
};

// Shots carry their ray on the wire: origin (2 decimals) and direction (3 decimals).
struct ShotRayWire {
  bool sent;   // value of this build: every launched shot sends its ray
  int length;  // numbers in a ray
};

inline constexpr ShotRayWire kShotRay = {true, 6};

}  // namespace cf
