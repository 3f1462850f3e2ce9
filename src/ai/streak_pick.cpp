/*
 * Chooses a bot's killstreak reward from the offered names by fixed priority rules, using the
 * situation and the thresholds in kBotStreakChoice. Rewards form groups checked in order, and the
 * first group with an offered member decides. Within that group, tests on the situation choose,
 * and the group's other member is the fallback. Names match exactly, and an index is that name's
 * first occurrence.
 */
#include "ai/streak_pick.hpp"

#include <initializer_list>
#include <optional>

#include "config/bots.hpp"

namespace cf {

int streakPick(std::span<const std::string_view> offer, const StreakSituation& s) {
  const auto at = [&](std::string_view name) -> std::optional<int> {
    for (std::size_t i = 0; i < offer.size(); ++i) {
      if (offer[i] == name) return static_cast<int>(i);
    }
    return std::nullopt;
  };
  const auto offered = [&](std::string_view name) { return at(name).has_value(); };
  // The index of the first listed name that is offered, or 0 when none is.
  const auto firstOf = [&](std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
      if (const auto i = at(name)) return *i;
    }
    return 0;
  };
  const BotStreakChoice& t = kBotStreakChoice;
  // The enemies count as close when the nearest is within reviveReach and at least reviveCluster
  // are clustered.
  const bool close = s.nearest <= t.reviveReach && s.cluster >= t.reviveCluster;

  if (s.enemiesAlive <= 0) return firstOf({"JUGGERNAUT", "COMPANION", "WAR MACHINE", "ENDER STRIKE"});
  if (offered("TURRET") || offered("HELICOPTER")) {
    if (s.role == "defend" && offered("TURRET")) return *at("TURRET");
    if (offered("HELICOPTER")) return *at("HELICOPTER");
    return firstOf({"TURRET"});
  }
  if (offered("REVIVE") || offered("JUGGERNAUT")) {
    if (close && offered("REVIVE")) return *at("REVIVE");
    if (offered("JUGGERNAUT")) return *at("JUGGERNAUT");
    return firstOf({"REVIVE"});
  }
  if (offered("BUNKER BUSTER")) {
    // Bunker Buster is taken only through this test; otherwise the group falls back to Juggernaut,
    // Ender Strike or index 0.
    if (s.cluster >= t.bunkerCluster && (s.mode == "ctf" || s.role == "defend")) return *at("BUNKER BUSTER");
    if (close && offered("JUGGERNAUT")) return *at("JUGGERNAUT");
    if ((s.enemiesAlive >= t.strikeEnemies || s.nearest > t.strikeBeyond) && offered("ENDER STRIKE")) {
      return *at("ENDER STRIKE");
    }
    return firstOf({"ENDER STRIKE", "JUGGERNAUT"});
  }
  if (offered("NAPALM") || offered("WAR MACHINE")) {
    if (s.middleHeld && s.nearest > t.napalmBeyond && offered("NAPALM")) return *at("NAPALM");
    if (offered("WAR MACHINE")) return *at("WAR MACHINE");
    return firstOf({"NAPALM"});
  }
  if (offered("NUKE")) return *at("NUKE");
  // A Missile beats a Companion only for a large, distant cluster; otherwise a bot without a
  // companion takes one first.
  if (s.cluster >= t.missileCluster && s.nearest > t.missileBeyond && offered("MISSILE")) return *at("MISSILE");
  if (!s.hasCompanion && offered("COMPANION")) return *at("COMPANION");
  if (offered("MISSILE")) return *at("MISSILE");
  return firstOf({"COMPANION"});
}

}  // namespace cf
