// Benchmarks of the block atlas and the chunk mesher: painting, and meshing a default-sized map.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "world/cell_grid.hpp"
#include "render/atlas.hpp"
#include "render/chunk_mesher.hpp"
#include "world/block_array.hpp"
#include "world/world.hpp"

namespace {

constexpr int kSide = 128;
constexpr int kHeight = 48;

// A triangle wave from 0 up to period / 2 and back.
int triangle(int v, int period) { return std::abs(v % period - period / 2); }

// Rolling hills (no sine: triangle waves plus a little hash noise): bedrock, stone, three layers
// of dirt, grass on top, water in the hollows up to y = 16 and a torch on every 23rd column.
cf::World makeTerrain() {
  constexpr cf::CellGrid grid{kSide, kHeight, kSide};
  cf::BlockArray cells(grid.cellCount());
  std::uint8_t* c = cells.data();
  const auto at = [&grid](int x, int y, int z) { return grid.cellIndex(x, y, z); };
  for (int z = 0; z < kSide; ++z) {
    for (int x = 0; x < kSide; ++x) {
      const int h = 10 + triangle(x, 40) / 2 + triangle(z, 28) / 2 + (x * 7 + z * 13) % 5;
      for (int y = 0; y <= h; ++y) {
        cf::BlockId id = cf::STONE;
        if (y == 0) id = cf::BEDROCK;
        else if (y == h) id = cf::GRASS;
        else if (y >= h - 3) id = cf::DIRT;
        c[at(x, y, z)] = id;
      }
      for (int y = h + 1; y <= 16; ++y) c[at(x, y, z)] = cf::WATER;
      if (h >= 17 && (x * 31 + z * 17) % 23 == 0) c[at(x, h + 1, z)] = cf::TORCH;
    }
  }
  auto world = cf::World::create(kSide, kHeight, kSide, cells);
  world->takeDirtyChunks();
  return std::move(*world);
}

void BM_AtlasPaint(benchmark::State& state) {
  const int resolution = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(cf::paintAtlas(resolution));
}
BENCHMARK(BM_AtlasPaint)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);

// Every chunk of the map, as when a match starts.
void BM_MeshAllChunks(benchmark::State& state) {
  const cf::World world = makeTerrain();
  cf::ChunkMesher mesher;
  std::size_t vertices = 0;
  for (auto _ : state) {
    vertices = 0;
    for (int cz = 0; cz < world.chunksZ(); ++cz) {
      for (int cx = 0; cx < world.chunksX(); ++cx) {
        const cf::PackedChunkMesh& m = mesher.buildPacked(world, {cx, cz});
        vertices += m.vertexCount();
        benchmark::DoNotOptimize(m.indices.data());
      }
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * world.chunksX() * world.chunksZ());
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_MeshAllChunks)->Unit(benchmark::kMillisecond);

// One chunk in the middle of the map, as after an edit.
void BM_MeshOneChunk(benchmark::State& state) {
  const cf::World world = makeTerrain();
  cf::ChunkMesher mesher;
  for (auto _ : state) benchmark::DoNotOptimize(mesher.buildPacked(world, {3, 4}).indices.data());
  state.counters["vertices"] = static_cast<double>(mesher.buildPacked(world, {3, 4}).vertexCount());
}
BENCHMARK(BM_MeshOneChunk)->Unit(benchmark::kMicrosecond);

}  // namespace
