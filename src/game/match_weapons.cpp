// The match's side of weapons: which input pulls the trigger, what a pull resolves to, and how
// the hits it lands are applied.
#include <algorithm>
#include <cmath>

#include "combat/hit_rules.hpp"
#include "config/attachments.hpp"
#include "config/fire.hpp"
#include "combat/hitscan.hpp"
#include "combat/melee.hpp"
#include "core/det_math.hpp"
#include "game/items.hpp"
#include "game/match.hpp"

namespace cf {

FireContext Match::fireContextOf(const Player& p) const {
  FireContext ctx;
  ctx.alive = p.alive;
  ctx.canAct = p.canAct();
  ctx.eye = eyePosition(p);
  ctx.yaw = p.yaw;
  ctx.pitch = p.pitch;
  ctx.adsBlend = p.adsBlend;
  ctx.airborne = !p.body.onGround;
  ctx.crouching = p.crouching;
  ctx.sliding = p.sliding;
  ctx.horizontalSpeed = detHypot(p.body.vel.x, p.body.vel.z);
  ctx.gauntlets = p.hasGear(GearPiece::gauntlets);
  ctx.autoReload = p.isBot || aimSettings().autoReload;
  return ctx;
}

void Match::stepWeapons(Player& p, InputSource& input, double dt) {
  const FireContext ctx = fireContextOf(p);
  if (!ctx.canAct || p.inv.usingItem) return;
  const std::string_view kind = p.weapons.currentKind(p.alive);
  if (kind == "blocks") return;  // the block tool's own presses
  if (!p.isBot && input.pressed(ActionName::reload)) p.weapons.startReload(ctx.gauntlets);
  if (input.pressed(ActionName::melee)) {
    if (auto swing = p.weapons.quickMelee(ctx)) resolveFire(p, *swing);
  }
  // Bursts keep pulling while one runs; automatic weapons (and every bot) fire while held;
  // everything else on a new press.
  const WeaponRow& row = p.weapons.currentDef(p.alive);
  const bool trigger = p.weapons.burstLeft > 0 ||
                       ((p.isBot || row.automatic) ? input.down(ActionName::fire) : input.pressed(ActionName::fire));
  if (!trigger) return;
  const std::optional<FireRequest> request = kind == "knife" ? p.weapons.quickMelee(ctx) : p.weapons.tryFire(ctx);
  if (request) resolveFire(p, *request);
}

std::vector<ShotTarget> Match::shotTargets(const Player& shooter) const {
  std::vector<ShotTarget> out;
  for (const auto& o : players_) {
    if (o.get() == &shooter || !o->alive || o->spectator) continue;
    out.push_back({o->id, o->body.pos, o->body.height, o->body.pos, o->hasGear(GearPiece::helmet)});
  }
  return out;
}

void Match::resolveFire(Player& shooter, const FireRequest& request) {
  const bool local = &shooter == &this->local();
  if (request.mode == FireMode::melee) {
    std::vector<MeleeTarget> targets;
    for (const auto& o : players_) {
      if (o.get() == &shooter || !o->alive || o->spectator) continue;
      targets.push_back({o->id, eyePosition(*o), o->yaw});
    }
    if (const auto strike = resolveMelee({request.origin, request.dir, *request.def}, targets)) applyHit(strike->hit, shooter);
    return;
  }
  if (request.mode != FireMode::hitscan) {
    // Rockets, seekers and thrown charges fly with the projectile rules; until then they are
    // recorded and handed on as launches.
    launches_.push_back({shooter.id, std::string(request.kind), request.origin, request.dir, request.speed});
    shooter.weapons.noteShot(request.kind, request.origin, request.dir);
    return;
  }
  WeaponRow row = *request.def;
  if (request.kind == "laser") row = laserShotRow(row);
  const std::vector<ShotTarget> targets = shotTargets(shooter);
  const HitscanResult result = resolveHitscan({request.origin, request.dir, request.spread, row}, world_, targets, {}, random_);
  for (const Hit& hit : result.hits) {
    applyHit(hit, shooter);
    // Special rounds act on the body they struck.
    Player* struck = playerById(hit.target);
    if (!struck) continue;
    switch (shooter.weapons.rounds) {
      case Rounds::incendiary: struck->ignite(kFire.burnSeconds); break;
      case Rounds::shock: struck->weapons.jam(kShockRound.jamSeconds); break;
      case Rounds::explosive:
        blastRequests_.push_back({shooter.id, hit.point, kExplosiveRound.crater, kExplosiveRound.radius,
                                  kExplosiveRound.damage, "EXPLOSIVE ROUND"});
        break;
      case Rounds::standard: break;
    }
  }
  // The block the first pellet struck takes the row's damage (only built blocks keep it).
  if (result.impactBlock) {
    const CellPos c = result.impactBlock->cell;
    edits_.damageBuild(c.x, c.y, c.z, row.damage, local);
  }
  shots_.push_back({shooter.id, std::string(request.kind), request.origin, result.tracerEnd,
                    result.impactPoint.has_value(), result.impactNormal});
  shooter.weapons.noteShot(request.kind, request.origin, request.dir);
  // Silenced weapons join with attachments; until then every shot is heard at full range.
  shotsHeard_.push_back({shooter.id, request.origin, 1});
}

void Match::applyHit(const Hit& hit, Player& attacker) {
  Player* target = playerById(hit.target);
  if (!target) return;
  const glm::dvec3 eye = eyePosition(attacker);
  glm::dvec3 dir = hit.point - eye;
  const double len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  if (len > 0) dir /= len;
  const std::string_view kind = attacker.weapons.currentKind(attacker.alive);
  const WeaponRow& row = attacker.weapons.currentDef(attacker.alive);
  if (&attacker == &local())
    combatEvents_.push_back({CombatEvent::Kind::HitMarker, hit.target, hit.headshot, false, hit.damage, hit.point});
  damageTarget(*target, hit.damage, dir, &attacker, kind, row.name, hit.headshot, hitZoneName(hit.zone));
}

}  // namespace cf
