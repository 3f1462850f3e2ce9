/*
 * Finds only the next cell of a route toward a goal. First it walks sampled points along the
 * straight line. If that fails, it runs a cost-ordered search with no distance heuristic over
 * standable cells within options.radius of the start, limited to options.budget expansions.
 * standHeight decides where a body fits and consults NavMemory, so fatal notes close cells. Both
 * passes limit each height change to kNavMemory.stepUp and honour options.avoid. The search stops
 * at the first cell that reaches the goal or makes enough progress, then follows parents back to
 * the cell after the start.
 */
#include "ai/pathfinding.hpp"

#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_map>
#include <vector>

#include "ai/nav_cells.hpp"
#include "world/cell_coord.hpp"
#include "world/world.hpp"

namespace cf {

namespace {

bool isLava(const World& world, int x, int y, int z) { return world.getBlock(x, y, z) == LAVA; }

// An empty avoid function bans nothing.
bool avoided(const RouteOptions& options, int x, int y, int z) { return options.avoid && options.avoid(x, y, z); }

// Horizontal distance from a column's centre to a point.
double centreDistance(int x, int z, const glm::dvec3& p) {
  const double dx = x + 0.5 - p.x;
  const double dz = z + 0.5 - p.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Fits every cell of the largest map with room to spare, so columns never share a key.
std::uint64_t cellKey(int x, int y, int z) {
  // Each coordinate is shifted by 2^20 and kept in 21 bits, packed as y, z, x. For example, x = −1
  // gives part 1048575, and any value from −2^20 to 2^20 − 1 maps to its own part.
  constexpr std::int64_t kOffset = 1 << 20;
  const auto part = [](int v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(v) + kOffset) & 0x1FFFFF; };
  return (part(y) << 42) | (part(z) << 21) | part(x);
}

struct SearchNode {
  int x;
  int y;
  int z;
  double cost;
  std::uint64_t parent;
  // False only for the start node.
  bool hasParent;
};

struct QueueEntry {
  double cost;
  std::uint64_t order;  // first queued first on equal cost, so ties resolve the same everywhere
  std::uint64_t key;
  // Used with std::greater, this makes the queue a min-heap: lowest cost first, then the entry
  // queued earliest.
  bool operator>(const QueueEntry& o) const { return cost != o.cost ? cost > o.cost : order > o.order; }
};

// The search's neighbour order: four sides, then four diagonals.
constexpr int kNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

RouteStep stepAt(int x, int y, int z, int startY, int cells) {
  return RouteStep{.cx = x, .cy = y, .cz = z, .tx = x + 0.5, .tz = z + 0.5, .jump = y > startY, .cells = cells};
}

// The whole straight line toward the goal walkable: its first cell past the start.
std::optional<RouteStep> straightLine(const World& world, NavMemory& memory, const glm::dvec3& from,
                                      const glm::dvec3& goal, int sx, int sy, int sz, double dist,
                                      const RouteOptions& options) {
  // The caller has already rejected dist ≤ arrive, so for a non-negative arrive dist is positive
  // here.
  const double ux = (goal.x - from.x) / dist;
  const double uz = (goal.z - from.z) / dist;
  int prevX = sx, prevY = sy, prevZ = sz;
  std::optional<RouteStep> first;
  int cells = 0;
  // Samples are taken every lineProbe metres. Repeated samples in the same column are skipped, and
  // each new column must stand within stepUp of the height of the column before it.
  for (double t = kNavRoute.lineProbe; t <= dist; t += kNavRoute.lineProbe) {
    const auto x = floorToCell(from.x + ux * t);
    const auto z = floorToCell(from.z + uz * t);
    if (!x || !z) return std::nullopt;
    if (*x == sx && *z == sz) continue;
    if (*x == prevX && *z == prevZ) continue;
    const auto h = standHeight(world, memory, *x, *z, prevY);
    if (!h || std::abs(*h - prevY) > kNavMemory.stepUp || avoided(options, *x, *h, *z)) return std::nullopt;
    ++cells;
    // jump compares with the start height, not with the previous column.
    if (!first) first = stepAt(*x, *h, *z, sy, 0);
    prevX = *x;
    prevY = *h;
    prevZ = *z;
  }
  // If no sample leaves the start column, first stays empty and the caller falls back to the
  // search.
  if (first) first->cells = cells;
  return first;
}

}  // namespace

std::optional<int> standHeight(const World& world, NavMemory& memory, int x, int z, int y0) {
  // Tries staying level first, then one step down, then one up, then two down.
  for (const int d : {0, -1, 1, -2}) {
    const int a = y0 + d;
    if (!freeForBody(world, x, a, z)) continue;
    // A fluid cell counts only with solid floor directly beneath it.
    if (isFluidBlock(world.getBlock(x, a, z)) && !solidCell(world, x, a - 1, z)) continue;
    if (isLava(world, x, a, z) || isLava(world, x, a - 1, z)) continue;
    // Needs solid ground one or two cells below, so a cell over a one-cell gap is still standable.
    if (!solidCell(world, x, a - 1, z) && !solidCell(world, x, a - 2, z)) continue;
    if (memory.fatalAt(x, a, z) || memory.fatalAt(x, a - 1, z)) continue;
    return a;
  }
  return std::nullopt;
}

std::optional<RouteStep> findRouteStep(const World& world, NavMemory& memory, const glm::dvec3& from,
                                       const glm::dvec3& goal, const RouteOptions& options) {
  const double gx = goal.x - from.x;
  const double gz = goal.z - from.z;
  const double dist = std::sqrt(gx * gx + gz * gz);
  // Also rejects non-finite positions, so the search never runs on NaN.
  if (!std::isfinite(dist) || !std::isfinite(from.y) || dist <= options.arrive) return std::nullopt;
  const auto sxo = floorToCell(from.x);
  const auto syo = floorToCell(from.y + kNavRoute.startLift);
  const auto szo = floorToCell(from.z);
  if (!sxo || !syo || !szo) return std::nullopt;
  const int sx = *sxo, sy = *syo, sz = *szo;

  if (auto line = straightLine(world, memory, from, goal, sx, sy, sz, dist, options)) return line;

  // Progress is measured from the start column's centre, not from the exact feet.
  const double startDist = centreDistance(sx, sz, goal);
  const double radius2 = options.radius * options.radius;
  std::unordered_map<std::uint64_t, SearchNode> nodes;
  std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<>> open;
  std::uint64_t order = 0;
  const std::uint64_t startKey = cellKey(sx, sy, sz);
  nodes.emplace(startKey, SearchNode{sx, sy, sz, 0, 0, false});
  open.push({0, order++, startKey});

  // Back from a reached cell to the one just after the start.
  const auto firstStep = [&](std::uint64_t key) -> std::optional<RouteStep> {
    // cells counts path nodes after the start: a direct neighbour of the start gives 1. Chains
    // longer than maxPathCells give nothing.
    int cells = 0;
    std::uint64_t at = key;
    for (int i = 0; i < kNavRoute.maxPathCells; ++i) {
      const SearchNode& n = nodes.at(at);
      ++cells;
      if (!n.hasParent) return std::nullopt;
      if (n.parent == startKey) return stepAt(n.x, n.y, n.z, sy, cells);
      at = n.parent;
    }
    return std::nullopt;
  };

  int expansions = 0;
  while (!open.empty() && expansions < options.budget) {
    const QueueEntry top = open.top();
    open.pop();
    const SearchNode cur = nodes.at(top.key);
    // Stale entries are dropped before counting, so they use none of the budget.
    if (top.cost > cur.cost) continue;  // a cheaper way was queued since
    ++expansions;
    for (const auto& nb : kNeighbours) {
      const int nx = cur.x + nb[0];
      const int nz = cur.z + nb[1];
      const double rx = nx - sx;
      const double rz = nz - sz;
      // The radius is in cells around the start column, compared squared.
      if (rx * rx + rz * rz > radius2) continue;
      const auto h = standHeight(world, memory, nx, nz, cur.y);
      if (!h || std::abs(*h - cur.y) > kNavMemory.stepUp || avoided(options, nx, *h, nz)) continue;
      const bool diagonal = nb[0] != 0 && nb[1] != 0;
      if (diagonal) {
        // No cutting corners: both sides of the diagonal must be open at this height.
        if (standHeight(world, memory, cur.x + nb[0], cur.z, cur.y) != cur.y ||
            standHeight(world, memory, cur.x, cur.z + nb[1], cur.y) != cur.y)
          continue;
      }
      // Each step costs 1, plus diagonalCost, climbCost when going up and waterCost when entering
      // fluid. A diagonal climb into water pays all three extras.
      double cost = cur.cost + 1;
      if (diagonal) cost += kNavRoute.diagonalCost;
      if (*h > cur.y) cost += kNavRoute.climbCost;
      if (isFluidBlock(world.getBlock(nx, *h, nz))) cost += kNavRoute.waterCost;
      const std::uint64_t key = cellKey(nx, *h, nz);
      const auto found = nodes.find(key);
      // A known cell is replaced only when the new cost beats it by more than requeueTolerance.
      if (found != nodes.end() && !(cost < found->second.cost - kNavRoute.requeueTolerance)) continue;
      // Overwriting keeps only the cheaper parent. Its older queue entry becomes stale and is
      // skipped above.
      nodes.insert_or_assign(key, SearchNode{nx, *h, nz, cost, top.key, true});
      const double left = centreDistance(nx, nz, goal);
      // The check runs when a cell is generated, not when it is expanded. The first neighbour that
      // gets within arrive, or progressGain closer than the start, ends the search even if a
      // cheaper path exists.
      if (left <= options.arrive || left <= startDist - kNavRoute.progressGain) return firstStep(key);
      open.push({cost, order++, key});
    }
  }
  // Reached when the queue empties or the budget runs out.
  return std::nullopt;
}

}  // namespace cf
