// Benchmarks of hit resolution: a shotgun blast traced through a generated map among bodies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "combat/hitscan.hpp"
#include "config/weapons.hpp"
#include "core/rng.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"

namespace {

constexpr int kBodies = 16;

// One trigger pull of the shotgun (8 pellets) from a spawn over open ground toward 16 bodies
// standing 4 to 34 m ahead, aimed at the chest of the middle one.
void BM_HitscanShotgunBlast(benchmark::State& state) {
  const cf::MapRecord map = cf::generateMap("bench", "grass");
  const std::optional<cf::World> world = cf::openWorld(map);
  if (!world || map.spawns.empty()) {
    state.SkipWithError("the map could not be opened");
    return;
  }
  // The first spawn and heading (of 16) with 34 m of open ground ahead at eye height.
  glm::dvec3 eye(0), ahead(0);
  for (const cf::CellPos& spawn : map.spawns) {
    const glm::dvec3 at(spawn.x + 0.5, spawn.y + 1 + 1.6, spawn.z + 0.5);
    for (int k = 0; k < 16 && ahead.x == 0 && ahead.z == 0; ++k) {
      const glm::dvec3 d(std::cos(k * std::numbers::pi / 8), 0, std::sin(k * std::numbers::pi / 8));
      const glm::dvec3 end = at + d * 34.0;
      if (!world->raycast(at, d, 36) && world->surfaceY(end.x, end.z) >= 0) {
        eye = at;
        ahead = d;
      }
    }
  }
  if (ahead.x == 0 && ahead.z == 0) {
    state.SkipWithError("no open ground ahead of any spawn");
    return;
  }
  const glm::dvec3 side(-ahead.z, 0, ahead.x);

  std::vector<cf::ShotTarget> bodies;
  for (int i = 0; i < kBodies; ++i) {
    const double along = 4 + 2 * i;
    const double across = ((i % 5) - 2) * 0.6;
    const glm::dvec3 at = eye + ahead * along + side * across;
    const double feet = world->surfaceY(at.x, at.z) + 1;
    bodies.push_back({.id = i + 1, .feet = {at.x, feet, at.z}, .height = 1.8, .centre = {at.x, feet + 0.9, at.z}});
  }
  const cf::ShotTarget& aim = bodies[kBodies / 2];
  glm::dvec3 dir = glm::dvec3(aim.centre.x, aim.feet.y + 1.2, aim.centre.z) - eye;
  dir /= std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);

  const cf::HitscanShot shot = {.origin = eye, .dir = dir, .spread = 0.075, .row = *cf::findWeapon("shotgun")};
  cf::Rng rng("bench");
  const cf::RandomSource random = [&rng] { return rng.next(); };
  std::size_t hits = 0;
  for (auto _ : state) {
    const cf::HitscanResult r = cf::resolveHitscan(shot, *world, bodies, {}, random);
    hits += r.hits.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["hitsPerShot"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * shot.row.pellets);
}
BENCHMARK(BM_HitscanShotgunBlast)->Unit(benchmark::kMicrosecond);

}  // namespace
