#include "game/match.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <utility>

#include "core/hex.hpp"
#include "config/colours.hpp"
#include "config/bots.hpp"
#include "config/match_envelope.hpp"
#include "config/modes.hpp"
#include "game/health.hpp"

namespace cf {

namespace {
// A spectator watches from above the map centre, looking down over it.
constexpr double kSpectateMinHeight = 34;
constexpr double kSpectateAbove = 10;
constexpr double kSpectatePitch = -0.9;
}  // namespace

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

  squads_ = squadNames(opts_.seed);
  recoverRng_ = Rng("recover:" + opts_.seed);
  // Routes through an edited cell no longer hold.
  edits_.setCellChanged([this](int x, int y, int z) {
    for (auto& b : brains_) b->noteEdit(x, y, z);
  });
  // Spawn jitter and pellet cones need not agree between peers, but drawn from the match seed a
  // headless match plays the same every time.
  random_ = [rng = std::make_shared<Rng>("jitter:" + opts_.seed)]() { return rng->next(); };

  auto local = std::make_unique<Player>(0, opts_.localName, false, parseHexColour(playerColour(0)), fallbackStart_);
  local->yaw = startYaw_;
  players_.push_back(std::move(local));

  // Bots: each at the spawn point after the player's (wrapping), named in turn; whoever builds
  // the match gives them brains (they stand still without one).
  const ModeRow* mode = findMode(opts_.rules);
  // Every seat but the player's own may hold a bot.
  const int seats = mode ? std::max(0, mode->maxPlayers - 1) : 0;
  const int bots = std::clamp(opts_.botCount, 0, seats);
  // Online the host's bots are 101 and up, so they never meet a member's id; a client shows them
  // as puppets of the host's.
  const int firstBotId = online() ? kFirstOnlineBotId : 1;
  for (int i = 0; i < bots; ++i) {
    const glm::dvec3 at =
        spawnPoints_.empty() ? fallbackStart_ : spawnPoints_[static_cast<std::size_t>(i + 1) % spawnPoints_.size()];
    const int id = firstBotId + i;
    auto bot = std::make_unique<Player>(id, std::string(kBotNames[static_cast<std::size_t>(i) % kBotNames.size()]), true,
                                        parseHexColour(playerColour(id)), at,
                                        mode && mode->coop ? kCoopBotHealth : kMatch.maxHealth);
    bot->netRemote = opts_.mode == "client";
    players_.push_back(std::move(bot));
  }
  for (auto& p : players_) {
    p->inv.resetForLife();
    p->weapons.fillAmmo();
    p->snapshotRenderPose();
  }
  syncTeams();
  if (opts_.spectate) beginSpectating();
}

void Match::syncTeams() {
  const ModeRow* mode = findMode(normalizeModeId(opts_.rules));
  std::vector<TeamBody> bodies;
  for (const auto& p : players_) {
    const BodyKind kind = p->team == kTeamHostiles    ? BodyKind::hostile
                          : p->team == kTeamResidents ? BodyKind::resident
                          : p->isBot                  ? BodyKind::bot
                                                      : BodyKind::human;
    bodies.push_back({p->id, kind});
  }
  // Offline the room is the local player alone; online the local member is body 0 here.
  std::vector<int> members = {local().id};
  if (!roomMembers_.empty()) {
    members.clear();
    for (const int id : roomMembers_) members.push_back(id == localMemberId_ ? local().id : id);
  }
  const std::vector<int> teams = assignTeams(*mode, members, bodies);
  for (std::size_t i = 0; i < players_.size() && i < teams.size(); ++i) players_[i]->team = teams[i];
}

glm::dvec3 Match::pickSpawnFor(Player& p) {
  std::vector<BodyPlace> places;
  for (const auto& o : players_) places.push_back({o->id, o->team, o->alive && !o->spectator, o->body.pos});
  const SpawnCrowd crowd = spawnCrowd(places, p.id, p.team, hasTeams());
  SpawnInput in{
      .team = p.team,
      .teams = hasTeams(),
      .towerDefence = opts_.rules == "td",
      .sites = spawnPoints_,
      .threats = crowd.threats,
      .allies = crowd.allies,
      .centre = standingSpotNear(world_, world_.sx() / 2, world_.sz() / 2),
  };
  if (const auto prev = previousSites_.find(p.id); prev != previousSites_.end()) in.previousSite = prev->second;
  const SpawnChoice choice = pickSpawn(world_, in, random_);
  if (choice.site) previousSites_[p.id] = *choice.site;
  return choice.pos;
}

