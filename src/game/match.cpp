#include "game/match.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/hex.hpp"
#include "config/colours.hpp"
#include "config/match_envelope.hpp"
#include "game/health.hpp"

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
    : opts_(std::move(opts)), world_(std::move(world)), startYaw_(startYaw), timeLeft_(kMatch.lengthSec) {
  for (const auto& c : spawnCells) spawnPoints_.emplace_back(c.x + 0.5, c.y + 1, c.z + 0.5);
  fallbackStart_ =
      spawnPoints_.empty() ? standingSpotNear(world_, world_.sx() / 2, world_.sz() / 2) : spawnPoints_.front();

  auto local = std::make_unique<Player>(0, opts_.localName, false, parseHexColour(playerColour(0)), fallbackStart_);
  local->yaw = startYaw_;
  local->inv.resetForLife();
  local->snapshotRenderPose();
  players_.push_back(std::move(local));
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
  for (auto& p : players_) p->snapshotRenderPose();

  // Input.
  InputSource& live = input_ ? *input_ : frozen_;
  live.update();

  // Bodies simulated here (network, puppets and brains join as their rules land).
  InputSource& localInput = inputFrozen_ ? static_cast<InputSource&>(frozen_) : live;
  localEvents_ = local().update(dt, localInput, world_);
  stepHands(local(), localInput, dt);

  // Deaths of bodies simulated here: the void.
  for (auto& p : players_) {
    if (p->alive && p->belowWorld()) p->dieInVoid();
  }

  // The match clock (the win check follows as the modes land).
  if (clockRuns()) timeLeft_ -= dt;
}

void Match::endMatch(const std::string& winner) {
  if (matchOver_) return;
  matchOver_ = true;
  winner_ = winner;
}

MatchSummary Match::summary() const {
  MatchSummary s;
  s.over = matchOver_;
  s.winner = winner_;
  s.clockT = clockT_;
  s.timeLeft = timeLeft_;
  s.steps = steps_;
  s.mapSx = world_.sx();
  s.mapSy = world_.sy();
  s.mapSz = world_.sz();
  s.mapDigest = mapDigest_;
  s.localStock = local().inv.stock();
  s.localItems = local().inv.carriedItems();
  s.terrainLog = edits_.terrainLog().size();
  const Player& me = local();
  s.localPosition = me.body.pos;
  s.localHealth = me.health;
  s.localArmor = me.armor;
  if (!me.alive) s.localDeathCause = std::string(envCauseText(me.envDeath));
  return s;
}

}  // namespace cf
