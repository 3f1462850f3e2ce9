// Benchmarks of bodies: a match's worth of players walking, sprinting, sliding and jumping over
// rough ground.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "world/cell_grid.hpp"
#include "game/input/virtual_input.hpp"
#include "game/player.hpp"
#include "world/block_array.hpp"
#include "world/world.hpp"

namespace {

constexpr int kSide = 128;
constexpr int kHeight = 48;
constexpr int kBodies = 64;
constexpr int kSteps = 600;  // ten seconds of a match
constexpr double kDt = 1.0 / 60;

// Rolling hills (heights 16 to 26) of stone under grass inside a barrier ring, a scatter of two-high
// brick walls and a shallow pond, so bodies climb, bump, fall and swim.
cf::World makeHills() {
  constexpr cf::CellGrid grid{kSide, kHeight, kSide};
  cf::BlockArray cells(grid.cellCount());
  auto put = [&](int x, int y, int z, cf::BlockId id) { cells.data()[grid.cellIndex(x, y, z)] = id; };
  for (int z = 0; z < kSide; ++z) {
    for (int x = 0; x < kSide; ++x) {
      const int top = 21 + static_cast<int>(std::lround(3 * std::sin(x * 0.11) + 2 * std::cos(z * 0.09)));
      for (int y = 0; y <= top; ++y) put(x, y, z, y == top ? cf::GRASS : cf::STONE);
      if ((x * 7 + z * 13) % 41 == 0) {
        put(x, top + 1, z, cf::BRICK);
        put(x, top + 2, z, cf::BRICK);
      }
      if (std::hypot(x - 64, z - 64) < 9) {
        for (int y = top - 1; y <= top; ++y) put(x, y, z, cf::WATER);
      }
      if (x == 0 || z == 0 || x == kSide - 1 || z == kSide - 1) {
        for (int y = top + 1; y < kHeight; ++y) put(x, y, z, cf::BARRIER);
      }
    }
  }
  auto world = cf::World::create(kSide, kHeight, kSide, cells);
  world->takeDirtyChunks();
  return std::move(*world);
}

// Each body holds forward and circles (so it stays on the map); every other one sprints; they jump
// now and then and sometimes crouch into a slide.
void BM_BodyStepMatch(benchmark::State& state) {
  const cf::World world = makeHills();
  const cf::AimSettings aim;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<cf::Player> bodies;
    std::vector<std::unique_ptr<cf::VirtualInput>> inputs;
    bodies.reserve(kBodies);
    for (int i = 0; i < kBodies; ++i) {
      const double x = 16.5 + (i % 8) * 13.5;
      const double z = 16.5 + (i / 8) * 13.5;
      bodies.emplace_back(i + 1, "bot", true, 0, glm::dvec3(x, world.surfaceY(x, z) + 1, z));
      bodies.back().yaw = i * 0.7;
      inputs.push_back(std::make_unique<cf::VirtualInput>());
      inputs.back()->set(cf::ActionName::forward, true);
      inputs.back()->set(cf::ActionName::sprint, i % 2 == 0);
    }
    state.ResumeTiming();

    for (int step = 0; step < kSteps; ++step) {
      for (int i = 0; i < kBodies; ++i) {
        cf::VirtualInput& in = *inputs[i];
        in.set(cf::ActionName::jump, (step + i) % 45 == 0);
        in.set(cf::ActionName::crouch, (step + 3 * i) % 120 < 20);
        in.pushLook(i % 2 == 0 ? 0.02 : -0.02, 0);
        in.update();
        benchmark::DoNotOptimize(bodies[i].update(kDt, in, world, aim));
      }
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBodies * kSteps);
}
BENCHMARK(BM_BodyStepMatch)->Unit(benchmark::kMillisecond);

}  // namespace
