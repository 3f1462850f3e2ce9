// Navigation tuning: walker memory, the bounded route search and the forward step probe.
#pragma once

#include <array>

namespace cf {

struct NavMemoryTuning {
  double ttl;         // s a note lasts after its last change; its penalty fades to zero over it
  double failStep;    // penalty a recorded failure adds
  double rewardStep;  // penalty a success takes away
  double hopeless;    // a cell costing this much is not worth trying
  double penaltyCap;
  int stepUp;     // highest step, in cells, a walker jumps
  int bodyCells;  // free cells a body needs
  int maxNotes;   // notes kept; the stalest goes first when a new one would pass this
};

inline constexpr NavMemoryTuning kNavMemory = {
    .ttl = 75,
    .failStep = 0.34,
    .rewardStep = 0.5,
    .hopeless = 1,
    .penaltyCap = 1.6,
    .stepUp = 1,
    .bodyCells = 2,
    .maxNotes = 512,
};

// Where a body died: the columns around it written off for every walker.
struct NavDeathMarks {
  int radius;              // columns either side of the death column
  int noGroundBelow;       // a surface lower than this is no ground
  int neighbourFloor;      // a neighbour surface lower than this is ignored
  int fallbackSurface;     // height used when no neighbour has ground
  double voidFatalStep;    // over no ground: fatal at the neighbours' height and the one above
  double surfaceFatalStep;  // over ground: fatal on the surface's top
  double surfaceHazardStep;  // and a hazard in the surface cell
};

inline constexpr NavDeathMarks kNavDeathMarks = {
    .radius = 2,
    .noGroundBelow = 1,
    .neighbourFloor = 2,
    .fallbackSurface = 6,
    .voidFatalStep = 1.6,
    .surfaceFatalStep = 1.2,
    .surfaceHazardStep = 0.4,
};

struct NavRouteTuning {
  int budget;            // expansions per search
  double progressGain;   // m closer to the goal than the start that counts as a route
  double radius;         // m from the start the search may reach
  double lineProbe;      // m between samples of the straight line
  double arrive;         // m from the goal within which no route is needed
  double climbCost;      // added for a step up
  double diagonalCost;   // added for a diagonal move
  double waterCost;      // added for a move into fluid
  int maxPathCells;      // parents followed back from a reached cell
  double requeueTolerance;  // a cell is queued again only when cheaper by more than this
  double startLift;      // m added to the feet before taking their cell
};

inline constexpr NavRouteTuning kNavRoute = {
    .budget = 700,
    .progressGain = 1.5,
    .radius = 26,
    .lineProbe = 0.5,
    .arrive = 2,
    .climbCost = 1.15,
    .diagonalCost = 0.42,
    .waterCost = 1.4,
    .maxPathCells = 512,
    .requeueTolerance = 1e-6,
    .startLift = 0.05,
};

struct NavProbeTuning {
  std::array<double, 3> probe;  // m ahead where the probe looks for the cell that decides
  double tunnelFrom;            // m: forced tunnel samples from here
  double tunnelTo;
  double tunnelStep;
  double chasmDepth;        // cells below the walker past which an unsupported drop is a chasm
  int solidRunMax;          // cells a solid run counts at most
  int headroomMax;          // cells headroom counts at most
  int failuresBeforeMine;   // failed attempts on a cell before walking round gives way
  double detourDotMax;      // |cos| between a detour side and the way ahead, at most
  double detourReach;       // m ahead of the walker a detour side is tested from
  double detourAboveWeight;  // share of the cell above's cost in a detour side's cost
  double lavaHazardStep;
  double chasmBlockedStep;
  double wallBlockedStep;
};

inline constexpr NavProbeTuning kNavProbe = {
    .probe = {0.6, 1.6, 2.6},
    .tunnelFrom = 0.6,
    .tunnelTo = 3.4,
    .tunnelStep = 0.4,
    .chasmDepth = 4,
    .solidRunMax = 8,
    .headroomMax = 3,
    .failuresBeforeMine = 2,
    .detourDotMax = 0.75,
    .detourReach = 0.5,
    .detourAboveWeight = 0.5,
    .lavaHazardStep = 0.5,
    .chasmBlockedStep = 0.3,
    .wallBlockedStep = 0.34,
};

}  // namespace cf
