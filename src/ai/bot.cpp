/*
 * Drives one computer-controlled player, turning what the match shows into inputs once per tick.
 * think is the entry point. It counts down timers and clears memory after a death. It then runs
 * role, target and goal choice, contact listening, navigation, harvesting, healing, building,
 * aiming, stuck checks and weapon use, in that order. Each step reads fields that the earlier
 * steps set on the same tick. Contacts from hits and gunfire, grudges against killers, the last
 * seen position and the navigation memory carry over between ticks. The random stream is seeded
 * from the body id and difficulty name alone.
 */
#include "ai/bot.hpp"
#include "ai/bot_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "ai/bot_roles.hpp"
#include "ai/gunnery.hpp"
#include "ai/loot_wanted.hpp"
#include "ai/perception.hpp"
#include "ai/streak_pick.hpp"
#include "config/bot_behaviour.hpp"
#include "config/weapons.hpp"
#include "core/det_math.hpp"
#include "game/match.hpp"

namespace cf {
namespace {

constexpr const BotBehaviour& B = kBotBehaviour;
constexpr double kPi = 3.141592653589793;


// Feet on top of column (x, z), at its centre.
glm::dvec3 onSurface(const World& world, double x, double z) {
  // Snaps to the centre of the cell, so x = 3.7 gives 3.5; the feet sit one above the surface
  // block's y.
  const double cx = std::floor(x) + 0.5, cz = std::floor(z) + 0.5;
  return {cx, world.surfaceY(cx, cz) + 1.0, cz};
}

// Keeps x and z at least margin inside the edges; margin 1 on a world 64 wide gives x in [1, 62].
glm::dvec3 clampInside(const World& world, glm::dvec3 p, double margin) {
  p.x = std::clamp(p.x, margin, world.sx() - 1 - margin);
  p.z = std::clamp(p.z, margin, world.sz() - 1 - margin);
  return p;
}

}  // namespace

// Decides from the id alone whether this bot carries mines. The id times a fixed constant, wrapped
// to 32 bits and read as signed, has its magnitude's last three digits taken as a fraction of
// 1000. That fraction is compared with the configured share, so the same id always gets the same
// answer.
bool botCarriesMine(int id) {
  const std::uint32_t h = static_cast<std::uint32_t>(id) * 2654435761u;
  // The hash read as a signed 32-bit number, then its magnitude.
  const std::int64_t signedHash = static_cast<std::int32_t>(h);
  // Widened to 64 bits first, so taking the magnitude of the most negative 32-bit value cannot
  // overflow.
  const std::int64_t magnitude = signedHash < 0 ? -signedHash : signedHash;
  return static_cast<double>(magnitude % 1000) / 1000 < kBotMines.share;
}

// The random seed is built from id and difficulty name, so different bots draw different numbers.
// The first grenade and the first mine wait for their configured delays.
Bot::Bot(int bodyId, std::string_view difficulty, BotHooks hooks)
    : id_(bodyId),
      difficulty_(difficulty),
      grade_(botDifficulty(difficulty)),
      hooks_(std::move(hooks)),
      rng_("bot:" + std::to_string(bodyId) + ":" + std::string(difficulty)),
      grenadeCooldown_(B.firstGrenade),
      mineCooldown_(B.firstMine) {}

// Derives the base role from mode, id and team flag. role_ starts equal to it, and chooseRole
// recomputes role_ from it on every tick.
void Bot::setMode(std::string_view mode, bool teamMode) {
  mode_ = std::string(mode);
  teamMode_ = teamMode;
  baseRole_ = cf::baseRole(mode_, id_, teamMode_);
  role_ = baseRole_;
}


// A live target's eye when chooseTargets set one; otherwise the last seen position, which may be
// empty.
std::optional<glm::dvec3> Bot::guidancePoint() const {
  if (guidance_) return guidance_;
  return lastSeen_;
}

void Bot::noteDeath(const World& world, const glm::dvec3& where) { markDeath(nav_, world, where.x, where.z); }

void Bot::addContact(int id, const glm::dvec3& at, double ttl) {
  // One entry per id, the newest last; a known contact keeps the distance it is approached from.
  double back = 0;
  const auto known = std::find_if(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.id == id; });
  if (known != contacts_.end()) {
    back = known->flankBack;
    contacts_.erase(known);
  } else {
    back = rng_.range(B.contactFlankMin, B.contactFlankMax);
  }
  contacts_.push_back({id, at.x, at.z, ttl, back});
  // Past the cap the oldest entry goes. A refreshed contact moves to the back, so the one dropped
  // is the contact left unrefreshed longest.
  if (static_cast<int>(contacts_.size()) > B.maxContacts) contacts_.erase(contacts_.begin());
}

