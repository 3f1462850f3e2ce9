// Edit-to-mesh latency: one committed edit and the rebuild of every chunk it dirtied, on a
// generated map, in the middle of a chunk and on a chunk corner.
#include <benchmark/benchmark.h>

#include "game/world_edits.hpp"
#include "render/chunk_mesher.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"

namespace {

void BM_EditToMesh(benchmark::State& state) {
  const cf::MapRecord map = cf::generateMap("bench-edits", "grass");
  std::optional<cf::World> world = cf::openWorld(map);
  world->takeDirtyChunks();
  cf::WorldEdits edits(*world);
  cf::ChunkMesher mesher;
  // Arg 0: the middle of a chunk; 1: the corner where four chunks meet.
  const int x = state.range(0) == 0 ? 72 : 64, z = state.range(0) == 0 ? 72 : 64;
  const int y = world->surfaceY(x + 0.5, z + 0.5) + 1;
  bool placed = false;
  std::size_t chunks = 0;
  for (auto _ : state) {
    placed = !placed;
    edits.commitEdit(x, y, z, placed ? cf::PLANK : cf::AIR);
    for (const cf::ChunkKey key : world->takeDirtyChunks()) {
      benchmark::DoNotOptimize(mesher.buildPacked(*world, key).indices.data());
      ++chunks;
    }
    edits.takeOutgoingEdits();
  }
  state.counters["chunks/edit"] = benchmark::Counter(static_cast<double>(chunks) / state.iterations());
}
BENCHMARK(BM_EditToMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
