// Builder agent and crew limits: what one model answer may hold and how big a crew gets.
#pragma once

namespace cf {

struct AgentLimits {
  bool defaultOff;    // no model is connected until the player connects one
  int templates;      // built-in templates
  int materials;      // material words
  int maxStructures;  // templates read from one answer (the model tier may raise it)
  int maxCells;       // cells one answer may expand into
  double timeoutMs;   // default plan time limit
  int ops;            // operation kinds
  int maxOps;         // ops read from one answer
  int sliceCells;     // cells of the site map shown to the model
  int presets;        // server presets the agent panel offers
  bool keyBearer;     // a key is sent as a bearer token
};

inline constexpr AgentLimits kAgent = {
    .defaultOff = true,
    .templates = 300,
    .materials = 67,
    .maxStructures = 12,
    .maxCells = 60000,
    .timeoutMs = 90000,
    .ops = 19,
    .maxOps = 96,
    .sliceCells = 625,
    .presets = 5,
    .keyBearer = true,
};

struct CrewConstants {
  int max;       // largest crew; also the clamp of every bot count
  double speed;  // blocks per second
  double reach;
  double placeEverySec;  // per bot
};

inline constexpr CrewConstants kCrew = {7, 14, 3.2, 0.045};

}  // namespace cf