// Every hit extends the flinch to at least the grade's flinch time and records where the hit came
// from. Only a hit from another body becomes a contact, so self-damage is not chased.
void Bot::onHurt(std::optional<int> attacker, const glm::dvec3& from) {
  flinch_ = std::max(flinch_, grade_.flinchSec);
  hurtTimer_ = B.hurtMemorySec;
  hurtFrom_ = from;
  if (attacker && *attacker != id_) {
    addContact(*attacker, from, B.hurtContactMemory);
  }
}

// Shots are heard only within hearingRange scaled by rangeMul. A bot with no known position,
// before its first live tick or while dead, hears nothing.
void Bot::onGunfire(int shooter, const glm::dvec3& origin, double rangeMul) {
  if (shooter == id_ || !lastPosKnown_) return;
  if (dist3(origin, lastPos_) > B.hearingRange * rangeMul) return;
  addContact(shooter, origin, B.hearingMemory);
}

Player* Bot::targetBody(Match& match) const { return target_ ? match.playerById(*target_) : nullptr; }

// Contacts lose dt of life and are removed at 0. Every cooldown is clamped at 0 so a long dt
// cannot drive it negative. A forced dig ends early once its budget is spent.
void Bot::tickTimers(double dt) {
  for (Contact& c : contacts_) c.ttl -= dt;
  std::erase_if(contacts_, [](const Contact& c) { return c.ttl <= 0; });
  auto down = [dt](double& t) { t = std::max(0.0, t - dt); };
  down(detourTimer_);
  down(jumpCooldown_);
  down(grenadeCooldown_);
  down(mineCooldown_);
  down(reactionTimer_);
  down(useCooldown_);
  down(digCooldown_);
  down(hurtTimer_);
  down(buildCooldown_);
  down(aimSettle_);
  down(flinch_);
  down(lootCooldown_);
  down(escapeTimer_);
  if (forcedDig_ > 0) {
    forcedDig_ = std::max(0.0, forcedDig_ - dt);
    if (forcedDigBudget_ <= 0) forcedDig_ = 0;
  }
}

// Called once, on the first tick the body is found dead. If the last hit came from someone else
// who is still in the match, that player gains a grudge. Everything tied to the past life is then
// cleared. Grudges, waypoint, loot goal, nav memory and the tally are kept.
void Bot::forgetLife(Match& match, Player& me) {
  if (me.lastHitBy && *me.lastHitBy != id_ && match.playerById(*me.lastHitBy)) grudges_[*me.lastHitBy] += 1;
  target_.reset();
  airTarget_.reset();
  lastSeen_.reset();
  contacts_.clear();
  routeStep_.reset();
  verdict_.reset();
  digCell_.reset();
  busy_ = BotBusy::none;
  escapeTimer_ = 0;
  escapes_ = 0;
  sidesteps_ = 0;
  holdPoint_.reset();
  aimPoint_.reset();
  firePatience_ = 0;
  flinch_ = 0;
  detourPoint_.reset();
  detourTimer_ = 0;
  gemCell_.reset();
  plantTimer_ = 0;
  buildPlan_.reset();
  buildSpent_.clear();
  buildPlaced_ = 0;
  reactionTimer_ = 0;
  aimSettle_ = 0;
  fireBurst_ = 0;
  burstPause_ = 0;
  pendingGrenade_ = 0;
  hurtTimer_ = 0;
  forcedDig_ = 0;
  engaged_ = false;
  engagedAir_ = false;
  stuckCount_ = 0;
  noProgress_ = 0;
  progressGoal_.reset();
  recentPos_.clear();
  returnCell_.reset();
  stillTimer_ = 0;
  strafeTimer_ = 0;
  holdTimer_ = 0;
  forcedDigBudget_ = 0;
  verdict_.reset();
}

