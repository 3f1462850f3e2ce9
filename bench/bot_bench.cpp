// Benchmarks of bots: a whole free-for-all of bots stepping for ten minutes of match time.
#include <benchmark/benchmark.h>

#include "ai/bot_crew.hpp"
#include "core/fixed_step_clock.hpp"
#include "game/match_setup.hpp"

namespace {

// A generated grass map with hardened bots already manned, ready to step.
auto benchMatch(const char* rules, int botCount, bool spectate) {
  cf::MatchOptions opts;
  opts.world.clear();
  opts.seed = "bench";
  opts.theme = "grass";
  opts.rules = rules;
  opts.botCount = botCount;
  opts.botDifficulty = "hardened";
  opts.spectate = spectate;
  auto match = cf::makeMatch(opts);
  cf::manBots(*match);
  return match;
}

// Eight bodies (seven bots and the watching player's seat) on a generated grass map, 600 s at
// 60 steps a second: the brains, their route searches and probes, the bodies and their shots.
void BM_BotsStep600Seconds(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto match = benchMatch("ffa", 8, true);
    state.ResumeTiming();
    for (int i = 0; i < 600 * 60; ++i) match->fixedUpdate(cf::FixedStepClock::kStep);
    benchmark::DoNotOptimize(match->killLog().records().size());
  }
}
BENCHMARK(BM_BotsStep600Seconds)->Unit(benchmark::kMillisecond)->Iterations(1);

// A team deathmatch of seven hardened bots and the idle player, 600 s of match time or to its
// end, as the tool plays it; the counter is match seconds per second of work.
void BM_TdmMatch600Seconds(benchmark::State& state) {
  double played = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto match = benchMatch("tdm", 7, false);
    state.ResumeTiming();
    for (int i = 0; i < 600 * 60 && !match->isOver(); ++i) match->fixedUpdate(cf::FixedStepClock::kStep);
    played += match->clockT();
  }
  state.counters["realTimeMultiple"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TdmMatch600Seconds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
