/*
 * Checks streakPick against a table in which each row gives an offer of streak names, a situation
 * and the index that must come back. The rows are grouped by the rule they exercise, numbered in
 * the order the rules win. Several rows set a later rule's item against an earlier one to pin that
 * precedence down, such as the helicopter over the nuke. Only the first group uses a default
 * situation; every other row goes through fight so that enemies are alive.
 */
#include "ai/streak_pick.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace cf {
namespace {

using Offer = std::vector<std::string_view>;

// Three enemies alive, none in sight.
StreakSituation fight(StreakSituation s) {
  // A zero count means nobody is left to fight, so it is raised to three. A row that sets its own
  // count, such as four in the small ctf cluster case, keeps it.
  if (s.enemiesAlive == 0) s.enemiesAlive = 3;
  return s;
}

TEST(StreakPick, FirstMatchingRuleNamesTheIndex) {
  // Each row's pick is an index into its offer. Zero is also what comes back when no rule matches,
  // as the last two rows show with two flares and with an empty offer.
  const struct {
    const char* name;
    Offer offer;
    StreakSituation s;
    // The rows pin these thresholds: revive holds at 20 m and gives way to the juggernaut at 21.
    // Napalm needs a held middle and 17 m, and gives way to the war machine at 16. The missile
    // wants a cluster of two at 17 m; it gives way to a companion at 16 m or with a cluster of
    // one.
    int pick;
  } cases[] = {
      // 1. Nobody left to fight: the first offered of the juggernaut, companion, war machine, strike.
      {"alone: companion", {"MISSILE", "COMPANION"}, {}, 1},
      {"alone: war machine", {"NAPALM", "WAR MACHINE"}, {}, 1},
      {"alone: ender strike", {"BUNKER BUSTER", "ENDER STRIKE"}, {}, 1},
      {"alone: juggernaut", {"REVIVE", "JUGGERNAUT"}, {}, 1},
      {"alone: list order, not offer order", {"ENDER STRIKE", "JUGGERNAUT"}, {}, 1},
      {"alone: companion before war machine", {"WAR MACHINE", "COMPANION"}, {}, 1},
      {"alone: none listed", {"TURRET", "HELICOPTER"}, {}, 0},
      {"alone: beats the nuke", {"NUKE", "COMPANION"}, {}, 1},
      // 2. Turret or helicopter.
      {"defender takes the turret", {"TURRET", "HELICOPTER"}, fight({.role = "defend"}), 0},
      {"defender, turret second", {"HELICOPTER", "TURRET"}, fight({.role = "defend"}), 1},
      {"attacker takes the helicopter", {"TURRET", "HELICOPTER"}, fight({.role = "assault"}), 1},
      {"helicopter before the nuke", {"NUKE", "HELICOPTER"}, fight({.role = "defend"}), 1},
      {"turret alone", {"MISSILE", "TURRET"}, fight({.role = "assault"}), 1},
      // 3. Revive or juggernaut.
      {"revive in a close fight", {"REVIVE", "JUGGERNAUT"}, fight({.nearest = 15, .cluster = 1}), 0},
      {"revive at 20 m", {"REVIVE", "JUGGERNAUT"}, fight({.nearest = 20, .cluster = 1}), 0},
      {"juggernaut beyond 20 m", {"REVIVE", "JUGGERNAUT"}, fight({.nearest = 21, .cluster = 1}), 1},
      {"juggernaut without a cluster", {"REVIVE", "JUGGERNAUT"}, fight({.nearest = 15}), 1},
      {"revive, offered second", {"JUGGERNAUT", "REVIVE"}, fight({.nearest = 15, .cluster = 1}), 1},
      {"revive alone, far fight", {"NUKE", "REVIVE"}, fight({.nearest = 40}), 1},
      {"juggernaut without revive", {"NUKE", "JUGGERNAUT"}, fight({.nearest = 15, .cluster = 1}), 1},
      // 4. Bunker buster.
      {"buster on a ctf cluster", {"BUNKER BUSTER", "ENDER STRIKE"}, fight({.cluster = 3, .mode = "ctf"}), 0},
      {"buster for a defender", {"BUNKER BUSTER", "ENDER STRIKE"},
       fight({.cluster = 3, .role = "defend", .mode = "tdm"}), 0},
      {"buster, offered second", {"ENDER STRIKE", "BUNKER BUSTER"}, fight({.cluster = 3, .mode = "ctf"}), 1},
      {"strike: attacker's cluster", {"BUNKER BUSTER", "ENDER STRIKE"},
       fight({.nearest = 30, .cluster = 3, .role = "assault", .mode = "tdm"}), 1},
      {"strike: small ctf cluster", {"BUNKER BUSTER", "ENDER STRIKE"},
       fight({.nearest = 10, .cluster = 2, .enemiesAlive = 4, .mode = "ctf"}), 1},
      {"buster without a strike, before the nuke", {"BUNKER BUSTER", "NUKE"}, fight({}), 0},
      // 5. Napalm or war machine.
      {"napalm on a held middle", {"NAPALM", "WAR MACHINE"}, fight({.nearest = 17, .middleHeld = true}), 0},
      {"war machine up close", {"NAPALM", "WAR MACHINE"}, fight({.nearest = 16, .middleHeld = true}), 1},
      {"war machine, middle open", {"NAPALM", "WAR MACHINE"}, fight({.nearest = 30}), 1},
      {"napalm, offered second", {"WAR MACHINE", "NAPALM"}, fight({.nearest = 30, .middleHeld = true}), 1},
      {"napalm alone", {"MISSILE", "NAPALM"}, fight({.nearest = 30}), 1},
      // 6. The nuke.
      {"nuke before the missile", {"MISSILE", "NUKE"}, fight({.nearest = 30, .cluster = 2}), 1},
      {"nuke before a companion", {"COMPANION", "NUKE"}, fight({}), 1},
      // 7. Missile or companion.
      {"missile on a far cluster", {"MISSILE", "COMPANION"}, fight({.nearest = 17, .cluster = 2}), 0},
      {"companion, cluster too near", {"MISSILE", "COMPANION"}, fight({.nearest = 16, .cluster = 2}), 1},
      {"companion, no cluster", {"MISSILE", "COMPANION"}, fight({.nearest = 30, .cluster = 1}), 1},
      {"missile with a companion", {"MISSILE", "COMPANION"}, fight({.hasCompanion = true}), 0},
      {"missile with a companion, second", {"COMPANION", "MISSILE"}, fight({.hasCompanion = true}), 1},
      {"companion kept, no missile", {"FLARE", "COMPANION"}, fight({.hasCompanion = true}), 1},
      {"nothing named", {"FLARE", "FLARE"}, fight({}), 0},
      {"nothing offered", {}, fight({}), 0},
  };
  // The row name is streamed into each failure so a broken row can be found, and the loop carries
  // on through every row rather than stopping at the first.
  for (const auto& c : cases) EXPECT_EQ(streakPick(c.offer, c.s), c.pick) << c.name;
}

}  // namespace
}  // namespace cf
