// Benchmarks of the map generator: one default-sized map (128 × 48 × 128) per theme, and the
// noise field the terrain is drawn from.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>

#include "world/generator.hpp"
#include "world/noise.hpp"
#include "world/themes.hpp"

namespace {

// Every theme with every pass: structures, the village, the hand-built maps and the dressing.
void BM_GenerateMap(benchmark::State& state) {
  const std::string_view theme = cf::mapThemes()[static_cast<std::size_t>(state.range(0))].id;
  state.SetLabel(std::string(theme));
  int n = 0;
  // One generator for the run, as a caller making map after map keeps one.
  cf::MapGenerator generator;
  for (auto _ : state) {
    // A new seed per map, as every match brings one.
    cf::MapRecord map = generator.generate("bench-" + std::to_string(n++), theme);
    benchmark::DoNotOptimize(map.blocks.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * cf::kMapSize * cf::kMapHeight * cf::kMapSize);
}
BENCHMARK(BM_GenerateMap)
    ->DenseRange(0, static_cast<int>(cf::mapThemes().size()) - 1)
    ->Unit(benchmark::kMillisecond);

void BM_GenerateLightsMap(benchmark::State& state) {
  cf::MapOptions options;
  options.lights = true;
  options.size = cf::kLightsMapSize;
  cf::MapGenerator generator;
  for (auto _ : state) benchmark::DoNotOptimize(generator.generate("bench", "grass", options).blocks.data());
}
BENCHMARK(BM_GenerateLightsMap)->Unit(benchmark::kMicrosecond);

// One terrain column's worth of noise: 4 + 3 octaves and the biome value.
void BM_NoiseColumn(benchmark::State& state) {
  const cf::SimplexNoise noise(std::string_view("bench:h"));
  double x = 0;
  for (auto _ : state) {
    x += 1;
    benchmark::DoNotOptimize(cf::fbm2(noise, 0.018 * x, 0.7, 4) + cf::fbm2(noise, 0.06 * x, 0.3, 3) +
                             noise.noise2(0.01 * x, 0.2));
  }
}
BENCHMARK(BM_NoiseColumn);

}  // namespace