// Returns at once for a non-finite or non-positive dt, or when the body is gone. clear runs before
// any later return, so a dead bot, or one that cannot act, presses nothing on this tick.
void Bot::think(Match& match, double dt) {
  if (!std::isfinite(dt) || dt <= 0) return;
  Player* body = match.playerById(id_);
  if (!body) return;
  Player& me = *body;
  input_.update();
  input_.clear();
  age_ += dt;
  nav_.tick(dt);
  tickTimers(dt);

  // wasAlive_ limits forgetLife to a single call per death. Dropping lastPosKnown_ keeps the jump
  // to the respawn point out of the walking tally.
  if (!me.alive) {
    if (wasAlive_) forgetLife(match, me);
    wasAlive_ = false;
    lastPosKnown_ = false;
    return;
  }
  wasAlive_ = true;
  if (lastPosKnown_) {
    const double moved = flatDist(me.body.pos, lastPos_);
    if (moved < 3) tally_.metresWalked += moved;  // more is a respawn or a recovery, not a walk
  }
  lastPos_ = me.body.pos;
  lastPosKnown_ = true;
  // Timers and position tracking above still run when the body cannot act.
  if (!me.canAct()) return;

  // Starts every tick false; the idle reset below and tallyStuck read it after navigation has run.
  movedKey_ = false;
  // Order matters here. chooseTargets sets engaged_, which chooseGoal and listen read. listen may
  // replace the goal before navigate uses it.
  chooseRole(match, me);
  chooseTargets(match, me);
  chooseGoal(match, me, dt);
  listen(match.world(), me);

  // Sprints when the goal asks for it, or whenever there is nothing to fight.
  if (goal_) navigate(match, me, dt, *goal_, sprintWish_ || (!engaged_ && !target_ && !airTarget_));
  // Harvesting is tried only when the bot is otherwise free, and a harvesting tick skips aim and
  // weapons below.
  const bool harvesting = busy_ == BotBusy::none && harvestGems(match, me, dt);
  if (!engaged_ && !me.inv.usingItem) tendWounds(match, me);

  // In free-for-all a roaming bot that has stood still too long starts over somewhere else.
  stillTimer_ = movedKey_ ? 0 : stillTimer_ + dt;
  // A bot in the defend role is left standing where it is.
  if (mode_ == "ffa" && role_ != "defend" && stillTimer_ >= B.idleReset) {
    waypoint_.reset();
    lootGoal_.reset();
    stillTimer_ = 0;
  }

  // Building neither starts nor advances during a dig, and a plan in progress goes on before any
  // new one is considered.
  if (busy_ != BotBusy::dig) {
    if (buildPlan_) {
      advanceBuild(match, me, dt);
    } else if (buildCooldown_ <= 0) {
      considerBuilding(match, me);
    }
  }

  if (busy_ == BotBusy::none && !harvesting) aim(match, me, dt);
  checkStuck(match, me);
  if (busy_ == BotBusy::none && !harvesting) useWeapons(match, me, dt);
  // Runs last so it sees this tick's goal, engagement and movement.
  tallyStuck(me, dt);
}

// Fills the situation from the optional hooks, where a missing hook counts as false. It also sets
// hurtAlly when a living teammate within helpRange is at or below allyHurtFrac of max health.
// currentRole then picks the role from the base role.
void Bot::chooseRole(Match& match, Player& me) {
  RoleSituation s;
  s.baseUnderAttack = hooks_.baseUnderAttack && hooks_.baseUnderAttack();
  s.flagPressure = hooks_.flagPressure && hooks_.flagPressure(me);
  s.squadBehind = hooks_.behind && hooks_.behind(me);
  for (const auto& o : match.players()) {
    if (o->id == id_ || !o->alive || o->spectator || o->team != me.team) continue;
    if (flatDist(o->body.pos, me.body.pos) <= B.helpRange && o->health <= B.allyHurtFrac * o->maxHealth) {
      s.hurtAlly = true;
      break;
    }
  }
  role_ = currentRole(baseRole_, s);
}

