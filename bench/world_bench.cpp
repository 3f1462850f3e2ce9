// Benchmarks of the voxel store: rays (shots, sight), blast edits and whole-map writes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "world/cell_grid.hpp"
#include "world/block_array.hpp"
#include "world/world.hpp"

namespace {

constexpr int kSide = 128;
constexpr int kHeight = 48;

// A default-sized map: stone up to y = 20, dirt up to 23, air above.
cf::World makeTerrain() {
  constexpr cf::CellGrid grid{kSide, kHeight, kSide};
  cf::BlockArray cells(grid.cellCount());
  std::uint8_t* c = cells.data();
  for (int y = 0; y <= 23; ++y) {
    const std::uint8_t id = y <= 20 ? cf::STONE : cf::DIRT;
    std::fill_n(c + grid.cellIndex(0, y, 0), grid.columnCount(), id);
  }
  auto world = cf::World::create(kSide, kHeight, kSide, cells);
  world->takeDirtyChunks();
  return std::move(*world);
}

// A ray through open air that meets a wall after range(0) cells.
void BM_WorldRaycast(benchmark::State& state) {
  cf::World world = makeTerrain();
  const int cells = static_cast<int>(state.range(0));
  for (int z = 0; z < kSide; ++z)
    for (int y = 24; y < kHeight; ++y) world.setBlock(10 + cells, y, z, cf::BRICK);
  const glm::dvec3 origin(10.5, 30.5, 64.5);
  const glm::dvec3 dir(1, 0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(world.raycast(origin, dir, 1000));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (cells + 1));
}
BENCHMARK(BM_WorldRaycast)->Arg(1)->Arg(10)->Arg(30)->Arg(100);

// The same through a diagonal, which steps on all three axes.
void BM_WorldRaycastDiagonal(benchmark::State& state) {
  cf::World world = makeTerrain();
  const glm::dvec3 origin(2.5, 45.5, 2.5);
  const glm::dvec3 dir = glm::dvec3(1, -0.35, 1) / std::sqrt(2 + 0.35 * 0.35);
  const auto hit = world.raycast(origin, dir, 1000);
  for (auto _ : state) benchmark::DoNotOptimize(world.raycast(origin, dir, 1000));
  state.counters["cells"] = hit ? (hit->x - 2) + (45 - hit->y) + (hit->z - 2) + 1 : 0;
}
BENCHMARK(BM_WorldRaycastDiagonal);

// A radius-6 blast's edit list applied as one batch (and refilled, so every round is the same).
void BM_WorldApplyEditsBlast(benchmark::State& state) {
  cf::World world = makeTerrain();
  const std::vector<cf::BlockEdit> carve = world.damageSphere(64, 20, 64, 6);
  std::vector<cf::BlockEdit> refill = carve;
  for (cf::BlockEdit& e : refill) e.b = cf::STONE;
  world.applyEdits(refill);
  for (auto _ : state) {
    world.applyEdits(carve);
    benchmark::DoNotOptimize(world.takeDirtyChunks());
    world.applyEdits(refill);
    benchmark::DoNotOptimize(world.takeDirtyChunks());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 2 * carve.size()));
  state.counters["edits"] = static_cast<double>(carve.size());
}
BENCHMARK(BM_WorldApplyEditsBlast);

// damageSphere itself (scan, list and apply), with the untimed refill between rounds.
void BM_WorldDamageSphere(benchmark::State& state) {
  cf::World world = makeTerrain();
  std::vector<cf::BlockEdit> refill = world.damageSphere(64, 20, 64, 6);
  for (cf::BlockEdit& e : refill) e.b = cf::STONE;
  world.applyEdits(refill);
  for (auto _ : state) {
    benchmark::DoNotOptimize(world.damageSphere(64, 20, 64, 6));
    state.PauseTiming();
    world.applyEdits(refill);
    world.takeDirtyChunks();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WorldDamageSphere);

// Every editable cell of a 128 × 48 × 128 map written through applyEdits, then every column's
// surface read back.
void BM_WorldFillEdits(benchmark::State& state) {
  cf::World world = makeTerrain();
  std::vector<cf::BlockEdit> edits;
  edits.reserve(static_cast<std::size_t>(kSide) * kHeight * kSide);
  for (int y = cf::World::kProtectedLayers; y < kHeight; ++y)
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) edits.push_back({x, y, z, y < 30 ? cf::STONE : cf::AIR});
  for (auto _ : state) {
    world.applyEdits(edits);
    benchmark::DoNotOptimize(world.takeDirtyChunks());
    int sum = 0;
    for (int z = 0; z < kSide; ++z)
      for (int x = 0; x < kSide; ++x) sum += world.surfaceY(x, z);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * edits.size()));
}
BENCHMARK(BM_WorldFillEdits)->Unit(benchmark::kMillisecond);

// The map-ending strike: clear every cell, list every chunk, stale every column.
void BM_WorldAnnihilate(benchmark::State& state) {
  cf::World world = makeTerrain();
  for (auto _ : state) {
    world.annihilate();
    benchmark::DoNotOptimize(world.takeDirtyChunks());
    benchmark::DoNotOptimize(world.surfaceY(64, 64));
  }
}
BENCHMARK(BM_WorldAnnihilate)->Unit(benchmark::kMicrosecond);

}  // namespace
