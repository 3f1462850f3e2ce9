// Benchmarks of navigation: route searches over a generated map.
#include <benchmark/benchmark.h>

#include "ai/nav_memory.hpp"
#include "ai/pathfinding.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"
#include "world/world.hpp"

namespace {

// One route step from one side of a 128-wide map toward the other, straight line or search.
void BM_NavRouteStepAcross(benchmark::State& state) {
  const auto world = cf::openWorld(cf::generateMap("bench", "grass"));
  const int z = world->sz() / 2;
  const glm::dvec3 from(8.5, world->surfaceY(8, z) + 1, z + 0.5);
  const glm::dvec3 goal(world->sx() - 8.5, world->surfaceY(world->sx() - 9, z) + 1, z + 0.5);
  cf::NavMemory memory;
  for (auto _ : state) benchmark::DoNotOptimize(cf::findRouteStep(*world, memory, from, goal));
}
BENCHMARK(BM_NavRouteStepAcross);

// The same with no straight way: the search runs to its full budget.
void BM_NavRouteSearchBudget(benchmark::State& state) {
  const auto world = cf::openWorld(cf::generateMap("bench", "grass"));
  const int z = world->sz() / 2;
  const glm::dvec3 from(8.5, world->surfaceY(8, z) + 1, z + 0.5);
  const glm::dvec3 goal(world->sx() - 8.5, 0, z + 0.5);
  cf::NavMemory memory;
  const cf::RouteOptions nowhere{.avoid = [&](int x, int, int) { return x > from.x + 20; }};
  for (auto _ : state) benchmark::DoNotOptimize(cf::findRouteStep(*world, memory, from, goal, nowhere));
}
BENCHMARK(BM_NavRouteSearchBudget);

}  // namespace
