// How a bot walks to its goal: route steps and step-probe verdicts, driving its move keys,
// digging through, bans on cells that failed, and noticing it is stuck.
#include <algorithm>
#include <cmath>

#include "ai/bot.hpp"
#include "ai/bot_geometry.hpp"
#include "ai/steering.hpp"
#include "config/body.hpp"
#include "config/bot_behaviour.hpp"
#include "config/weapons.hpp"
#include "core/det_math.hpp"
#include "game/block_tool.hpp"
#include "game/match.hpp"
#include "world/blocks.hpp"

namespace cf {
namespace {

constexpr const BotBehaviour& B = kBotBehaviour;
constexpr const BotStuckRules& S = kBotStuck;
constexpr double kPi = 3.141592653589793;
constexpr double kStepReward = 0.2;
constexpr double kDugReward = 0.3;
constexpr double kDetourPush = 4;
constexpr double kDetourRecord = 0.12;
constexpr double kSeparationWeight = 2.2;
constexpr double kStepArrive = 0.2;
constexpr double kVerdictJumpCooldown = 0.7;
constexpr double kStepJumpCooldown = 0.45;
constexpr double kHoldDropWithin = 1;
constexpr double kHoldMinSec = 2;
constexpr double kHoldMaxSec = 5;
constexpr double kReplanAfterDig = 0.08;
constexpr double kReplanAfterStuck = 0.2;
constexpr double kAheadProbe = 0.9;
constexpr double kAheadRecord = 1.1;
constexpr double kOccupiedBan = 4;
constexpr double kUnbreakableBan = 6;
// ban() purges expired entries only once the map holds more than this many, and smaller maps keep
// stale entries until isBanned meets them.
constexpr std::size_t kBansBeforePurge = 24;


// Floors rather than truncates, so -0.5 lands in cell -1, not 0.
int cellOf(double v) { return static_cast<int>(std::floor(v)); }


// Cells outside the world count as unbreakable, so dig() bans them instead of reading a block
// there.
bool unbreakable(const World& world, int x, int y, int z) {
  return !world.contains(x, y, z) || isUnbreakable(world.getBlock(x, y, z));
}

}  // namespace

void Bot::stopMoving() {
  for (ActionName a : {ActionName::forward, ActionName::back, ActionName::left, ActionName::right, ActionName::sprint})
    input_.set(a, false);
}

// Turns a world-plane direction into move keys relative to yaw, with fwd and right as its
// components along facing and side. At yaw 0, fwd is -z and right is x, so (0,-1) presses forward
// alone, while a diagonal gives about 0.71 on both axes and presses two keys. A zero or NaN length
// returns early and leaves the previous keys held.
void Bot::drive(Player& me, double x, double z, bool sprint) {
  const double len = detHypot(x, z);
  if (!(len > 0)) return;
  const double a = x / len, b = z / len;
  const double fwd = -(a * detSin(me.yaw) + b * detCos(me.yaw));
  const double right = a * detCos(me.yaw) - b * detSin(me.yaw);
  // A component must exceed 0.25 to press its key, and sprint needs fwd above 0.5, within about 60
  // degrees of facing.
  constexpr double kKey = 0.25, kSprintForward = 0.5;
  input_.set(ActionName::forward, fwd > kKey);
  input_.set(ActionName::back, fwd < -kKey);
  input_.set(ActionName::right, right > kKey);
  input_.set(ActionName::left, right < -kKey);
  input_.set(ActionName::sprint, sprint && fwd > kSprintForward);
  // Latches once any key is pressed, and checkStuck reads it as the bot trying to move.
  movedKey_ = movedKey_ || std::abs(fwd) > kKey || std::abs(right) > kKey;
}

void Bot::jumpNow(double cooldown) {
  if (jumpCooldown_ > 0) return;
  input_.set(ActionName::jump, true);
  jumpCooldown_ = cooldown;
}

// Stores the expiry time, and re-banning a cell overwrites its expiry, even with an earlier one.
void Bot::ban(int x, int y, int z, double seconds) {
  if (bans_.size() > kBansBeforePurge) std::erase_if(bans_, [&](const auto& b) { return b.second <= age_; });
  bans_[{x, y, z}] = age_ + seconds;
}

// Expired bans are erased on lookup, which is why this is not const.
bool Bot::isBanned(int x, int y, int z) {
  const auto it = bans_.find({x, y, z});
  if (it == bans_.end()) return false;
  if (it->second <= age_) {
    bans_.erase(it);
    return false;
  }
  return true;
}

// An engaged bot with a live target refuses to dig within digNearTarget, or within digSightTarget
// with line of sight between eyes. Otherwise being on the ground is enough.
bool Bot::canDig(Match& match, const Player& me) const {
  if (!me.body.onGround) return false;
  if (!engaged_) return true;
  const Player* t = target_ ? match.playerById(*target_) : nullptr;
  if (!t) return true;
  const double d = flatDist(t->body.pos, me.body.pos);
  if (d <= B.digNearTarget) return false;
  return !(d <= B.digSightTarget && match.world().lineOfSight(me.eye(), t->eye()));
}

// Samples up to 16 random cells around centre: the first 8 at 0.45r to r, the rest at r to 2r. It
// skips cells off the map, with a surface below 2 or within 4 of the top, or without two clear
// cells above the surface. It returns the first surface point more than 1 m flat from the bot, or
// nullopt.
std::optional<glm::dvec3> Bot::pickHoldPoint(Match& match, const Player& me, const glm::dvec3& centre, double r) {
  const World& world = match.world();
  constexpr int kTries = 16, kNearTries = 8;
  constexpr double kNearFrom = 0.45, kAwayFrom = 1;
  for (int i = 0; i < kTries; ++i) {
    const double a = rng_.range(0, 2 * kPi);
    const double d = i < kNearTries ? rng_.range(kNearFrom * r, r) : rng_.range(r, 2 * r);
    const int x = cellOf(centre.x + detCos(a) * d), z = cellOf(centre.z + detSin(a) * d);
    if (x < 0 || z < 0 || x >= world.sx() || z >= world.sz()) continue;
    const int s = world.surfaceY(x + 0.5, z + 0.5);
    if (s < 2 || s >= world.sy() - 4) continue;
    if (world.isSolid(x + 0.5, s + 1.5, z + 0.5) || world.isSolid(x + 0.5, s + 2.5, z + 0.5)) continue;
    const glm::dvec3 p(x + 0.5, s + 1, z + 0.5);
    if (flatDist(p, me.body.pos) > kAwayFrom) return p;
  }
  return std::nullopt;
}

// Per-frame movement, where an ongoing dig takes over the whole call. Every planEvery seconds the
// verdict is cleared and, when routeEvery has also run out, a route step is sought. The probe runs
// only when no step is held. Movement then follows the first that applies: escape, hold point,
// route step, goal.
void Bot::navigate(Match& match, Player& me, double dt, const glm::dvec3& goal, bool sprint) {
  const World& world = match.world();
  // Cells other bodies stand in (and on) are never dug.
  std::vector<CellPos> bodyCells;
  std::vector<Neighbour> neighbours;
  for (const auto& o : match.players()) {
    if (o->id == id_ || !o->alive || o->spectator) continue;
    const int x = cellOf(o->body.pos.x), y = cellOf(o->body.pos.y), z = cellOf(o->body.pos.z);
    bodyCells.push_back({x, y, z});
    bodyCells.push_back({x, y + 1, z});
    bodyCells.push_back({x, y - 1, z});
    neighbours.push_back({{o->body.pos.x, o->body.pos.z}, true, o->team == me.team});
  }
  const glm::dvec2 push = separation({me.body.pos.x, me.body.pos.z}, neighbours, B.spreadRadius);

  if (busy_ == BotBusy::dig) {
    dig(match, me, dt);
    return;
  }

  planTimer_ -= dt;
  routeTimer_ -= dt;
  if (planTimer_ <= 0) {
    planTimer_ = B.planEvery;
    if (routeTimer_ <= 0) {
      routeTimer_ = B.routeEvery;
      routeStep_.reset();
      // During a forced dig no route is sought, so the probe below always runs, with forceMine
      // set.
      if (forcedDig_ <= 0) {
        RouteOptions ro;
        ro.avoid = [this](int x, int y, int z) { return isBanned(x, y, z); };
        routeStep_ = findRouteStep(world, nav_, me.body.pos, goal, ro);
      }
    }
    verdict_.reset();
    if (!routeStep_) {
      ProbeOptions po;
      po.hasBlocks = false;
      po.mine = true;
      po.forceMine = forcedDig_ > 0;
      po.avoidMine = [&bodyCells](int x, int y, int z) {
        return std::any_of(bodyCells.begin(), bodyCells.end(),
                           [&](const CellPos& c) { return c.x == x && c.y == y && c.z == z; });
      };
      verdict_ = probeStep(world, nav_, me.body.pos, goal, po);
      if (verdict_->action == StepAction::Detour)
        nav_.record(NavKind::Blocked, verdict_->cell.x, verdict_->cell.y, verdict_->cell.z, kDetourRecord);
    }
  }

  if (verdict_) {
    // The dig timer restarts and keys are released before the first dig tick runs this same frame.
    if (verdict_->action == StepAction::Mine && busy_ != BotBusy::build && canDig(match, me)) {
      digCell_ = climbingDig(world, me, goal, verdict_->cell);
      digTimer_ = 0;
      busy_ = BotBusy::dig;
      stopMoving();
      dig(match, me, dt);
      return;
    }
    // Walk and Jump verdicts reward their cell on every frame they are held, not once per plan.
    if (verdict_->action == StepAction::Walk || verdict_->action == StepAction::Jump) {
      nav_.reward(verdict_->cell.x, verdict_->cell.y, verdict_->cell.z, kStepReward);
      digCell_.reset();
    }
  }

  // An escape overrides hold points, routes and the goal. The bot jumps when the cell at its
  // position plus escapeDir_ is solid at foot height.
  if (escapeTimer_ > 0) {
    drive(me, escapeDir_.x, escapeDir_.y, sprint);
    const int fx = cellOf(me.body.pos.x + escapeDir_.x), fz = cellOf(me.body.pos.z + escapeDir_.y);
    if (world.isSolid(fx + 0.5, cellOf(me.body.pos.y) + 0.5, fz + 0.5)) jumpNow(kVerdictJumpCooldown);
    return;
  }

  const glm::dvec2 detourPush =
      verdict_ && verdict_->action == StepAction::Detour ? verdict_->side * kDetourPush : glm::dvec2(0);
  const glm::dvec2 sep = push * kSeparationWeight;

  if (holdPoint_) {
    holdTimer_ -= dt;
    if (holdTimer_ <= 0 || flatDist(*holdPoint_, me.body.pos) <= kHoldDropWithin) {
      holdPoint_.reset();
    } else {
      const Steer s = steerToward({holdPoint_->x - me.body.pos.x, holdPoint_->z - me.body.pos.z}, sep, {0, 0});
      if (!s.arrived) drive(me, s.x, s.z, false);
      return;
    }
  }

  if (routeStep_) {
    const RouteStep& st = *routeStep_;
    // Arrival means the same x and z cell with feet within one storey of the step. The 0.05 lift
    // counts a bot a hair below a block top as standing in the cell above.
    if (cellOf(me.body.pos.x) == st.cx && cellOf(me.body.pos.z) == st.cz &&
        std::abs(cellOf(me.body.pos.y + 0.05) - st.cy) <= 1) {
      nav_.reward(st.cx, st.cy, st.cz, kStepReward);
      routeStep_.reset();
      planTimer_ = 0;
      routeTimer_ = 0;
    } else {
      const Steer s = steerToward({st.tx - me.body.pos.x, st.tz - me.body.pos.z}, sep, {0, 0}, kStepArrive);
      drive(me, s.x, s.z, sprint);
      if (st.jump && me.body.onGround) jumpNow(kStepJumpCooldown);
      // Dropping a Mine verdict here keeps a later frame from starting a dig while a route step is
      // followed.
      if (verdict_ && verdict_->action == StepAction::Mine) verdict_.reset();
      return;
    }
  }

  const Steer s = steerToward({goal.x - me.body.pos.x, goal.z - me.body.pos.z}, sep, detourPush);
  // At the goal the bot loiters at a hold point, with a radius the hook may shrink, clamped to
  // [holdRadiusMin, holdRadius]. Failing that it walks away from the goal, and failing that a
  // non-objective goal gets a new waypoint.
  if (s.arrived) {
    double r = B.holdRadius;
    if (hooks_.holdRadius) r = std::clamp(hooks_.holdRadius(me, role_), B.holdRadiusMin, B.holdRadius);
    if (const auto hold = pickHoldPoint(match, me, goal, r)) {
      holdPoint_ = hold;
      holdTimer_ = rng_.range(kHoldMinSec, kHoldMaxSec);
      return;
    }
    const glm::dvec2 away(me.body.pos.x - goal.x, me.body.pos.z - goal.z);
    if (const auto e = escapeDirection(world, me.body.pos, away)) {
      drive(me, e->x, e->y, false);
    } else if (!goalIsObjective_) {
      waypoint_ = newWaypoint(match, me);
    }
    return;
  }
  drive(me, s.x, s.z, sprint);
  if (verdict_ && verdict_->action == StepAction::Jump) {
    // Forward is forced only when the jump is off cooldown and will fire this frame.
    if (jumpCooldown_ <= 0) input_.set(ActionName::forward, true);
    jumpNow(kVerdictJumpCooldown);
  }
}

CellPos Bot::climbingDig(const World& world, const Player& me, const glm::dvec3& goal, CellPos cell) const {
  // Tunnelling at the feet never climbs: with the goal a storey or more above, the cells over the
  // wall's foot go first and leave that block as a step to jump onto.
  constexpr double kClimbAbove = 1.5;
  const int feet = cellOf(me.body.pos.y + 0.05);
  // Example: feet 10, goal y 12, cell y 10 checks y 12 first, then 11, taking the first that is
  // inside the world, solid and breakable, else keeps y 10.
  if (goal.y - me.body.pos.y < kClimbAbove || cell.y != feet) return cell;
  for (const int up : {2, 1}) {
    const int y = feet + up;
    if (world.contains(cell.x, y, cell.z) && world.isSolid(cell.x + 0.5, y + 0.5, cell.z + 0.5) &&
        !isUnbreakable(world.getBlock(cell.x, y, cell.z)))
      return {cell.x, y, cell.z};
  }
  return cell;
}

void Bot::endDig(Match& match, Player& me, bool rewaypoint) {
  digCell_.reset();
  busy_ = BotBusy::none;
  verdict_.reset();
  routeStep_.reset();
  // Clearing every plan with a 0.08 s plan timer and a zero route timer makes navigate replan and
  // reroute almost at once.
  planTimer_ = kReplanAfterDig;
  routeTimer_ = 0;
  if (rewaypoint && !goalIsObjective_) waypoint_ = newWaypoint(match, me);
}

// Runs one dig tick, with checks in order. A covered cell is banned 4 s without spending budget,
// and an unbreakable or off-map cell is banned 6 s. A cell already air counts as dug, and
// mineTimeout marks it Blocked. The last three each spend one forced-dig charge, floored at zero.
void Bot::dig(Match& match, Player& me, double dt) {
  if (!digCell_) {
    endDig(match, me, false);
    return;
  }
  const World& world = match.world();
  const CellPos c = *digCell_;
  const auto spend = [this] { forcedDigBudget_ = std::max(0, forcedDigBudget_ - 1); };
  // In or under another body: never dug from under somebody's feet.
  for (const auto& o : match.players()) {
    if (o->id == id_ || !o->alive || o->spectator) continue;
    if (boxCoversCell(o->body.pos, kBody.halfWidth, o->body.height, c.x, c.y, c.z) ||
        boxCoversCell(o->body.pos, kBody.halfWidth, o->body.height, c.x, c.y + 1, c.z)) {
      ban(c.x, c.y, c.z, kOccupiedBan);
      endDig(match, me, false);
      return;
    }
  }
  if (unbreakable(world, c.x, c.y, c.z)) {
    ban(c.x, c.y, c.z, kUnbreakableBan);
    spend();
    endDig(match, me, true);
    return;
  }
  if (!world.isSolid(c.x + 0.5, c.y + 0.5, c.z + 0.5)) {
    nav_.reward(c.x, c.y, c.z, kDugReward);
    spend();
    tally_.cellsDug += 1;
    endDig(match, me, false);
    return;
  }
  // digTimer_ accumulates across frames and is reset only when navigate starts the dig.
  digTimer_ += dt;
  if (digTimer_ >= B.mineTimeout) {
    nav_.record(NavKind::Blocked, c.x, c.y, c.z, S.escapeRecord);
    spend();
    endDig(match, me, true);
    return;
  }
  takeCell(me, kCellBlocks);
  stopMoving();
  lookAtCell(me, {c.x + 0.5, c.y + 0.5, c.z + 0.5}, dt);
  if (me.weapons.slotIndex == kCellBlocks && me.inv.buildTimer <= 0) input_.set(ActionName::fire, true);
}

// Samples movement every checkEvery seconds of age. While the bot is trying to move but covers
// less than movedLess, stuckCount_ climbs to countCap, and each threshold adds a response: step
// jump, Blocked record and route ban, escape, new waypoint, sidestep. A second pass judges
// progress toward goal_.
void Bot::checkStuck(Match& match, Player& me) {
  const World& world = match.world();
  const double since = age_ - stuckCheckAt_;
  if (since < S.checkEvery) return;
  stuckCheckAt_ = age_;
  const double moved = flatDist(me.body.pos, stuckFrom_);
  stuckFrom_ = me.body.pos;
  const bool trying = busy_ == BotBusy::none && (verdict_ || movedKey_);
  const glm::dvec3 f = facing(me.yaw);
  const glm::dvec2 ahead(f.x, f.z);
  const int fy = cellOf(me.body.pos.y);
  if (trying && moved < S.movedLess) {
    stuckCount_ = std::min(S.countCap, stuckCount_ + 1);
    if (stuckCount_ == S.jumpAt) {
      const double x = me.body.pos.x + ahead.x * kAheadProbe, z = me.body.pos.z + ahead.y * kAheadProbe;
      // Fires only at exactly jumpAt, and only when 0.9 m ahead is solid at foot level with two
      // clear cells above it.
      if (world.isSolid(x, fy + 0.5, z) && !world.isSolid(x, fy + 1.5, z) && !world.isSolid(x, fy + 2.5, z))
        jumpNow(S.jumpCooldown);
    }
    if (stuckCount_ >= S.recordFrom) {
      const int x = cellOf(me.body.pos.x + ahead.x * kAheadRecord), z = cellOf(me.body.pos.z + ahead.y * kAheadRecord);
      nav_.record(NavKind::Blocked, x, fy, z, stuckCount_ >= S.heavyFrom ? S.recordHeavy : S.recordLight);
      if (routeStep_) ban(routeStep_->cx, routeStep_->cy, routeStep_->cz, S.banSec);
      verdict_.reset();
      planTimer_ = kReplanAfterStuck;
    }
    if (stuckCount_ >= S.escapeFrom && escapeTimer_ <= 0) {
      // Escapes are hinted toward goal_ and limited to escapesMax until a move beyond movedFar
      // resets them. Once they are spent, the cell ahead gets the escape weight and everything
      // replans at once.
      if (escapes_ < S.escapesMax) {
        std::optional<glm::dvec2> hint;
        if (goal_) hint = glm::dvec2(goal_->x - me.body.pos.x, goal_->z - me.body.pos.z);
        if (const auto e = escapeDirection(world, me.body.pos, hint)) {
          escapeDir_ = *e;
          escapeTimer_ = S.escapeSec;
          ++escapes_;
        }
      } else {
        const int x = cellOf(me.body.pos.x + ahead.x * kAheadRecord), z = cellOf(me.body.pos.z + ahead.y * kAheadRecord);
        nav_.record(NavKind::Blocked, x, fy, z, S.escapeRecord);
        verdict_.reset();
        routeStep_.reset();
        planTimer_ = 0;
        routeTimer_ = 0;
      }
      holdPoint_.reset();
    }
    if (stuckCount_ >= S.rewaypointFrom && !goalIsObjective_) waypoint_ = newWaypoint(match, me);
    if (stuckCount_ >= S.sidestepFrom && goalIsObjective_ && detourTimer_ <= 0 && sidesteps_ < S.sidestepsMax && goal_) {
      const double bearing = detAtan2(goal_->z - me.body.pos.z, goal_->x - me.body.pos.x);
      // Sides alternate from id parity: id 3 goes -1, then +1, then -1.
      const double sign = (std::abs(id_) + sidesteps_) % 2 == 0 ? 1 : -1;
      const double a = bearing + sign * S.sidestepAngle;
      const double d = rng_.range(S.sidestepMin, S.sidestepMax);
      const double x = std::clamp(me.body.pos.x + detCos(a) * d, 1.0, world.sx() - 2.0);
      const double z = std::clamp(me.body.pos.z + detSin(a) * d, 1.0, world.sz() - 2.0);
      detourPoint_ = glm::dvec3(x, world.surfaceY(x, z) + 1.0, z);
      detourTimer_ = S.sidestepSec;
      if (routeStep_) ban(routeStep_->cx, routeStep_->cy, routeStep_->cz, S.sidestepBan);
      stuckCount_ = 0;
      ++sidesteps_;
    }
  } else if (moved >= S.movedLess) {
    stuckCount_ = 0;
    if (moved > S.movedFar) {
      escapes_ = 0;
      sidesteps_ = 0;
    }
  }

  // Progress toward the goal.
  if (!goal_) return;
  // A new goal, or one shifted beyond goalMoved, resets the baseline and skips judging this check.
  if (!progressGoal_ || flatDist(*progressGoal_, *goal_) > S.goalMoved) {
    progressGoal_ = goal_;
    bestDistance_ = flatDist(*goal_, me.body.pos);
    noProgress_ = 0;
    return;
  }
  const double d = flatDist(*goal_, me.body.pos);
  if (d < bestDistance_ - S.progressGain) {
    bestDistance_ = d;
    noProgress_ = 0;
  } else if (!target_ && !airTarget_ && busy_ == BotBusy::none) {
    ++noProgress_;
  }
  if (noProgress_ >= S.giveUpAt && !goalIsObjective_) {
    // Neither walking nor digging has brought it closer: the place it chose (or last saw a
    // target at) is out of reach from here, so it goes elsewhere.
    lastSeen_.reset();
    waypoint_ = newWaypoint(match, me);
    progressGoal_.reset();
    noProgress_ = 0;
    return;
  }
  // Arms forcedDig_, which suppresses routing in navigate, and a budget of digBurst charges that
  // dig() spends. Another cannot start until digCooldown_ runs out.
  if (noProgress_ >= S.forcedDigAt && digCooldown_ <= 0) {
    forcedDig_ = B.forcedDigSec;
    forcedDigBudget_ = B.digBurst;
    digCooldown_ = B.digEpisodeCooldown;
    verdict_.reset();
    routeStep_.reset();
    routeTimer_ = 0;
    planTimer_ = 0;
    const int x = cellOf(me.body.pos.x + ahead.x * kAheadRecord), z = cellOf(me.body.pos.z + ahead.y * kAheadRecord);
    nav_.record(NavKind::Blocked, x, fy, z, S.forcedDigRecord);
  }
}

}  // namespace cf
