// The match's side of damage: who may hurt whom, the hit ledger and assists, kill credit, the
// kill feed, the streak purse and deaths that no attacker caused.
#include <algorithm>
#include <cmath>

#include "combat/hit_rules.hpp"
#include "config/blasts.hpp"
#include "config/modes.hpp"
#include "config/streaks.hpp"
#include "config/weapons.hpp"
#include "core/js_number.hpp"
#include "game/match.hpp"

namespace cf {

double maxSingleHit() {
  double best = kRewards.nukeDamage;
  for (const WeaponRow& w : kWeapons) best = std::max(best, w.damage * std::max(w.headshotMul, kHitRules.backstabMul));
  for (const BlastRow& b : kBlasts) best = std::max(best, b.damage);
  return best;
}

double maxHitOf(std::string_view weapon) {
  const WeaponRow* row = findWeapon(weapon);
  if (!row) return maxSingleHit();
  const double damage = weapon == "laser" ? laserShotRow(*row).damage : row->damage;
  return damage * std::max(row->headshotMul, kHitRules.backstabMul);
}

namespace {

std::string relationOf(const Player* p, const Player& local, bool sides) {
  if (!p) return "none";
  if (p == &local) return "me";
  return sides && p->team == local.team ? "ally" : "enemy";
}

}  // namespace

bool Match::hasSides() const {
  const ModeRow* mode = findMode(opts_.rules);
  return mode && (mode->teams || mode->coop);
}

bool Match::hasTeams() const {
  const ModeRow* mode = findMode(opts_.rules);
  return mode && mode->teams;
}

bool Match::isHostile(const Player& a, const Player& b) const {
  if (&a == &b) return false;
  // Free-for-all: every other body is an enemy.
  if (!hasSides()) return true;
  return hostile(a.team, b.team, hasTeams());
}

bool Match::damageTarget(Player& target, double amount, std::optional<glm::dvec3> dir, Player* attacker,
                         std::string_view weaponKind, std::string_view weaponName, bool headshot,
                         std::string_view zone) {
  static const double kMaxHit = maxSingleHit();
  if (!std::isfinite(amount) || amount <= 0 || amount > kMaxHit) return false;
  // Friendly fire: team-mates and co-op partners do not hurt each other (oneself is fair game).
  if (attacker && attacker != &target && hasSides() && !isHostile(*attacker, target)) return false;
  // Authority: only bodies simulated here take damage here; a puppet's hit is its owner's call.
  if (target.netRemote) {
    if (attacker && !attacker->netRemote)
      outgoingClaims_.push_back({wireIdOf(target), static_cast<int>(jsRound(amount)), std::string(weaponKind), wireIdOf(*attacker)});
    return false;
  }
  const bool killed = target.takeDamage(amount, dir, attacker ? std::optional<int>(attacker->id) : std::nullopt,
                                        weaponKind);
  if (killed && target.team == kTeamResidents) {
    bookCasualty(target, attacker);
    return true;
  }
  wakes_.push_back({target.id, attacker ? std::optional<int>(attacker->id) : std::nullopt,
                    attacker ? attacker->body.pos : target.body.pos});
  if (attacker && attacker != &target) {
    attacker->stats.damage += static_cast<int>(jsRound(amount));
    if (headshot) attacker->stats.headshots += 1;
    ledger_[target.id].push_back({attacker->id, clockT_});
  }
  if (!killed) return false;

  if (attacker) {
    attacker->stats.kills += 1;
    tallyKillKind(*attacker, weaponKind, zone, headshot);
  }
  target.stats.deaths += 1;
  deathBooked_.insert(target.id);
  const bool critical = headshot && target.maxHealth >= kKillRules.criticalMinHealth;
  if (attacker == &local()) combatEvents_.push_back({CombatEvent::Kind::KillMarker, target.id, headshot, critical});
  if (critical && attacker == &local())
    combatEvents_.push_back({CombatEvent::Kind::Critical, target.id, true, true});
  feedKill(attacker, target, weaponKind, weaponName, {}, std::nullopt, headshot, critical);
  if (attacker && !attacker->netRemote) awardStreak(*attacker, kKillRules.killPoints, "kill");
  return true;
}

void Match::tallyKillKind(Player& killer, std::string_view weaponKind, std::string_view zone, bool headshot) {
  const WeaponRow* row = findWeapon(weaponKind);
  if (weaponKind == "companion" || isMeleeKind(weaponKind) || (row && row->meleeRange > 0)) {
    killer.stats.meleeKills += 1;
  } else if (weaponKind == "explosion" || weaponKind == "siege") {
    killer.stats.blastKills += 1;
  } else if (headshot) {
    killer.stats.headshotKills += 1;
  }
  if (zone == "arms") killer.stats.armKills += 1;
  if (zone == "legs") killer.stats.legKills += 1;
}

void Match::bookCasualty(Player& resident, Player* attacker) {
  if (attacker && attacker != &resident) attacker->stats.casualties += 1;
  resident.stats.deaths += 1;
  deathBooked_.insert(resident.id);
  feedKill(attacker, resident, "casualty", "", "casualty", std::nullopt, false, false);
}

std::optional<int> Match::creditAssists(Player& victim) {
  auto it = ledger_.find(victim.id);
  if (it == ledger_.end()) return std::nullopt;
  std::vector<LedgerEntry> entries = std::move(it->second);
  ledger_.erase(it);
  std::vector<LedgerEntry> recent;
  for (const LedgerEntry& e : entries) {
    const Player* p = playerById(e.attackerId);
    if (!p || p->team == kTeamHostiles || p->spectator) continue;
    if (clockT_ - e.at <= kKillRules.assistWindowSec) recent.push_back(e);
  }
  std::stable_sort(recent.begin(), recent.end(), [](const LedgerEntry& a, const LedgerEntry& b) { return a.at > b.at; });
  // Each attacker is credited once, by its latest hit.
  std::vector<int> credited;
  for (const LedgerEntry& e : recent) {
    if (std::find(credited.begin(), credited.end(), e.attackerId) != credited.end()) continue;
    credited.push_back(e.attackerId);
    Player* p = playerById(e.attackerId);
    p->stats.assists += 1;
    awardStreak(*p, kKillRules.assistPoints, "ASSIST");
  }
  if (credited.empty()) return std::nullopt;
  if (credited.front() == local().id) combatEvents_.push_back({CombatEvent::Kind::KillMarker, victim.id, false, false});
  return credited.front();
}

void Match::feedKill(Player* killer, Player& victim, std::string_view weaponKind, std::string_view weaponName,
                     std::string_view cause, std::optional<int> assist, bool headshot, bool critical) {
  const std::string_view c = cause.empty() ? causeOfWeapon(weaponKind) : cause;
  const bool sides = hasSides();
  KillRecord r;
  if (killer) {
    r.killer = {killer->name, relationOf(killer, local(), sides)};
  } else {
    const bool own = c == "suicide" || c == "fell" || c == "hazard";
    r.killer = {own ? victim.name : "THE WORLD", "none"};
  }
  r.victim = {victim.name, relationOf(&victim, local(), sides)};
  r.weapon = weaponName.empty() ? weaponLabel(weaponKind) : std::string(weaponName);
  r.cause = std::string(c);
  const Player* assister = assist ? playerById(*assist) : nullptr;
  if (assister) r.assist = assister->name;
  r.mine = killer == &local() || assister == &local();
  r.headshot = headshot;
  r.critical = critical;
  r.at = clockT_ * 1000;
  killLog_.add(std::move(r));
  // The peer that simulates a body tells the room of its death.
  if (online() && !victim.netRemote && !receivingDeath_)
    deathNotes_.push_back({wireIdOf(victim), killer ? wireIdOf(*killer) : 0, std::string(weaponKind), std::string(c)});
}

void Match::awardStreak(Player& p, double points, std::string_view label, bool objective) {
  if (p.team == kTeamHostiles || p.spectator || !std::isfinite(points)) return;
  if (objective && opts_.rules != "hardpoint") return;
  const double total = p.stats.streakFrac + points;
  const double gained = std::floor(total);
  p.stats.streakFrac = total - gained;
  if (gained <= 0) return;
  p.stats.streak += static_cast<int>(gained);
  p.stats.bestStreak = std::max(p.stats.bestStreak, p.stats.streak);
  if (&p == &local() && label != "kill") streakNotes_.push_back({static_cast<int>(gained), std::string(label)});
}

void Match::resetStreak(Player& p) {
  p.stats.streak = 0;
  p.stats.streakFrac = 0;
}

void Match::bookEnvironmentalDeath(Player& victim) {
  deathBooked_.insert(victim.id);
  victim.stats.deaths += 1;
  const EnvCause cause = victim.envDeath;
  if (cause == EnvCause::fell) {
    ledger_.erase(victim.id);  // a fatal fall credits nobody and is not shown
    return;
  }
  const std::optional<int> assist = creditAssists(victim);
  if (cause == EnvCause::theVoid) {
    feedKill(nullptr, victim, "void", "THE VOID", "fell", assist, false, false);
  } else {
    const std::string_view text = envCauseText(cause);
    feedKill(nullptr, victim, text, text, "hazard", assist, false, false);
  }
}

std::array<int, 3> Match::teamScores() const {
  std::array<int, 3> score{};
  for (const auto& p : players_) {
    if (p->team < 0 || p->team > 2) continue;
    score[static_cast<std::size_t>(p->team)] += p->stats.kills - p->stats.casualties * kKillRules.casualtyPenalty;
  }
  for (int& s : score) s = std::max(0, s);
  return score;
}

Player* Match::playerById(int id) {
  for (auto& p : players_)
    if (p->id == id) return p.get();
  return nullptr;
}

const Player* Match::playerById(int id) const { return const_cast<Match*>(this)->playerById(id); }

}  // namespace cf
