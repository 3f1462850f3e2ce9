// The match's side of an online room: wire ids, puppets, claims and deaths from other peers, and
// their shots drawn here.
#include <algorithm>
#include <cmath>

#include "combat/hit_rules.hpp"
#include "config/colours.hpp"
#include "config/streaks.hpp"
#include "config/weapons.hpp"
#include "core/look.hpp"
#include "core/hex.hpp"
#include "game/items.hpp"
#include "game/match.hpp"

namespace cf {
namespace {
// A remote shot's tracer: as far as the shooter's machine draws it, never resolved here.
constexpr double kRemoteTracer = 60;
constexpr double kRemoteBeam = 64;
constexpr double kMuzzleAhead = 0.6;  // m in front of the eye when the shot came without a ray
}  // namespace

Player* Match::bodyByWireId(int wireId) {
  if (wireId == 0) return nullptr;
  if (wireId == localMemberId_) return &local();
  Player* p = playerById(wireId);
  return p == &local() ? nullptr : p;
}

void Match::setRoomMembers(std::vector<int> memberIds) {
  roomMembers_ = std::move(memberIds);
  syncTeams();
}

Player* Match::addPuppet(int id, std::string name, PuppetKind kind, glm::dvec3 at, double health) {
  if (id <= 0 || playerById(id) || !std::isfinite(health) || health <= 0) return nullptr;
  const bool bot = kind == PuppetKind::bot;
  auto p = std::make_unique<Player>(id, std::move(name), bot, parseHexColour(playerColour(id)), at, health);
  p->netRemote = true;
  if (kind == PuppetKind::hostile) p->team = kTeamHostiles;
  if (kind == PuppetKind::resident) {
    p->team = kTeamResidents;
    p->civilian = true;
  }
  p->snapshotRenderPose();
  players_.push_back(std::move(p));
  syncTeams();
  return players_.back().get();
}

void Match::removeBody(int id) {
  if (id == local().id) return;
  const auto it = std::find_if(players_.begin(), players_.end(), [id](const auto& p) { return p->id == id; });
  if (it == players_.end()) return;
  std::erase_if(brains_, [id](const auto& b) { return b->bodyId() == id; });
  ledger_.erase(id);
  deathBooked_.erase(id);
  players_.erase(it);
}

bool Match::applyClaim(int targetWire, double amount, std::string_view weapon, int attackerWire) {
  Player* target = bodyByWireId(targetWire);
  if (!target || target->netRemote) return false;
  // A claim carries a rounded amount: the weapon's best hit, rounded up, is the most it may say.
  if (!std::isfinite(amount) || amount <= 0 || amount > std::ceil(maxHitOf(weapon))) return false;
  Player* attacker = bodyByWireId(attackerWire);
  // Hits by bodies simulated here are applied here, never claimed back.
  if (attacker && !attacker->netRemote) return false;
  std::optional<glm::dvec3> dir;
  if (attacker) {
    glm::dvec3 d = target->body.pos - attacker->body.pos;
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 0) dir = d / len;
  }
  return damageTarget(*target, amount, dir, attacker, weapon);
}

void Match::applyDeathEvent(int victimWire, int killerWire, std::string_view weapon, std::string_view cause) {
  Player* victim = bodyByWireId(victimWire);
  // Only the peer that simulates a body decides that it died.
  if (!victim || !victim->netRemote) return;
  Player* killer = bodyByWireId(killerWire);
  const bool casualty = cause == "casualty";
  if (killer && !casualty) {
    killer->stats.kills += 1;
    if (killer == &local()) {
      combatEvents_.push_back({CombatEvent::Kind::KillMarker, victim->id, false, false});
      awardStreak(*killer, kKillRules.killPoints, "kill");
    }
  }
  victim->stats.deaths += 1;
  resetStreak(*victim);
  if (victim->alive) victim->withdraw();
  deathBooked_.insert(victim->id);
  if (casualty && killer) {
    killer->stats.casualties += 1;
    if (killer == &local()) banners_.push_back("CIVILIAN KILLED");
  }
  receivingDeath_ = true;
  feedKill(killer, *victim, weapon, {}, cause, std::nullopt, false, false);
  receivingDeath_ = false;
}

void Match::fireRemoteShot(Player& shooter, std::string_view kind, const std::optional<std::array<double, 6>>& ray) {
  const WeaponRow* row = findWeapon(kind);
  if (!row || kind == "blocks") return;
  glm::dvec3 muzzle;
  glm::dvec3 dir;
  if (ray) {
    muzzle = {(*ray)[0], (*ray)[1], (*ray)[2]};
    dir = {(*ray)[3], (*ray)[4], (*ray)[5]};
  } else {
    dir = lookDirection(shooter.yaw, shooter.pitch);
    muzzle = eyePosition(shooter) + dir * kMuzzleAhead;
  }
  // Hitscan shots draw their tracer; projectiles and charges fly on the shooter's machine.
  const bool tracer = row->hitscan && row->meleeRange <= 0 && kind != "knife";
  if (tracer) {
    const double reach = kind == "laser" ? kRemoteBeam : kRemoteTracer;
    shots_.push_back({shooter.id, std::string(kind), muzzle, muzzle + dir * reach, false, {}});
  }
  shotsHeard_.push_back({shooter.id, muzzle, 1});
}

}  // namespace cf
