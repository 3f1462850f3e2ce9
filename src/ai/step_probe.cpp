/*
 * Decides a walker's next move by sampling cells at feet height along the horizontal line toward a
 * goal. probeStep takes the first sample that is not plain walkable ground and tests it in a fixed
 * order: forced tunnel, written off by memory, lava, other fluid, open ground or chasm, low
 * clearance, a step to jump, then a wall. It returns the first verdict that applies. detourSide
 * picks the sideways direction a detour carries, ranked by NavMemory cost. NavMemory is written as
 * well as read (lava, chasms and walls recorded, jumps rewarded), so later calls see what earlier
 * ones met.
 */
#include "ai/step_probe.hpp"

#include <array>
#include <cmath>
#include <tuple>
#include <utility>

#include "ai/nav_cells.hpp"
#include "core/js_number.hpp"
#include "world/blocks.hpp"
#include "world/world.hpp"

namespace cf {

namespace {

constexpr const auto& kDirections = kNavDirections;

// Reads the cell's block from the world; side and height keep their zero defaults unless the
// caller sets them.
StepVerdict verdict(StepAction action, int x, int y, int z, const World& world, std::string_view reason) {
  return StepVerdict{.action = action, .cell = {x, y, z}, .block = world.getBlock(x, y, z), .reason = reason};
}

}  // namespace

// A value outside the five enumerators falls through to "walk".
std::string_view stepActionName(StepAction action) {
  switch (action) {
    case StepAction::Mine: return "mine";
    case StepAction::Detour: return "detour";
    case StepAction::Place: return "place";
    case StepAction::Walk: return "walk";
    case StepAction::Jump: return "jump";
  }
  return "walk";
}

// Returns a direction from kNavDirections, not a cell. Only directions with |dot| at most
// detourDotMax against the way ahead are tried. Each is tested at the cell detourReach ahead plus
// that offset, rounded, which must be free for a body. The cost is the feet cell's memory cost
// plus detourAboveWeight times the cost one cell up. The lowest cost wins, and the strict
// comparison keeps the earlier direction on a tie.
std::optional<glm::dvec2> detourSide(const World& world, NavMemory& memory, double x, double y, double z,
                                     double dirX, double dirZ) {
  const auto fx = floorToCell(x);
  const auto fy = floorToCell(y);
  const auto fz = floorToCell(z);
  if (!fx || !fy || !fz || !std::isfinite(dirX) || !std::isfinite(dirZ)) return std::nullopt;
  std::optional<glm::dvec2> best;
  double bestCost = 0;
  for (const glm::dvec2& d : kDirections) {
    if (std::abs(d.x * dirX + d.y * dirZ) > kNavProbe.detourDotMax) continue;
    const int cx = *fx + static_cast<int>(jsRound(kNavProbe.detourReach * dirX + d.x));
    const int cz = *fz + static_cast<int>(jsRound(kNavProbe.detourReach * dirZ + d.y));
    if (!freeForBody(world, cx, *fy, cz)) continue;
    const double cost = memory.cost(cx, *fy, cz) + kNavProbe.detourAboveWeight * memory.cost(cx, *fy + 1, cz);
    if (!best || cost < bestCost) {
      best = d;
      bestCost = cost;
    }
  }
  return best;
}

StepVerdict probeStep(const World& world, NavMemory& memory, const glm::dvec3& from, const glm::dvec3& goal,
                      const ProbeOptions& options) {
  const auto ox = floorToCell(from.x);
  const auto oy = floorToCell(from.y);
  const auto oz = floorToCell(from.z);
  if (!ox || !oy || !oz || !std::isfinite(goal.x) || !std::isfinite(goal.z)) {
    // An origin that cannot be floored, or a non-finite goal, gives a bare walk with no cell or
    // block read.
    return StepVerdict{.action = StepAction::Walk, .reason = "clear"};
  }
  const int d = *oy;
  double dirX = goal.x - from.x;
  double dirZ = goal.z - from.z;
  const double len = std::sqrt(dirX * dirX + dirZ * dirZ);
  if (len > 0) {
    dirX /= len;
    dirZ /= len;
  } else {
    dirX = 0;  // on the goal: look the way the first direction points
    dirZ = -1;
  }
  const auto cellAhead = [&](double t) {
    return std::pair{static_cast<int>(std::floor(from.x + dirX * t)), static_cast<int>(std::floor(from.z + dirZ * t))};
  };
  const auto mayDig = [&](int x, int y, int z) {
    return !isUnbreakable(world.getBlock(x, y, z)) && !(options.avoidMine && options.avoidMine(x, y, z));
  };
  // The fallback when no side is free is the perpendicular (−dirZ, dirX): (1, 0) when heading (0,
  // −1).
  const auto sideOrLeft = [&](std::optional<glm::dvec2> side) { return side ? *side : glm::dvec2(-dirZ, dirX); };

  // 1. A forced tunnel digs the first solid cell at feet height straight ahead.
  if (options.forceMine && options.mine) {
    // The epsilon lets t reach tunnelTo despite floating-point drift. The origin's own cell is
    // skipped.
    for (double t = kNavProbe.tunnelFrom; t <= kNavProbe.tunnelTo + 1e-9; t += kNavProbe.tunnelStep) {
      const auto [x, z] = cellAhead(t);
      if (x == *ox && z == *oz) continue;
      if (solidRun(world, x, d, z, kNavProbe.solidRunMax) > 0 && mayDig(x, d, z)) {
        return verdict(StepAction::Mine, x, d, z, world, "forced-tunnel");
      }
    }
  }

  // 2. The probe cell: the first sample ahead that is not plain walkable ground.
  int px = *ox, pz = *oz;
  // px and pz start at the origin, so with no samples the origin is tested; when every sample is
  // walkable, the last one stays as the probe cell.
  for (const double t : options.probe) {
    std::tie(px, pz) = cellAhead(t);
    // Ground counts as support if either of the two cells below is solid, so a one-cell drop is
    // still walkable.
    const bool unsupported = !solidCell(world, px, d - 1, pz) && !solidCell(world, px, d - 2, pz);
    if (!freeForBody(world, px, d, pz) || memory.fatalAt(px, d, pz) || memory.fatalAt(px, d - 1, pz) ||
        world.getBlock(px, d - 1, pz) == LAVA || isFluidBlock(world.getBlock(px, d, pz)) || unsupported)
      break;
  }
  const BlockId at = world.getBlock(px, d, pz);

  // 3. Written off by memory.
  if (memory.fatalAt(px, d, pz) || memory.fatalAt(px, d - 1, pz)) {
    if (const auto side = detourSide(world, memory, from.x, from.y, from.z, dirX, dirZ)) {
      StepVerdict v = verdict(StepAction::Detour, px, d, pz, world, "written-off");
      v.side = *side;
      return v;
    }
  }

  // 4. Lava.
  if (at == LAVA || world.getBlock(px, d - 1, pz) == LAVA) {
    // The hazard is recorded under the feet, where the lava test above looks.
    memory.record(NavKind::Hazard, px, d - 1, pz, kNavProbe.lavaHazardStep);
    StepVerdict v = verdict(StepAction::Detour, px, d, pz, world, "lava");
    v.side = sideOrLeft(detourSide(world, memory, from.x, from.y, from.z, dirX, dirZ));
    return v;
  }

  // 5. Other fluid: bridge it when carrying blocks, else swim.
  if (isFluidBlock(at)) {
    // Bridging needs solid ground under the fluid, blocks carried, and a cell memory has not given
    // up on; otherwise the walker swims on as a walk.
    if (solidCell(world, px, d - 1, pz) && options.hasBlocks && !memory.hopeless(px, d, pz)) {
      return verdict(StepAction::Place, px, d, pz, world, "bridge");
    }
    return verdict(StepAction::Walk, px, d, pz, world, "swim");
  }

  // 6. Open: walk on, unless it is a drop too deep to take.
  if (freeForBody(world, px, d, pz)) {
    const bool unsupported = !solidCell(world, px, d - 1, pz) && !solidCell(world, px, d - 2, pz);
    const int surface = world.surfaceY(px, pz);
    // A chasm is a column with no surface (negative surfaceY) or one more than chasmDepth below
    // the feet: with d 64 and surface 60, the drop of 4 is compared with chasmDepth.
    if (unsupported && (surface < 0 || d - surface > kNavProbe.chasmDepth)) {
      memory.record(NavKind::Blocked, px, d - 1, pz, kNavProbe.chasmBlockedStep);
      StepVerdict v = verdict(StepAction::Detour, px, d, pz, world, "chasm");
      v.side = sideOrLeft(detourSide(world, memory, from.x, from.y, from.z, dirX, dirZ));
      return v;
    }
    return verdict(StepAction::Walk, px, d, pz, world, "clear");
  }

  // 7. Room at the feet but not for the head.
  if (!solidCell(world, px, d, pz)) {
    // The feet cell is not solid, yet the body does not fit, so the head cell is the one dug
    // (height 1).
    if (options.mine && !memory.hopeless(px, d + 1, pz) && mayDig(px, d + 1, pz)) {
      StepVerdict v = verdict(StepAction::Mine, px, d + 1, pz, world, "low-clearance");
      v.height = 1;
      return v;
    }
    StepVerdict v = verdict(StepAction::Detour, px, d, pz, world, "crawlspace");
    v.side = sideOrLeft(detourSide(world, memory, from.x, from.y, from.z, dirX, dirZ));
    return v;
  }

  // Shared by the step and wall cases; hits is zero when memory has no note for the cell.
  const auto side = detourSide(world, memory, from.x, from.y, from.z, dirX, dirZ);
  const auto n = memory.note(px, d, pz);
  const int hits = n ? n->hits : 0;

  // 8. A step low enough to jump.
  const int run = solidRun(world, px, d, pz, kNavProbe.solidRunMax);
  // The walker jumps when solidRun finds at most stepUp cells and there is room for the body above
  // them.
  if (run <= kNavMemory.stepUp && headroom(world, px, d + run, pz, kNavProbe.headroomMax) >= kNavMemory.bodyCells) {
    if (hits >= kNavProbe.failuresBeforeMine && side) {
      StepVerdict v = verdict(StepAction::Detour, px, d, pz, world, "step-failed-twice");
      v.side = *side;
      return v;
    }
    memory.reward(px, d, pz);
    return verdict(StepAction::Jump, px, d, pz, world, "step-up");
  }

  // 9. A wall: round it while that has not failed, else through it.
  if (side && hits < kNavProbe.failuresBeforeMine) {
    StepVerdict v = verdict(StepAction::Detour, px, d, pz, world, "walk-around");
    v.side = *side;
    return v;
  }
  if (options.mine && !memory.hopeless(px, d, pz) && mayDig(px, d, pz)) {
    return verdict(StepAction::Mine, px, d, pz, world, "tunnel");
  }
  // As a last resort, the wall is recorded as blocked and a detour is returned anyway.
  memory.record(NavKind::Blocked, px, d, pz, kNavProbe.wallBlockedStep);
  StepVerdict v = verdict(StepAction::Detour, px, d, pz, world, "wall");
  v.side = sideOrLeft(side);
  return v;
}

}  // namespace cf
