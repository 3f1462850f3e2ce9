// Benchmarks of the HUD's view model: one frame's feeds and tick with a full kill feed and the
// minimap holding its most pings.
#include <benchmark/benchmark.h>

#include <string>

#include "ui/hud/hud.hpp"

namespace {

void BM_HudFrameFullFeedAndPings(benchmark::State& state) {
  cf::Hud hud;
  for (int i = 0; i < 5; ++i) {
    cf::KillRecord k;
    k.killer = {"Ghost", "enemy"};
    k.victim = {"Roach " + std::to_string(i), "ally"};
    k.weapon = "M1911";
    k.cause = "weapon";
    hud.killfeed(k);
  }
  for (int i = 0; i < 128; ++i)
    hud.minimap().addHeldPing("crate:" + std::to_string(i), "crate", i * 0.7, i * 0.3, "#f0b429", 0.9 + i * 0.01, 0);
  cf::AmmoInput ammo;
  ammo.label = "M1911";
  ammo.magazine = 6;
  ammo.magazineSize = 8;
  ammo.reserve = 24;
  cf::ScoreInput score;
  score.mode = "tdm";
  score.teamScore = {12, 9};
  double t = 300;
  for (auto _ : state) {
    t -= 1.0 / 60;
    hud.tick(1.0 / 60);
    hud.setAmmo(ammo);
    hud.setHealth(73, 100, 20);
    hud.setTimer(t);
    hud.setScoreline(score);
    hud.setCrosshairSpread(9);
    benchmark::DoNotOptimize(hud.nodes().takeChanged());
  }
}
BENCHMARK(BM_HudFrameFullFeedAndPings);

}  // namespace