void Match::beginSpectating() {
  const int cx = world_.sx() / 2, cz = world_.sz() / 2;
  const double y = std::max(kSpectateMinHeight, world_.surfaceY(cx + 0.5, cz + 0.5) + kSpectateAbove);
  if (!local().startSpectating({cx + 0.5, y, cz + 0.5}, 0, kSpectatePitch)) return;
  deploy_ = DeployState{};
  banners_.push_back(watchingBanner());
}

void Match::stepDeploy(double dt) {
  Player& me = local();
  deployPanel_.reset();
  if (me.spectator) {
    const DeployState::Tick t = deploy_.tick(dt, seats_);
    deployPanel_ = t.panel;
    if (t.ask) ++deployRequests_;
  } else if (me.spawnHold > 0) {
    deployPanel_ = DeployPanel{"SPAWNING", "WEAPONS HOT IN " + std::to_string(static_cast<int>(std::ceil(me.spawnHold))) + "s"};
  }
}

void Match::deployAnswer(bool granted) {
  Player& me = local();
  if (!me.spectator) return;
  deploy_.answered();
  if (!granted) return;
  if (!me.stopSpectating(pickSpawnFor(me), kMatch.maxHealth)) return;
  me.holdSpawn(kMatch.deployHold);
  me.inv.resetForLife();
  me.weapons.fillAmmo();
  banners_.push_back("DEPLOYED — GOOD HUNTING");
}

void Match::addBrain(std::unique_ptr<BodyBrain> brain) {
  if (!brain || !playerById(brain->bodyId())) return;
  brains_.push_back(std::move(brain));
}

BodyBrain* Match::brainOf(const Player& p) {
  for (auto& b : brains_) {
    if (b->bodyId() == p.id) return b.get();
  }
  return nullptr;
}

void Match::alertBrains() {
  if (brains_.empty()) return;
  for (const WakeNote& w : std::exchange(wakes_, {})) {
    Player* target = playerById(w.target);
    if (BodyBrain* b = target ? brainOf(*target) : nullptr) b->onHurt(w.attacker, w.from);
  }
  for (const ShotHeard& s : std::exchange(shotsHeard_, {})) {
    const Player* shooter = playerById(s.shooter);
    for (auto& b : brains_) {
      const Player* listener = playerById(b->bodyId());
      if (listener && (!shooter || isHostile(*listener, *shooter))) b->onGunfire(s.shooter, s.origin, s.rangeMul);
    }
  }
}

void Match::processDeaths() {
  for (auto& p : players_) {
    if (p->alive || p->netRemote || p->spectator || p->team == kTeamHostiles || p->team == kTeamResidents) continue;
    if (p->deathT < respawnDelayFor(false)) continue;
    const double health = p->maxHealth;
    if (!p->respawnAt(pickSpawnFor(*p), health)) continue;
    deathBooked_.erase(p->id);
    p->inv.resetForLife();
    p->weapons.fillAmmo();
    p->weapons.clearRecoil();
  }
}


bool Match::clockRuns() const { return !isUntimedMode(opts_.rules); }

