#include "game/match.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cf {

glm::dvec3 standingSpotNear(const World& world, int x, int z) {
  const int maxRing = std::max(world.sx(), world.sz());
  for (int r = 0; r <= maxRing; ++r) {
    for (int dz = -r; dz <= r; ++dz) {
      for (int dx = -r; dx <= r; ++dx) {
        if (std::max(std::abs(dx), std::abs(dz)) != r) continue;  // this ring only
        const int cx = x + dx, cz = z + dz;
        if (cx < 0 || cz < 0 || cx >= world.sx() || cz >= world.sz()) continue;
        if (world.safeStand(cx + 0.5, cz + 0.5)) return {cx + 0.5, world.surfaceY(cx + 0.5, cz + 0.5) + 1, cz + 0.5};
      }
    }
  }
  const int cx = std::clamp(x, 0, world.sx() - 1), cz = std::clamp(z, 0, world.sz() - 1);
  return {cx + 0.5, std::max(0, world.surfaceY(cx + 0.5, cz + 0.5) + 1), cz + 0.5};
}

Match::Match(MatchOptions opts, World world, const std::vector<BlockEdit>& spawnCells, double startYaw)
    : opts_(std::move(opts)), world_(std::move(world)), startYaw_(startYaw) {
  for (const auto& c : spawnCells) spawnPoints_.emplace_back(c.x + 0.5, c.y + 1, c.z + 0.5);
  fallbackStart_ =
      spawnPoints_.empty() ? standingSpotNear(world_, world_.sx() / 2, world_.sz() / 2) : spawnPoints_.front();
}

bool Match::clockRuns() const {
  const std::string& r = opts_.rules;
  return r != "td" && r != "payload" && r != "snd" && r != "lights";
}

void Match::fixedUpdate(double dt) {
  if (matchOver_) return;
  if (!std::isfinite(dt) || dt <= 0) return;
  ++steps_;
  clockT_ += dt;
  // Steps still to come as their rules land: input, network, puppets, brains, bodies and weapons,
  // deaths, entities, world and mode ticks, respawns, the win check.
  if (clockRuns()) timeLeft_ -= dt;
}

void Match::endMatch(const std::string& winner) {
  if (matchOver_) return;
  matchOver_ = true;
  winner_ = winner;
}

MatchSummary Match::summary() const { return {matchOver_, winner_, clockT_, timeLeft_, steps_}; }

}  // namespace cf