// Snapshots every other player and keeps those canSee allows as visible. bestTarget picks among
// the seen bodies, given all of them and the current target. A helicopter is considered only with
// ammunition for the weapon in hand, and only the nearest one within airRange that is in line of
// sight.
void Bot::chooseTargets(Match& match, Player& me) {
  std::vector<SeenBody> others;
  for (const auto& o : match.players()) {
    if (o->id == id_) continue;
    SeenBody s;
    s.id = o->id;
    s.team = o->team;
    s.feet = o->body.pos;
    s.eye = o->eye();
    s.yaw = o->yaw;
    s.health = o->health;
    s.maxHealth = o->maxHealth;
    s.alive = o->alive;
    s.spectator = o->spectator;
    s.civilian = o->civilian;
    s.enemy = match.isHostile(me, *o);
    s.onObjective = hooks_.onObjective && hooks_.onObjective(*o);
    if (const auto g = grudges_.find(o->id); g != grudges_.end()) s.grudges = g->second;
    others.push_back(s);
  }
  const glm::dvec3 eye = me.eye();
  visible_.clear();
  std::vector<SeenBody> seen;
  for (const SeenBody& o : others) {
    if (!canSee(match.world(), eye, me.yaw, o)) continue;
    visible_.push_back(o.id);
    seen.push_back(o);
  }
  const std::optional<int> ground = bestTarget(me.body.pos, role_, me.team, seen, others, target_);
  double groundDist = 1e18;
  // Stays at 1e18 with no ground target, so any helicopter then wins.
  if (ground) groundDist = dist3(match.playerById(*ground)->eye(), eye);

  // Helicopters only with rounds in hand.
  std::optional<AirTarget> air;
  const Ammo inHand = me.weapons.ammoOf(me.weapons.currentKind(me.alive));
  if (hooks_.air && inHand.mag + inHand.reserve > 0) {
    double best = B.airRange;
    for (const AirTarget& a : hooks_.air(me)) {
      const double d = dist3(a.pos, eye);
      if (d <= best && match.world().lineOfSight(eye, a.pos)) {
        best = d;
        air = a;
      }
    }
  }
  // With airHold 2, for example, a helicopter 20 away beats a ground target 50 away (40 < 50), but
  // not one 30 away.
  const bool takeAir = air && (!ground || dist3(air->pos, eye) * B.airHold < groundDist);

  const std::optional<int> newGround = takeAir ? std::nullopt : ground;
  const std::optional<int> newAir = takeAir ? std::optional<int>(air->id) : std::nullopt;
  // A change to a new target restarts the settle time and fire patience. It restarts the reaction
  // delay too, unless one is still counting down. Losing every target restarts none of these.
  if ((newGround || newAir) && (newGround != target_ || newAir != airTarget_)) {
    if (reactionTimer_ <= 0) reactionTimer_ = grade_.reactionMs / 1000;
    aimSettle_ = grade_.settleSec;
    firePatience_ = 0;
  }
  target_ = newGround;
  airTarget_ = newAir;
  airSeen_ = takeAir ? air : std::nullopt;
  if (!target_ && !airTarget_) aimPoint_.reset();
  guidance_.reset();
  if (const Player* t = targetBody(match)) {
    lastSeen_ = t->body.pos;
    guidance_ = t->eye();
  } else if (airSeen_) {
    guidance_ = airSeen_->pos;
  }
  // Whole steps of the fixed clock do not add up to the reaction time exactly.
  constexpr double kTimerSlack = 1e-9;
  engaged_ = (target_ || airTarget_) && reactionTimer_ <= kTimerSlack;
  engagedAir_ = engaged_ && airTarget_.has_value();
}

