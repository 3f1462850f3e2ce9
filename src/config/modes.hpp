// The mode table and the objective constants of the team modes (flags, bank, hill, points).
#pragma once

#include <array>
#include <string_view>

namespace cf {

struct ModeRow {
  std::string_view id;
  std::string_view name;
  std::string_view shortName;
  bool teams;
  int teamSize;        // bodies per side
  int killTarget;      // 0: not won on kills
  double durationSec;  // 0: untimed
  bool coop;
  int maxPlayers;
  bool retired;  // kept in the table and the stamp, never offered
  std::string_view blurb;
};

inline constexpr std::array<ModeRow, 11> kModes = {{
    {"ffa", "FREE-FOR-ALL", "FFA", false, 4, 20, 600, false, 8, false,
     "Every player for themselves — first to 20 kills wins the 10 minute match."},
    {"tdm", "TEAM DEATHMATCH", "TDM", true, 4, 30, 600, false, 8, false,
     "4 vs 4 — RED against BLUE, first team to 30 kills wins the 10 minute match."},
    {"ctf", "CAPTURE THE FLAG", "CTF", true, 4, 0, 600, false, 8, false,
     "4 vs 4 — steal the enemy flag and run it home. First to 3 captures wins."},
    {"bb", "BIG BANK", "BANK", true, 4, 0, 600, false, 8, false,
     "4 vs 4 — mine the diamond ore out of the map, first team to bank 100 wins the 10 minute match."},
    {"hardpoint", "HARDPOINT", "HARD", true, 4, 0, 600, false, 8, false,
     "4 vs 4 — hold the rotating hill. 1 point a second inside it, first squad to 250 wins."},
    {"domination", "DOMINATION", "DOM", true, 4, 0, 600, false, 8, false,
     "4 vs 4 — take and hold three points. Each one pays every 3 seconds, and all three at once pays "
     "double. First squad to 200 wins."},
    {"td", "TOWER DEFENSE", "TD", false, 8, 0, 0, true, 8, false,
     "1-8 co-op — hold the bases through 5 siege rounds of 2 minutes with 20s breaks."},
    {"lights", "LIGHTS OFF", "LIGHTS", false, 2, 0, 0, true, 2, false,
     "Co-op 1-2 — jump on a tile to toggle it and its neighbours; turn the whole board dark before "
     "the clock runs out. Plays on any map, with zombies incoming."},
    {"payload", "PAYLOAD SIEGE", "PAYLOAD", true, 4, 0, 0, false, 8, true, ""},
    {"snd", "SEARCH & DESTROY", "S&D", true, 4, 0, 0, false, 8, true, ""},
    {"breaker", "BEDROCK BREAKER", "BREAK", true, 4, 0, 600, false, 8, true, ""},
}};

// Live modes in the order the picker, the balance stamp and the ruleset line use.
inline constexpr std::array<std::string_view, 8> kLiveModes = {"ffa",       "tdm",        "ctf", "bb",
                                                               "hardpoint", "domination", "td",  "lights"};

constexpr const ModeRow* findMode(std::string_view id) {
  for (const ModeRow& m : kModes) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

// Any id that is not a live mode (a room, a stored setting, a link) plays as the fallback.
constexpr std::string_view normalizeModeId(std::string_view id, std::string_view fallback = "ffa") {
  const ModeRow* m = findMode(id);
  return (m != nullptr && !m->retired) ? m->id : fallback;
}

struct CtfConstants {
  int capturesToWin;
  double maxSeparation;  // m between the two objective sites at most
  double pickupRadius;   // m, horizontal
  double captureRadius;  // m, horizontal
  double dropReturnSec;  // a dropped flag goes home after this
  double carrierSpeedMul;
  bool requireOwnFlagHome;  // the capture rule's flag ("CTF.requireOwnFlagHome")
};

inline constexpr CtfConstants kCtf = {
    .capturesToWin = 3,
    .maxSeparation = 80,
    .pickupRadius = 1.9,
    .captureRadius = 3.4,
    .dropReturnSec = 12,
    .carrierSpeedMul = 1,
    .requireOwnFlagHome = false,
};

struct BankConstants {
  int target;           // diamonds banked to win
  int veins;            // diamond deposits generated on the map
  int dropPerDeath;     // diamonds a carrier spills when killed
  double dropLifetime;  // s a spilled diamond lies
  double pingRange;     // m within which ore shows on the minimap
  double botSeekRange;  // m a bot looks for ore to harvest
};

inline constexpr BankConstants kBank = {
    .target = 100,
    .veins = 60,
    .dropPerDeath = 1,
    .dropLifetime = 120,
    .pingRange = 34,
    // Value of this build: bots look for ore as far as the minimap pings it.
    .botSeekRange = 34,
};

struct HardpointConstants {
  int target;           // points to win
  double warnSec;       // each hill shows this long before it scores
  double activeSec;     // and then scores this long
  double contestGrace;  // s of uncontested presence before points flow
  double sizeX;         // m, the square pad
  double reach;         // m from the centre a body counts as on the hill
  int startingTokens;   // planks issued at the start
  int planksPerKill;    // for a kill on the live hill
  double pulseRadius;   // clearing pulse when a hill goes quiet
};

inline constexpr HardpointConstants kHardpoint = {
    .target = 250,
    .warnSec = 15,
    .activeSec = 45,
    .contestGrace = 1.5,
    .sizeX = 6,
    .reach = 3.5,
    .startingTokens = 16,
    .planksPerKill = 6,
    .pulseRadius = 5.5,
};

struct DominationConstants {
  int target;
  double tickSec;            // each owned point pays 1 point per this many seconds
  double lockMul;            // pay factor while one side owns all three
  double captureSec;         // a neutral point
  double neutralizeSec;      // a point the other side owns
  double extraPlayerBonus;   // speed added per extra body on a point
  int maxContest;            // bodies that count towards the speed
  double insetReach;         // inward walk of the fallback placement, as a share of the site distance
  double flankFrac;          // flank offset, as a share of the smaller map side
  double flankMax;           // flank offset at most, as a share of the site distance
  double midFrac;            // middle offset, as a share of the smaller map side
  double edgeInset;          // m candidates stay inside the map edges
  double minSeparationFrac;  // points at least this share of the site distance apart
  double minTiltFrac;        // the middle point off the site line by at least this share
  double sizeX;              // m, the zone
  double sizeZ;
  double zoneSize;     // m from the centre on x and z a body counts as inside
  double beamHeight;   // m, the marker beam over a point
  double spawnInset;   // m from each site to the end points
  int captureBlocks;   // cobblestone paid to each capturer
  int defenseBlocks;   // planks for a kill made defending an owned point
  int startingTokens;  // planks issued at the start
  bool alerts;         // owner changes are announced in the point feed
};

inline constexpr DominationConstants kDomination = {
    .target = 200,
    .tickSec = 3,
    .lockMul = 2,
    .captureSec = 8,
    .neutralizeSec = 5,
    .extraPlayerBonus = 0.25,
    .maxContest = 4,
    // Values of this build where the placement rule names a number without naming its key:
    // the inward walk reaches 0.45 of the site distance, end points sit 18 m in from each site,
    // and a body is inside a zone within 5.5 m of its centre on x and z.
    .insetReach = 0.45,
    .flankFrac = 0.22,
    .flankMax = 0.45,
    .midFrac = 0.16,
    .edgeInset = 8,
    .minSeparationFrac = 0.3,
    .minTiltFrac = 0.18,
    .sizeX = 10,
    .sizeZ = 10,
    .zoneSize = 5.5,
    // Value of this build: the beam reaches half the 48-cell map height.
    .beamHeight = 24,
    .spawnInset = 18,
    .captureBlocks = 16,
    .defenseBlocks = 8,
    .startingTokens = 24,
    // Value of this build: every change of owner is announced.
    .alerts = true,
};

}  // namespace cf
