// Benchmarks of the seeded primitives every peer runs on the hot path of generation.
#include <benchmark/benchmark.h>

#include <string>

#include "core/hash.hpp"
#include "core/rng.hpp"

namespace {

// Times one draw each iteration from a generator seeded once, so the loop walks one continuing
// sequence.
void BM_RngNext(benchmark::State& state) {
  cf::Rng rng("bench");
  for (auto _ : state) benchmark::DoNotOptimize(rng.next());
}
BENCHMARK(BM_RngNext);

void BM_HashStringAscii(benchmark::State& state) {
  // All one-byte ASCII, so the length equals range(0) and the byte count can use range(0)
  // directly.
  const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
  for (auto _ : state) benchmark::DoNotOptimize(cf::hashString(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HashStringAscii)->Arg(16)->Arg(256);

void BM_HashStringUnicode(benchmark::State& state) {
  // Whole multi-byte pairs are appended until range(0) is reached, so the text can run past it.
  std::string text;
  while (text.size() < static_cast<std::size_t>(state.range(0))) text += "é🙂";
  for (auto _ : state) benchmark::DoNotOptimize(cf::hashString(text));
  // Counts the real size, since the text can overshoot range(0).
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HashStringUnicode)->Arg(16)->Arg(256);

}  // namespace