// Picks the goal by priority, and the first match wins. The order is: a running detour, then the
// objective when the pressOn hook says to keep going mid-fight, then a fight position. After that
// come the last seen spot, the objective, a hurt teammate (support and defend only), loot, and
// finally a waypoint. sprintWish_ and goalIsObjective_ are cleared first and set only by the
// branches that want them.
void Bot::chooseGoal(Match& match, Player& me, double dt) {
  const World& world = match.world();
  goalIsObjective_ = false;
  sprintWish_ = false;
  const Player* t = targetBody(match);
  const std::optional<glm::dvec3> objective = hooks_.objective ? hooks_.objective(me, role_) : std::nullopt;

  if (detourPoint_ && detourTimer_ > 0) {
    goal_ = detourPoint_;
    sprintWish_ = true;
    // During a detour the goal counts as the objective only if progress toward a goal was being
    // tracked and an objective exists.
    goalIsObjective_ = progressGoal_ && objective;
    return;
  }
  detourPoint_.reset();
  if (engaged_ && t && objective && hooks_.pressOn && hooks_.pressOn(me, role_, *t)) {
    goal_ = objective;
    sprintWish_ = true;
    goalIsObjective_ = true;
    return;
  }
  if (engaged_) {
    // Positions relative to the ground target, else the helicopter, else the bot itself.
    const glm::dvec3 at = t ? t->body.pos : airSeen_ ? airSeen_->pos : me.body.pos;
    strafeTimer_ -= dt;
    if (strafeTimer_ <= 0) {
      // A new strafe side and duration are drawn only after the previous one runs out.
      strafeDir_ = rng_.chance(0.5) ? 1 : -1;
      strafeTimer_ = rng_.range(B.strafeMin, B.strafeMax);
    }
    const double d = flatDist(at, me.body.pos);
    // w is the flat unit vector toward the target and s is w turned a quarter turn, signed by
    // strafe side. At zero distance w falls back to (0, -1).
    const glm::dvec2 w = d > 0 ? glm::dvec2((at.x - me.body.pos.x) / d, (at.z - me.body.pos.z) / d) : glm::dvec2(0, -1);
    const glm::dvec2 s = glm::dvec2(-w.y, w.x) * strafeDir_;
    glm::dvec2 p(me.body.pos.x, me.body.pos.z);
    // Too far: step forward. Too close: back off and slide sideways. In between: strafe. The goal
    // keeps the bot's own height.
    if (d > B.advanceBeyond) {
      p += w * B.advanceBy;
    } else if (d < B.backOffUnder) {
      p += -w * B.backOffBy + s * B.backOffSlide;
    } else {
      p += s * B.strafeBy;
    }
    goal_ = glm::dvec3(p.x, me.body.pos.y, p.y);
    return;
  }
  // Coming within lastSeenForget of the last seen spot drops it, so the search there ends.
  if (lastSeen_ && flatDist(*lastSeen_, me.body.pos) < B.lastSeenForget) lastSeen_.reset();
  if (lastSeen_) {
    goal_ = lastSeen_;
    return;
  }
  if (objective) {
    goal_ = objective;
    sprintWish_ = true;
    goalIsObjective_ = true;
    return;
  }
  if (role_ == "support" || role_ == "defend") {
    const Player* hurt = nullptr;
    double best = B.helpRange;
    for (const auto& o : match.players()) {
      if (o->id == id_ || !o->alive || o->spectator || o->team != me.team) continue;
      const double d = flatDist(o->body.pos, me.body.pos);
      if (d <= best && o->health <= B.allyHurtFrac * o->maxHealth) {
        best = d;
        hurt = o.get();
      }
    }
    if (hurt) {
      goal_ = hurt->body.pos;
      sprintWish_ = true;
      return;
    }
  }
  if (const auto loot = lootGoal(match, me)) {
    goal_ = loot;
    sprintWish_ = true;
    return;
  }
  // A new waypoint is drawn when there is none or the current one is within waypointReached.
  if (!waypoint_ || flatDist(*waypoint_, me.body.pos) <= B.waypointReached) waypoint_ = newWaypoint(match, me);
  goal_ = waypoint_;
  (void)world;
}

// Swaps the goal for a flanking point near the nearest remembered contact. This happens only when
// the bot is free, not fighting, has contacts, and holds a goal that is not the objective.
void Bot::listen(const World& world, Player& me) {
  if (busy_ != BotBusy::none || engaged_ || contacts_.empty() || goalIsObjective_ || !goal_) return;
  const glm::dvec2 at(me.body.pos.x, me.body.pos.z);
  const Contact* nearest = nullptr;
  double best = 1e18;
  for (const Contact& c : contacts_) {
    const glm::dvec2 cp(c.x, c.z);
    if (waypoint_) {
      // A contact already on the way to the waypoint needs no detour.
      const glm::dvec2 w(waypoint_->x, waypoint_->z);
      // Projects the contact onto the segment from the bot to the waypoint. With the bot at (0,0),
      // the waypoint at (10,0) and a contact at (5,1), u = 0.5 and the contact is 1 from the path,
      // so it is skipped if contactSkipAhead is at least 1.
      const glm::dvec2 seg = w - at;
      const double len2 = seg.x * seg.x + seg.y * seg.y;
      if (len2 > 0) {
        const double u = ((cp - at).x * seg.x + (cp - at).y * seg.y) / len2;
        if (u > 0 && u <= 1) {
          const glm::dvec2 foot = at + seg * u;
          if (detHypot(cp.x - foot.x, cp.y - foot.y) <= B.contactSkipAhead) continue;
        }
      }
    }
    const double d = detHypot(cp.x - at.x, cp.y - at.y);
    if (d < best) {
      best = d;
      nearest = &c;
    }
  }
  if (!nearest) return;
  const double a = detAtan2(nearest->z - at.y, nearest->x - at.x);
  // Spreads bots over five flank offsets by id: id % 5 of 0 to 4 gives k = -1, -0.5, 0, 0.5, 1, so
  // ids 3 and 8 take the same side.
  const double k = (std::abs(id_) % 5 - 2) / 2.0;
  const double back = nearest->flankBack;
  // The point lies flankBack short of the contact along the direction from the bot, turned by
  // flankAngle times k. It is then kept one cell inside the edges and dropped onto the surface.
  glm::dvec3 p(nearest->x - detCos(a + B.flankAngle * k) * back, 0, nearest->z - detSin(a + B.flankAngle * k) * back);
  p = clampInside(world, p, 1);
  p = onSurface(world, p.x, p.z);
  // The goal moves only when the flank point is more than contactReplace away from it, so small
  // shifts leave the goal as it is.
  if (flatDist(p, *goal_) > B.contactReplace) goal_ = p;
}

