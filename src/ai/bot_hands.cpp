// A bot's hands: which weapon it holds, when it pulls the trigger, reloads, throws, plants,
// heals, builds cover and digs diamonds.
#include <algorithm>
#include <cmath>

#include "ai/bot.hpp"
#include "ai/bot_geometry.hpp"
#include "ai/gunnery.hpp"
#include "ai/streak_pick.hpp"
#include "config/body.hpp"
#include "config/bot_behaviour.hpp"
#include "config/weapons.hpp"
#include "core/det_math.hpp"
#include "game/block_tool.hpp"
#include "game/items.hpp"
#include "game/match.hpp"

namespace cf {
namespace {

constexpr const BotBehaviour& B = kBotBehaviour;
constexpr double kBuildAimLift = 0.04;  // m above a cell's floor a bot aims to place into it
// A diamond is chosen and kept only within 0.95 × 4.5 = 4.275 m of the eye.
constexpr double kGemReachShare = 0.95;
constexpr double kMineReach = 4.5;
// While engaged, a target within this many metres of the bot makes it leave the diamond.
constexpr double kGemEnemyNear = 18;


// Magazine plus reserve for the weapon in a cell; the air branch uses it to skip guns with nothing
// left.
double roundsIn(const Player& p, int cell) {
  const Ammo a = p.weapons.ammoOf(p.weapons.weaponInCell(cell, p.alive));
  return a.mag + a.reserve;
}

}  // namespace

void Bot::takeCell(Player& me, int cell) {
  // Switches only when the cell differs, so calling it every step leaves a held cell alone.
  if (me.weapons.slotIndex != cell) me.weapons.switchSlot(cell);
}

// Tests run longest range first, so a later bound only matters below the earlier ones; the
// launcher also needs to be ready.
int Bot::preferredCell(const Player& me, double r) const {
  if (me.weapons.launcherReady(me.alive) && r > B.launcherBeyond) return kCellLauncher;
  if (r > B.longGunBeyond) return kCellLongGun;
  if (r > B.primaryBeyond) return kCellPrimary;
  return kCellSidearm;
}

// Alternates pauses and bursts. When a burst runs out while live, a new burst of burstLen ×
// burstUnit seconds and a random pause are drawn, and that step fires nothing. The pause then
// counts down, even when not live, before the burst fires. A burst only counts down while live.
void Bot::pullTrigger(bool live, double dt, double pauseMin, double pauseMax) {
  if (burstPause_ > 0) {
    burstPause_ -= dt;
    return;
  }
  if (!live) return;
  if (fireBurst_ > 0) {
    fireBurst_ -= dt;
    input_.set(ActionName::fire, true);
    return;
  }
  fireBurst_ = grade_.burstLen * B.burstUnit;
  burstPause_ = rng_.range(pauseMin, pauseMax);
}

// Each step takes one branch in order: a cell from the mode's tool hook ends the step, then a
// ground fight, a plant under way, an air fight, starting a plant, else an idle reload.
void Bot::useWeapons(Match& match, Player& me, double dt) {
  const bool gauntlets = me.hasGear(GearPiece::gauntlets);
  // Read before any switch this step, so the idle reload judges the cell held on entry.
  const double mag = me.weapons.mag(me.alive);
  if (returnCell_) {
    takeCell(me, *returnCell_);
    returnCell_.reset();
  }
  if (hooks_.tool) {
    if (const auto cell = hooks_.tool(me, role_)) {
      takeCell(me, *cell);
      return;
    }
  }
  const Player* t = targetBody(match);
  if (pendingGrenade_ > 0 && !(engaged_ && !engagedAir_ && t)) {
    // The target went before the throw: the grenade goes back unthrown.
    pendingGrenade_ = 0;
    takeCell(me, kCellSidearm);
  }
  if (engaged_ && !engagedAir_ && t && aimPoint_) {
    const double r = aimDistance_;
    // The gate gets aim settling, the angle from the current look to the aim point, the cone, the
    // range and how long fire has been held back; firePatience_ grows by dt each closed step and
    // resets once open.
    const bool live = triggerGateOpen(grade_, aimSettle_ <= 0, angleToPoint(me.yaw, me.pitch, me.eye(), *aimPoint_),
                                      aimCone_, r, firePatience_);
    firePatience_ = live ? 0 : firePatience_ + dt;
    // A wound-up grenade counts down; at zero, fire is pressed only if the gate is open, and
    // either way the next step takes back the cell the range prefers.
    if (pendingGrenade_ > 0) {
      pendingGrenade_ -= dt;
      if (pendingGrenade_ <= 0) {
        if (live) input_.set(ActionName::fire, true);
        returnCell_ = preferredCell(me, r);
      }
    } else if (r > B.grenadeMin && r < B.grenadeMax && grenadeCooldown_ <= 0 && rng_.chance(B.grenadeChance * dt)) {
      takeCell(me, kCellThrowable);
      pendingGrenade_ = B.grenadeWindup;
      grenadeCooldown_ = rng_.range(B.grenadeCooldownMin, B.grenadeCooldownMax);
    } else if (r < B.meleeRange && rng_.chance(B.meleeChance * dt)) {
      takeCell(me, kCellMelee);
      if (live) input_.set(ActionName::fire, true);
    } else {
      takeCell(me, preferredCell(me, r));
      pullTrigger(live, dt, B.groundPauseMin, B.groundPauseMax);
    }
    const double inHand = me.weapons.mag(me.alive);
    // Reloads when empty, and only now and then when merely low, so bots do not all reload at one
    // count.
    if (inHand <= 0 || (inHand < B.reloadLowRounds && rng_.chance(B.reloadLowChance * dt))) me.weapons.startReload(gauntlets);
    return;
  }
  // A plant under way holds the throwable cell through the windup, presses fire once, draws the
  // next mine cooldown and returns the sidearm next step.
  if (plantTimer_ > 0) {
    takeCell(me, kCellThrowable);
    plantTimer_ -= dt;
    if (plantTimer_ <= 0) {
      plantTimer_ = 0;
      input_.set(ActionName::fire, true);
      mineCooldown_ = rng_.range(kBotMines.plantMinSec, kBotMines.plantMaxSec);
      returnCell_ = kCellSidearm;
    }
    return;
  }
  if (engagedAir_ && aimPoint_) {
    const double r = aimDistance_;
    const bool live = triggerGateOpen(grade_, aimSettle_ <= 0, angleToPoint(me.yaw, me.pitch, me.eye(), *aimPoint_),
                                      aimCone_, r, firePatience_);
    firePatience_ = live ? 0 : firePatience_ + dt;
    // If the range's cell has no rounds, the first of launcher, long gun and sidearm with any is
    // taken; if none has, the range's pick stays.
    int cell = me.weapons.launcherReady(me.alive) && r > B.launcherBeyond ? kCellLauncher
               : r > B.airLongGunBeyond                  ? kCellLongGun
                                                         : kCellSidearm;
    if (roundsIn(me, cell) <= 0) {
      for (int c : {kCellLauncher, kCellLongGun, kCellSidearm}) {
        if (roundsIn(me, c) > 0) {
          cell = c;
          break;
        }
      }
    }
    takeCell(me, cell);
    pullTrigger(live, dt, B.airPauseMin, B.airPauseMax);
    if (me.weapons.mag(me.alive) <= 0) me.weapons.startReload(gauntlets);
    return;
  }
  // Only defenders or free-for-all bots lay mines; this starts the windup that the plant branch
  // carries out on later steps.
  const bool holdsGround = role_ == "defend" || mode_ == "ffa";
  const bool mineInCell = me.weapons.weaponInCell(kCellThrowable, me.alive) == "landmine";
  if (mineCooldown_ <= 0 && mineInCell && holdsGround) {
    plantTimer_ = B.plantWindup;
    return;
  }
  if (mag < B.idleReloadUnder) me.weapons.startReload(gauntlets);
}

void Bot::tendWounds(Match& match, Player& me) {
  (void)match;
  // One item at a time: nothing starts while an item is in use or during the cooldown after the
  // last start.
  if (useCooldown_ > 0 || me.inv.usingItem) return;
  // Health comes before armour; the cooldown is set only when startUse reports a start, so a
  // refused use is tried again next step.
  if (me.health < B.healFrac * me.maxHealth && me.inv.itemCount("medkit") > 0) {
    if (startUse(me, "medkit")) useCooldown_ = B.itemUseCooldown;
  } else if (me.armor < B.armorFrac * me.maxArmor() && me.inv.itemCount("armor") > 0) {
    if (startUse(me, "armor")) useCooldown_ = B.itemUseCooldown;
  }
}

void Bot::considerBuilding(Match& match, Player& me) {
  const World& world = match.world();
  BuildSituation s;
  s.healthFrac = me.health / me.maxHealth;
  s.blocks = me.inv.totalBlocks();
  s.underFire = hurtTimer_ > 0;
  s.carryingFlag = me.carryingFlag;
  s.role = role_;
  s.mode = mode_;
  const Player* firstSeen = nullptr;
  for (int id : visible_) {
    const Player* e = match.playerById(id);
    if (!e) continue;
    if (!firstSeen) firstSeen = e;
    const double d = flatDist(e->body.pos, me.body.pos);
    s.nearest = std::min(s.nearest, d);
    // Facing the bot: it looks toward the bot's side of it.
    const double dx = me.body.pos.x - e->body.pos.x, dz = me.body.pos.z - e->body.pos.z;
    const double len = detHypot(dx, dz);
    // A cosine above 0.55, about 57 degrees either side of looking straight at the bot, counts the
    // enemy as an attacker.
    if (len > 0 && (dx * -detSin(e->yaw) + dz * -detCos(e->yaw)) / len > 0.55) ++s.attackers;
  }
  if (goal_) {
    s.goalAbove = goal_->y - me.body.pos.y;
    s.goalDist = flatDist(*goal_, me.body.pos);
  }
  const BuildChoice choice = chooseBuildAct(s, engaged_);
  if (choice.act == BuildAct::none) return;
  // An act stops once its own spend reaches its budget; every act stops once the life's placed
  // blocks reach kBotBuildLifeBudget.
  if (buildSpent_[choice.act] >= actBudget(choice.act) || buildPlaced_ >= kBotBuildLifeBudget) return;

  // Toward the threat: back along the last hit while hurt recently, else the target or the first
  // enemy in sight, else the goal.
  glm::dvec2 dir(0);
  if (hurtTimer_ > 0 && me.lastDamageDir) {
    dir = {-me.lastDamageDir->x, -me.lastDamageDir->z};
  } else if (const Player* t = targetBody(match) ? targetBody(match) : firstSeen) {
    dir = {t->body.pos.x - me.body.pos.x, t->body.pos.z - me.body.pos.z};
  } else if (goal_) {
    dir = {goal_->x - me.body.pos.x, goal_->z - me.body.pos.z};
  }
  const double len = detHypot(dir.x, dir.y);
  // Also false for NaN; with no threat, target or goal, dir stays zero and nothing is planned.
  if (!(len > 0)) return;
  dir /= len;
  const std::vector<glm::ivec3> cells = actCells(choice.act, me.body.pos, dir);
  const auto cell =
      firstBuildCell(world, cells, [&match](int x, int y, int z) { return match.cellOccupied(x, y, z); });
  if (!cell) return;
  // Only the first usable cell is kept, so a plan places at most one block.
  buildPlan_ = BuildPlan{choice.act, {*cell}, 0};
}

void Bot::endBuild() {
  buildPlan_.reset();
  if (busy_ == BotBusy::build) busy_ = BotBusy::none;
  buildCooldown_ = B.buildCooldown;
}

// Every ending goes through endBuild, which sets the build cooldown whether the block went in or
// not.
void Bot::advanceBuild(Match& match, Player& me, double dt) {
  BuildPlan& plan = *buildPlan_;
  if (plan.cells.empty()) {
    endBuild();
    return;
  }
  // Engagement cancels walls, barricades and ramps; pillar and crossfire are the acts chosen for a
  // fight and carry on.
  if (engaged_ && plan.act != BuildAct::pillar && plan.act != BuildAct::crossfire) {
    endBuild();
    return;
  }
  const glm::ivec3 c = plan.cells.front();
  if (match.world().isSolid(c.x + 0.5, c.y + 0.5, c.z + 0.5)) {
    buildSpent_[plan.act] += 1;
    buildPlaced_ += 1;
    endBuild();
    return;
  }
  if (match.cellOccupied(c.x, c.y, c.z)) {
    // Somebody (often the bot itself, still sliding) stands in it: the cell no longer takes a
    // block, which is no failure of the act.
    endBuild();
    return;
  }
  plan.timer += dt;
  if (plan.timer >= B.buildTimeout) {
    // That act is given up for this life; the blocks of the life count only those placed.
    buildSpent_[plan.act] = actBudget(plan.act);
    endBuild();
    return;
  }
  busy_ = BotBusy::build;
  stopMoving();
  takeCell(me, kCellBlocks);
  lookAtCell(me, {c.x + 0.5, c.y + kBuildAimLift, c.z + 0.5}, dt);
  // Only once the look would put the block in the planned cell: a press while still turning
  // would spend a block somewhere else.
  const std::optional<BlockId> block = me.inv.resolveBlockId();
  if (me.weapons.slotIndex != kCellBlocks || !block) return;
  const auto target = placeTarget(match.world(), eyePosition(me), aimDirection(me), kBlockTool.placeReach, *block,
                                  me.body.pos, kBody.halfWidth, me.body.height);
  // The reload action is pressed only when placeTarget, from the current eye and aim, lands
  // exactly on the planned cell.
  if (target && target->x == c.x && target->y == c.y && target->z == c.z) input_.set(ActionName::reload, true);
}

bool Bot::harvestGems(Match& match, Player& me, double dt) {
  if (!hooks_.gems) return false;
  const glm::dvec3 eye = me.eye();
  const double reach = kGemReachShare * kMineReach;
  auto inReach = [&](const glm::ivec3& c) { return dist3({c.x + 0.5, c.y + 0.5, c.z + 0.5}, eye) <= reach; };
  // A remembered diamond is dropped once it is out of reach or no longer solid, as when it has
  // been mined out.
  if (gemCell_ && (!inReach(*gemCell_) || !match.world().isSolid(gemCell_->x + 0.5, gemCell_->y + 0.5, gemCell_->z + 0.5)))
    gemCell_.reset();
  if (!gemCell_) {
    // Starting best at the reach excludes far diamonds and keeps the nearest; with d ≤ best, a
    // later one at equal distance replaces an earlier one.
    double best = reach;
    for (const glm::ivec3& c : hooks_.gems()) {
      const double d = dist3({c.x + 0.5, c.y + 0.5, c.z + 0.5}, eye);
      if (d <= best) {
        best = d;
        gemCell_ = c;
      }
    }
  }
  if (!gemCell_) return false;
  // A farther target lets mining go on even while engaged.
  if (engaged_) {
    if (const Player* t = targetBody(match); t && dist3(t->body.pos, me.body.pos) <= kGemEnemyNear) return false;
  }
  takeCell(me, kCellBlocks);
  stopMoving();
  lookAtCell(me, {gemCell_->x + 0.5, gemCell_->y + 0.5, gemCell_->z + 0.5}, dt);
  // Fire is pressed only once the blocks cell is in hand and buildTimer has run out.
  if (me.weapons.slotIndex == kCellBlocks && me.inv.buildTimer <= 0) input_.set(ActionName::fire, true);
  return true;
}

int Bot::streakPick(Match& match, std::span<const std::string_view> offer) {
  StreakSituation s;
  s.role = role_;
  s.mode = mode_;
  // An unset probe counts as having no companion.
  s.hasCompanion = petProbe_ && petProbe_();
  Player* me = match.playerById(id_);
  int held = 0;
  for (const auto& o : match.players()) {
    // Counts living, non-spectator hostiles other than the bot; none are counted if the bot's own
    // body is missing.
    if (!me || o->id == id_ || !o->alive || o->spectator || !match.isHostile(*me, *o)) continue;
    ++s.enemiesAlive;
  }
  const BotStreakChoice& c = kBotStreakChoice;
  // Only enemies in sight this step feed nearest, the cluster and the middle band; middleHeld
  // needs at least middleCount of them between middleNear and middleFar.
  for (int id : visible_) {
    const Player* e = match.playerById(id);
    if (!e || !me) continue;
    const double d = dist3(e->body.pos, me->body.pos);
    s.nearest = std::min(s.nearest, d);
    if (d <= c.clusterRange) ++s.cluster;
    if (d >= c.middleNear && d <= c.middleFar) ++held;
  }
  s.middleHeld = held >= c.middleCount;
  return cf::streakPick(offer, s);
}

}  // namespace cf
