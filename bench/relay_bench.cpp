// Benchmarks of the relay's room logic: one frame in, fanned out to a full room.
#include <benchmark/benchmark.h>

#include <string>

#include "net/relay_hub.hpp"

namespace {

// A 16-member room; each frame (a typical state frame) is checked, stamped and handed to the
// other 15. The counter is frames in per second.
void BM_RelayFanOut16(benchmark::State& state) {
  cf::RelayHub hub("bench");
  for (cf::RelaySocket s = 1; s <= 16; ++s) hub.join(s, "BENCH", 0);
  const std::string frame =
      R"({"t":"states","s":[{"id":2,"x":12.25,"y":8,"z":-3.5,"yaw":1.57,"pitch":-0.1,"hp":87,"st":1,"w":"pistol","sk":"pistol:12"}]})";
  double now = 0;
  std::size_t out = 0;
  for (auto _ : state) {
    now += 1000;  // a frame a second per sender: the bucket never runs dry
    const auto sender = static_cast<cf::RelaySocket>(state.iterations() % 16 + 1);
    out += hub.onFrame(sender, frame, now).out.size();
  }
  benchmark::DoNotOptimize(out);
  state.counters["framesIn"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RelayFanOut16);

}  // namespace