// A remembered crate is dropped once it is missing from the crate list or has been reached. A new
// crate is searched for only after lootCooldown_ runs out, taking the nearest wanted one within
// seekRange. Finding none starts a random retry delay. Without a crate goal, the nearest drop
// within dropSeekRange is returned, wanted or not.
std::optional<glm::dvec3> Bot::lootGoal(Match& match, Player& me) {
  if (lootGoal_) {
    bool present = false;
    if (hooks_.crates) {
      // With no crates hook, present stays false and any remembered crate is dropped.
      for (const LootSpot& c : hooks_.crates()) present |= c.id == lootGoal_->id;
    }
    if (!present || flatDist(lootGoal_->pos, me.body.pos) <= B.crateReached) lootGoal_.reset();
  }
  if (!lootGoal_ && lootCooldown_ <= 0 && hooks_.crates) {
    double best = B.seekRange;
    for (const LootSpot& c : hooks_.crates()) {
      const double d = flatDist(c.pos, me.body.pos);
      if (d <= best && wantsLoot(match, me, c.kind)) {
        best = d;
        lootGoal_ = c;
      }
    }
    if (!lootGoal_) lootCooldown_ = rng_.range(B.lootRetryMin, B.lootRetryMax);
  }
  if (lootGoal_) return lootGoal_->pos;
  if (hooks_.drops) {
    std::optional<glm::dvec3> nearest;
    double best = B.dropSeekRange;
    for (const LootSpot& d : hooks_.drops()) {
      const double dd = flatDist(d.pos, me.body.pos);
      if (dd <= best) {
        best = dd;
        nearest = d.pos;
      }
    }
    return nearest;
  }
  return std::nullopt;
}

// Gathers the bot's health, armour, plates, rockets, stim, stone and gear, and lets lootWanted
// judge the crate kind. bankMode is set when the match rules are "bb".
bool Bot::wantsLoot(Match& match, const Player& me, std::string_view kind) const {
  LootNeeds n;
  n.bankMode = match.rules() == "bb";
  n.gearMask = me.gearMask();
  n.health = me.health;
  n.maxHealth = me.maxHealth;
  n.plates = me.inv.itemCount("armor");
  n.armor = me.armor;
  n.maxArmor = me.maxArmor();
  n.rockets = me.weapons.rocketAmmo;
  n.stimRunning = me.stimT > 0;
  n.stoneBlocks = me.inv.blockCount(STONE);
  return lootWanted(kind, n);
}