WinInput Match::winInput() const {
  WinInput in;
  in.mode = normalizeModeId(opts_.rules);
  for (const auto& p : players_) {
    if (p->team != kTeamHostiles) in.topKills = std::max(in.topKills, p->stats.kills);
  }
  const std::array<int, 3> scores = teamScores();
  in.teamScore = {scores[0], scores[1]};
  in.timeLeft = timeLeft_;
  for (const auto& p : players_) in.liveHostiles += p->team == kTeamHostiles && p->alive;
  return in;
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

  if (net_) net_->networkTick(dt);
  stepDeploy(dt);

  // Puppets: placed at their replayed pose; their timers and death clocks run here.
  if (net_) net_->movePuppets();
  for (auto& p : players_) {
    if (p->netRemote) p->tickPuppet(dt);
  }

  // Brains think before the bodies move, in the order they joined.
  alertBrains();
  for (auto& b : brains_) {
    const Player* body = playerById(b->bodyId());
    if (body && !body->netRemote) b->think(*this, dt);
  }

  // Bodies simulated here: the local player on its input, others on their brain's (standing
  // still without one).
  InputSource& localInput = inputFrozen_ ? static_cast<InputSource&>(frozen_) : live;
  for (auto& p : players_) {
    if (p->netRemote) continue;
    const bool isLocal = p.get() == &local();
    BodyBrain* brain = isLocal ? nullptr : brainOf(*p);
    InputSource& in = isLocal ? localInput : brain ? brain->input() : static_cast<InputSource&>(frozen_);
    // Bots look with the default aim settings, never the local player's.
    static const AimSettings kBotAim{};
    const BodyEvents events = p->update(dt, in, world_, p->isBot ? kBotAim : aimSettings());
    if (isLocal) localEvents_ = events;
    stepHands(*p, in, dt);
  }

  // Deaths of bodies simulated here that no attacker caused: the void, lava, fire, drowning and
  // falls, each booked once.
  // Bots that leave the map are set back on it, and every brain learns where they fell.
  for (auto& p : players_) {
    if (p->netRemote) continue;
    if (p->alive && p->belowWorld()) {
      if (p->isBot) {
        const glm::dvec3 fellFrom = p->lastGround;
        p->recoverAi(world_, recoverRng_);
        for (auto& b : brains_) b->noteDeath(world_, fellFrom);
      } else {
        p->dieInVoid();
      }
    }
    if (!p->alive && p->envDeath != EnvCause::none && !deathBooked_.contains(p->id)) {
      bookEnvironmentalDeath(*p);
      for (auto& b : brains_) b->noteDeath(world_, p->lastGround);
    }
  }

  // Respawns.
  processDeaths();

  // The match clock, then the win check.
  if (clockRuns()) timeLeft_ -= dt;
  if (const WinResult verdict = checkWin(winInput()); verdict.over) endMatch(verdict);

  // With nobody to send them to, what the room would have been told is let go.
  if (!net_) {
    edits_.takeOutgoingEdits();
    edits_.takeOutgoingDamage();
    outgoingClaims_.clear();
    deathNotes_.clear();
  }
}

void Match::endMatch(const WinResult& verdict, std::optional<int> nukeOwner) {
  if (matchOver_) return;
  matchOver_ = true;
  deployPanel_.reset();
  ResultInput in;
  in.mode = normalizeModeId(opts_.rules);
  in.verdict = verdict;
  if (nukeOwner) {
    if (const Player* owner = playerById(*nukeOwner)) {
      in.nukeOwner = owner->name;
      in.nukeOwnerIsLocal = owner == &local();
    }
    in.verdict.reason = "nuke";
  }
  in.localId = local().id;
  in.squads = squads_.names;
  const std::array<int, 3> scores = teamScores();
  in.teamScore = {scores[0], scores[1]};
  in.timeLeft = timeLeft_;
  for (const auto& p : players_) {
    if (p->team == kTeamResidents) continue;
    in.rows.push_back({.id = p->id, .name = p->name, .team = p->team, .isBot = p->isBot, .alive = p->alive,
                       .kills = p->stats.kills, .deaths = p->stats.deaths, .bestStreak = p->stats.bestStreak,
                       .damage = p->stats.damage, .headshots = p->stats.headshots,
                       .gear = std::popcount(static_cast<unsigned>(p->gear)), .casualties = p->stats.casualties});
    if (p->stats.casualties > 0) in.casualtiesBy.emplace_back(p->name, p->stats.casualties);
  }
  in.kills.assign(killLog_.records().begin(), killLog_.records().end());
  result_ = buildResult(in);
  banners_.push_back(result_->ruled);
}

MatchSummary Match::summary() const {
  MatchSummary s;
  s.over = matchOver_;
  if (result_) {
    s.winner = result_->title;
    s.reason = result_->reason;
    s.winnerTeam = result_->winnerTeam;
  }
  s.teamScores = teamScores();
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
