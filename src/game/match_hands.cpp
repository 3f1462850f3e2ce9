// The match's side of a body's hands: the hotbar, the timed use items and the block tool, and
// the effects of use items that change the world.
#include <algorithm>
#include <cmath>

#include "config/blasts.hpp"
#include "config/body.hpp"
#include "config/fire.hpp"
#include "config/modes.hpp"
#include "config/weapons.hpp"
#include "core/js_number.hpp"
#include "core/look.hpp"
#include "game/items.hpp"
#include "game/match.hpp"
#include "world/blocks.hpp"
#include "world/pistons.hpp"

namespace cf {
namespace {

constexpr int kHotbarCells = kHotbarKeys;  // seven weapon cells and the two use items
// Use-item reaches: the water bucket pours within 5 m (3 m ahead when it hits nothing).
constexpr double kWaterReach = 5;
constexpr double kWaterMiss = 3;
constexpr double kLavaReach = 9;
constexpr double kLavaMiss = 6;
constexpr double kLavaCarveRadius = 1;
constexpr double kLavaStep = 0.5;
constexpr double kLavaStrikeUp = 1.1;     // m between the point and a struck body's feet
constexpr double kLavaStrikeSide = 0.7;   // m across
// 0.7 of the TNT blast's peak, to the nearest point.
const double kLavaStrikeDamage = jsRound(0.7 * findBlast("tnt")->damage);
constexpr double kFlintReachPerMine = 1.6;
constexpr double kFlintBodyReach = 3.6;



}  // namespace

bool Match::cellOccupied(int x, int y, int z) const {
  for (const auto& p : players_) {
    if (p->alive && boxCoversCell(p->body.pos, kBody.halfWidth, p->body.height, x, y, z)) return true;
  }
  return false;
}

bool Match::hotbarActivate(Player& p, int cell) {
  if (!p.canAct() || cell < 0 || cell >= kHotbarCells) return false;
  if (cell == kCellMedkit) return startUse(p, "medkit");
  if (cell == kCellArmor) return startUse(p, "armor");
  // The launcher cell also starts a ready special (specials join with the streaks).
  p.weapons.switchSlot(cell);
  return true;
}

void Match::cycleSlot(Player& p) {
  if (!p.canAct()) return;
  for (int t = 1; t <= kHotbarCells; ++t) {
    const int e = (p.weapons.slotIndex + t) % kHotbarCells;
    if (e == kCellLauncher && !p.weapons.launcherReady(p.alive)) continue;
    if (e == kCellMedkit || e == kCellArmor) {
      if (hotbarActivate(p, e)) return;
      continue;
    }
    p.weapons.switchSlot(e);
    return;
  }
}

void Match::stepHands(Player& p, InputSource& input, double dt) {
  p.inv.buildTimer = std::max(0.0, p.inv.buildTimer - dt);
  p.weapons.tickTimers(dt, fireContextOf(p));
  tickUse(p, dt, [this, &p](std::string_view kind) { useItemEffect(p, kind); });
  if (!p.canAct()) return;
  constexpr ActionName kSlots[] = {ActionName::slot1, ActionName::slot2, ActionName::slot3,
                                   ActionName::slot4, ActionName::slot5, ActionName::slot6,
                                   ActionName::slot7, ActionName::slot8, ActionName::slot9};
  for (int i = 0; i < kHotbarCells; ++i) {
    if (input.pressed(kSlots[i])) hotbarActivate(p, i);
  }
  if (input.pressed(ActionName::slotCycle)) cycleSlot(p);
  if (p.inv.usingItem) {
    if (input.pressed(ActionName::fire)) cancelUse(p);
    return;
  }
  if (p.weapons.slotIndex != kCellBlocks) {
    stepWeapons(p, input, dt);
    return;
  }
  // The block tool: one block per press.
  if (input.pressed(ActionName::fire)) mineWith(p);
  if (input.pressed(ActionName::ads) || input.pressed(ActionName::reload)) placeWith(p);
}

void Match::mineWith(Player& p) {
  const std::optional<BlockToolTarget> target = mineBlock(p, world_);
  if (!target || !edits_.commitEdit(target->x, target->y, target->z, AIR)) return;
  // Diamond ore belongs to the bank of the block battle; it is never stocked.
  if (target->id != DIAMOND) p.inv.addBlock(target->id);
  edits_.addEvent({EditEvent::Kind::Mined, {target->x, target->y, target->z}, target->id, kNoStage, &p == &local()});
}

void Match::placeWith(Player& p) {
  const std::optional<BlockToolTarget> target = placeBlock(p, world_);
  if (!target || cellOccupied(target->x, target->y, target->z)) return;
  BlockId id = target->id;
  if (id == PISTON) {
    // Retracted, facing the dominant axis of the level look (x wins a tie).
    const glm::dvec3 d = lookDirection(p.yaw, 0);
    const bool alongX = std::fabs(d.x) >= std::fabs(d.z);
    id = pistonIdForFacing(alongX ? (d.x >= 0 ? 1 : -1) : 0, alongX ? 0 : (d.z >= 0 ? 1 : -1), PistonPart::Retracted);
  }
  if (!edits_.commitEdit(target->x, target->y, target->z, id)) return;
  p.inv.takeBlock(target->id);
  edits_.addEvent({EditEvent::Kind::Placed, {target->x, target->y, target->z}, id, kNoStage, &p == &local()});
}

void Match::useItemEffect(Player& p, std::string_view kind) {
  const glm::dvec3 eye = eyePosition(p);
  const glm::dvec3 d = aimDirection(p);
  if (kind == "bucketWater") {
    // The cell on the near side of the block looked at, or one in the open ahead.
    const auto hit = world_.raycast(eye, d, kWaterReach);
    const glm::dvec3 at = hit ? glm::dvec3(hit->x - jsRound(d.x), hit->y - jsRound(d.y), hit->z - jsRound(d.z))
                              : eye + kWaterMiss * d;
    const auto x = floorToCell(at.x), y = floorToCell(at.y), z = floorToCell(at.z);
    if (x && y && z && world_.getBlock(*x, *y, *z) == AIR) edits_.commitEdit(*x, *y, *z, WATER);
  } else if (kind == "bucketLava") {
    const auto hit = world_.raycast(eye, d, kLavaReach);
    glm::dvec3 at = hit ? glm::dvec3(hit->px, hit->py, hit->pz) : eye + kLavaMiss * d;
    // The molten rock strikes the first other body along the throw.
    const double reach = hit ? hit->dist : kLavaReach;
    Player* struck = nullptr;
    for (double s = kLavaStep; s <= reach && !struck; s += kLavaStep) {
      const glm::dvec3 q = eye + s * d;
      for (const auto& other : players_) {
        if (other.get() == &p || !other->alive || other->spectator) continue;
        const double dx = other->body.pos.x - q.x, dz = other->body.pos.z - q.z;
        if (std::fabs(other->body.pos.y - q.y) <= kLavaStrikeUp && dx * dx + dz * dz <= kLavaStrikeSide * kLavaStrikeSide) {
          struck = other.get();
          at = q;
          break;
        }
      }
    }
    if (struck) damageTarget(*struck, kLavaStrikeDamage, d, &p, "explosion", "LAVA BUCKET");
    const auto x = floorToCell(at.x), y = floorToCell(at.y), z = floorToCell(at.z);
    if (!x || !y || !z) return;
    const std::vector<BlockEdit> carved = world_.damageSphere(*x, *y, *z, kLavaCarveRadius);
    edits_.noteCarved(carved);
    std::vector<BlockEdit> sent = carved;
    for (const BlockEdit& e : carved) {
      if (world_.getBlock(e.x, e.y, e.z) == AIR && world_.setBlock(e.x, e.y, e.z, LAVA)) {
        edits_.noteEdit(e.x, e.y, e.z, LAVA);
        sent.push_back({e.x, e.y, e.z, LAVA});
      }
    }
    edits_.broadcastEdits(std::move(sent));
  } else if (kind == "flintSteel") {
    // The nearest other body in reach catches fire (only an enemy where there are sides);
    // failing that, the air above the block looked at does.
    const auto hit = world_.raycast(eye, d, kFlintReachPerMine * kBlockTool.mineReach);
    const ModeRow* mode = findMode(opts_.rules);
    const bool sides = mode && (mode->teams || mode->coop);
    Player* nearest = nullptr;
    double best = kFlintBodyReach * kFlintBodyReach;
    for (const auto& other : players_) {
      if (other.get() == &p || !other->alive || other->spectator || other->netRemote) continue;
      if (sides && other->team == p.team) continue;
      const glm::dvec3 off = other->body.pos - p.body.pos;
      const double d2 = off.x * off.x + off.y * off.y + off.z * off.z;
      if (d2 <= best) {
        best = d2;
        nearest = other.get();
      }
    }
    if (nearest) {
      nearest->burning = std::max(nearest->burning, kFire.burnSeconds);
    } else if (hit && hit->y + 1 < world_.sy() && world_.getBlock(hit->x, hit->y + 1, hit->z) == AIR) {
      edits_.commitEdit(hit->x, hit->y + 1, hit->z, FIRE);
    }
  }
}

}  // namespace cf