// Tries three sources in order. First, with enemyChance, a flank point behind the best-scored
// enemy. Next, a spot in one cell of an n by n sector grid. Last, up to randomTries random
// columns. Every pick needs its surface between surfaceMin and the top margin. The flank and
// random picks also reject spots within crowdReject of a living player. The random search falls
// back to its first valid but crowded spot, then to the world centre at fallbackHeight.
glm::dvec3 Bot::newWaypoint(Match& match, Player& me) {
  const World& world = match.world();
  const auto& W = kBotWaypoints;
  auto surfaceOk = [&](int s) { return s > W.surfaceMin && s < world.sy() - W.surfaceBelowTop; };
  auto crowded = [&](const glm::dvec3& p) {
    for (const auto& o : match.players()) {
      if (o->id == id_ || !o->alive || o->spectator) continue;
      if (flatDist(o->body.pos, p) < B.crowdReject) return true;
    }
    return false;
  };
  if (rng_.chance(W.enemyChance)) {
    const Player* pick = nullptr;
    double best = 1e18;
    for (const auto& e : match.players()) {
      if (e->id == id_ || !e->alive || e->spectator || !match.isHostile(me, *e)) continue;
      const double mine = flatDist(e->body.pos, me.body.pos);
      int nearer = 0;
      for (const auto& a : match.players()) {
        if (a->id == id_ || !a->alive || a->spectator || a->team != me.team || a->id == e->id) continue;
        if (flatDist(a->body.pos, e->body.pos) < mine) ++nearer;
      }
      // Distance plus allyPenalty for each teammate nearer to that enemy than the bot is, so
      // enemies that allies already cover score worse.
      const double score = mine + W.allyPenalty * nearer;
      if (score < best) {
        best = score;
        pick = e.get();
      }
    }
    if (pick) {
      const double a = detAtan2(pick->body.pos.z - me.body.pos.z, pick->body.pos.x - me.body.pos.x);
      const double k = (std::abs(id_) % 5 - 2) / 2.0;
      double x = pick->body.pos.x - detCos(a + B.flankAngle * k) * W.flankShort;
      double z = pick->body.pos.z - detSin(a + B.flankAngle * k) * W.flankShort;
      x = std::clamp(x, static_cast<double>(W.edgeMin), static_cast<double>(world.sx() - W.edgeMax));
      z = std::clamp(z, static_cast<double>(W.edgeMin), static_cast<double>(world.sz() - W.edgeMax));
      const glm::dvec3 p = onSurface(world, x, z);
      // p.y - 1 is the height of the surface block itself.
      if (surfaceOk(static_cast<int>(p.y) - 1) && !crowded(p)) return p;
    }
  }
  {
    const int n = W.sectors;
    // The index moves on by one every sectorEvery seconds of age and is offset by 7 times the id.
    // With n = 3, id 2 at age 0 gives 14 % 9 = 5, which is column 2, row 1.
    const int index = (std::abs(id_) * 7 + static_cast<int>(std::floor(age_ / W.sectorEvery))) % (n * n);
    const double col = index % n, row = index / n;
    const double fx = rng_.range(W.sectorInMin, W.sectorInMax), fz = rng_.range(W.sectorInMin, W.sectorInMax);
    double x = (col + fx) * world.sx() / n, z = (row + fz) * world.sz() / n;
    x = std::clamp(x, static_cast<double>(W.sectorEdgeMin), static_cast<double>(world.sx() - W.sectorEdgeMax));
    z = std::clamp(z, static_cast<double>(W.sectorEdgeMin), static_cast<double>(world.sz() - W.sectorEdgeMax));
    const glm::dvec3 p = onSurface(world, x, z);
    if (surfaceOk(static_cast<int>(p.y) - 1)) return p;
  }
  std::optional<glm::dvec3> firstValid;
  for (int i = 0; i < W.randomTries; ++i) {
    const double x = rng_.integer(W.randomEdgeMin, world.sx() - W.randomEdgeMax);
    const double z = rng_.integer(W.randomEdgeMin, world.sz() - W.randomEdgeMax);
    const glm::dvec3 p = onSurface(world, x, z);
    if (!surfaceOk(static_cast<int>(p.y) - 1)) continue;
    if (!crowded(p)) return p;
    if (!firstValid) firstValid = p;
  }
  if (firstValid) return *firstValid;
  return {world.sx() / 2 + 0.5, static_cast<double>(W.fallbackHeight), world.sz() / 2 + 0.5};
}

// The turn from steerLook, which applies the slew rate and aim error, is pushed as look input with
// both signs flipped.
void Bot::look(Player& me, const glm::dvec3& point, double slew, double error, double dt) {
  const LookTurn t = steerLook(me.yaw, me.pitch, me.eye(), point, slew, error, age_, id_, dt);
  input_.pushLook(-t.yaw, -t.pitch);
}

void Bot::lookAtCell(Player& me, const glm::dvec3& point, double dt) {
  // A direct look uses slew 12 and no aim error.
  constexpr double kDirectSlew = 12;
  look(me, point, kDirectSlew, 0, dt);
}

