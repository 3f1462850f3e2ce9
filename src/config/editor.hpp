// Level editor and build-room constants: the level volume, markers, saving and level transfer.
#pragma once

namespace cf {

struct LevelLimits {
  int sx;  // cells of every stored level
  int sy;
  int sz;
  int ground;       // height of a new level's ground
  int wall;         // perimeter wall height above the ground
  int bedrockY;     // layers below this can never be edited
  int spawns;       // spawn markers at most
  int markersEach;  // markers of each other kind at most
  int levels;       // levels stored per device
  int nameChars;
  int markerKinds;
  double autosaveMs;  // after the last change
  int formatVersion;
};

inline constexpr LevelLimits kLevelLimits = {
    .sx = 128,
    .sy = 48,
    .sz = 128,
    .ground = 12,
    .wall = 4,
    .bedrockY = 2,
    .spawns = 8,
    .markersEach = 512,
    .levels = 24,
    .nameChars = 22,
    .markerKinds = 8,
    .autosaveMs = 700,
    .formatVersion = 1,
};

// Handing a level to a build room in pieces.
struct LevelTransfer {
  int chunkChars;     // preferred piece size
  int wireMaxBytes;   // characters of level text held at most, all pieces together
  int chunkMax;       // pieces per level at most
  int pieceMaxChars;  // largest piece accepted
  int idMaxChars;
  bool askOnSession;  // a guest without the announced level asks for it
  double askMs;       // repeat-ask interval for the same level id
};

inline constexpr LevelTransfer kLevelTransfer = {
    .chunkChars = 16000,
    .wireMaxBytes = 4000000,  // value of this build: the largest level text accepted
    .chunkMax = 250,
    .pieceMaxChars = 32000,
    .idMaxChars = 32,
    .askOnSession = true,
    .askMs = 3000,
};

// The host's seat in a room: a returning host presents its host key and gets the seat back.
struct HostSeat {
  bool resume;
  int keyChars;
};

inline constexpr HostSeat kHostSeat = {true, 16};

}  // namespace cf