// Picks one thing to look at, and the first match wins. The order is: the ground target while
// engaged on the ground, a spot ahead of and below the feet while planting, the helicopter while
// engaged in the air, the last seen spot, then the goal while moving or detouring. ADS is pressed
// only when the aim routine asks for it.
void Bot::aim(Match& match, Player& me, double dt) {
  const glm::dvec3 eye = me.eye();
  if (engaged_ && !engagedAir_) {
    if (const Player* t = targetBody(match)) {
      const BodyAim a = aimAtBody(grade_, eye, t->eye(), t->body.pos.y, t->body.vel, flinch_ > 0);
      aimPoint_ = a.point;
      aimCone_ = a.cone;
      aimDistance_ = a.distance;
      look(me, a.point, grade_.slew, a.error, dt);
      if (a.ads) input_.set(ActionName::ads, true);
      return;
    }
  }
  // Looks 2.4 ahead of the feet along the facing and 1.05 below them.
  if (plantTimer_ > 0) {
    constexpr double kPlantAhead = 2.4, kPlantBelow = 1.05, kPlantSlew = 9, kPlantError = 0.004;
    const glm::dvec3 f = facing(me.yaw);
    look(me, me.body.pos + f * kPlantAhead - glm::dvec3(0, kPlantBelow, 0), kPlantSlew, kPlantError, dt);
    return;
  }
  if (engagedAir_ && airSeen_) {
    const BodyAim a = aimAtPoint(grade_, eye, airSeen_->pos, airSeen_->vel, flinch_ > 0, airSeen_->radius);
    aimPoint_ = a.point;
    aimCone_ = a.cone;
    aimDistance_ = a.distance;
    look(me, a.point, grade_.slew, a.error, dt);
    if (a.ads) input_.set(ActionName::ads, true);
    return;
  }
  if (lastSeen_ && !engaged_) {
    constexpr double kAbove = 1.5, kSlew = 5.5, kError = 0.01;
    look(me, *lastSeen_ + glm::dvec3(0, kAbove, 0), kSlew, kError, dt);
    return;
  }
  if (goal_ && (movedKey_ || detourTimer_ > 0)) {
    constexpr double kAbove = 1.2, kSlew = 3.2, kSway = 0.25, kSwayPeriod = 0.9, kLevelPull = 2;
    const LookTurn t = steerLook(me.yaw, me.pitch, eye, *goal_ + glm::dvec3(0, kAbove, 0), kSlew, 0, age_, id_, dt);
    // Adds a slow yaw sway, phase-shifted by 3 times the id so bots do not sway in step. It also
    // pulls pitch back toward level by kLevelPull times the current pitch times dt.
    const double sway = detSin(age_ / kSwayPeriod + 3 * id_) * kSway * dt;
    input_.pushLook(-(t.yaw + sway), -(t.pitch - me.pitch * kLevelPull * dt));
  }
}

void Bot::tallyStuck(const Player& me, double dt) {
  // A second counts as stuck when the bot wants to walk somewhere and has come less than half a
  // metre closer to that goal than it was three seconds ago. A fight's strafing and standing at
  // a hold point are not walking to a goal.
  // A goal that moves on by more than a few metres is a new goal: the window starts again.
  if (goal_ && (!stuckGoal_ || flatDist(*stuckGoal_, *goal_) > kBotStuck.goalMoved)) {
    stuckGoal_ = goal_;
    recentPos_.clear();
  }
  // Samples older than the window are dropped, but the oldest one kept is still at least
  // stuckWindow old, so front() marks the start of a full window.
  recentPos_.emplace_back(age_, me.body.pos);
  while (recentPos_.size() > 1 && recentPos_[1].first <= age_ - kBotStuck.stuckWindow) recentPos_.pop_front();
  const bool wantsToMove = goal_ && !engaged_ && busy_ == BotBusy::none && !holdPoint_ && (movedKey_ || verdict_);
  // Nothing counts until the samples span a full window, so a new goal gets that long before it
  // can count as stuck.
  if (!wantsToMove || age_ - recentPos_.front().first < kBotStuck.stuckWindow - 1e-9) return;
  // How much closer to the goal the bot is than at the window's start: going from 10 to 9.8 away
  // gives 0.2, which counts as stuck when below stuckProgress.
  const double progress = flatDist(recentPos_.front().second, *goal_) - flatDist(me.body.pos, *goal_);
  if (progress < kBotStuck.stuckProgress) tally_.secondsStuck += dt;
}

}  // namespace cf
