#include "ai/bot_roles.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(BotRoles, BaseRoleBySlotAndMode) {
  const struct {
    const char* mode;
    int id;
    bool team;
    std::string_view role;
  } cases[] = {
      // Capture the flag: every fourth slot defends; the slot count wraps at 9.
      {"ctf", 0, false, "defend"},
      {"ctf", 2, false, "assault"},
      {"ctf", 4, false, "defend"},
      {"ctf", 8, false, "defend"},
      {"ctf", 9, false, "defend"},  // j = 0 again, not 9 mod 4
      {"ctf", 13, false, "defend"},  // j = 4
      {"ctf", 12, false, "assault"},  // j = 3, though 12 mod 4 = 0
      // Team slots: ids 1 and 2 share slot 0, 3 and 4 slot 1, …
      {"ctf", 1, true, "defend"},
      {"ctf", 2, true, "defend"},
      {"ctf", 3, true, "assault"},
      {"ctf", 9, true, "defend"},   // slot 4
      {"ctf", 10, true, "defend"},  // slot 4
      {"ctf", 11, true, "assault"},  // slot 5
      {"ctf", 19, true, "defend"},  // slot 9: j = 0
      {"ctf", 0, true, "defend"},   // below the first id: slot 0
      {"ctf", -5, true, "defend"},
      // Tower defence: every third slot defends.
      {"td", 0, false, "defend"},
      {"td", 1, false, "assault"},
      {"td", 3, false, "defend"},
      {"td", 6, true, "assault"},  // slot 2
      {"td", 7, true, "defend"},   // slot 3
      // Team deathmatch: the third of every three supports.
      {"tdm", 2, false, "support"},
      {"tdm", 3, false, "assault"},
      {"tdm", 5, true, "support"},  // slot 2
      {"tdm", 6, true, "support"},
      {"tdm", 4, true, "assault"},  // slot 1
      // Every other mode: the first of every three hunts.
      {"ffa", 0, false, "hunt"},
      {"ffa", 1, false, "assault"},
      {"ffa", 3, false, "hunt"},
      {"domination", 1, true, "hunt"},
      {"domination", 3, true, "assault"},
      {"payload", 7, true, "hunt"},  // slot 3
  };
  for (const auto& c : cases) {
    EXPECT_EQ(baseRole(c.mode, c.id, c.team), c.role) << c.mode << " id " << c.id << (c.team ? " team" : "");
  }
}

TEST(BotRoles, CurrentRoleTakesTheFirstThatApplies) {
  const struct {
    const char* name;
    std::string_view base;
    RoleSituation s;
    std::string_view role;
  } cases[] = {
      {"quiet", "assault", {}, "assault"},
      {"quiet defender", "defend", {}, "defend"},
      {"base under attack", "assault", {.baseUnderAttack = true}, "defend"},
      {"base under attack beats the flag", "hunt", {.baseUnderAttack = true, .flagPressure = true}, "defend"},
      {"flag pressure", "defend", {.flagPressure = true}, "hunt"},
      {"flag beats a hurt ally", "support", {.flagPressure = true, .hurtAlly = true}, "hunt"},
      {"hurt ally", "assault", {.hurtAlly = true}, "support"},
      {"hurt ally beats squad behind", "defend", {.hurtAlly = true, .squadBehind = true}, "support"},
      {"defender, squad behind", "defend", {.squadBehind = true}, "assault"},
      {"hunter, squad behind", "hunt", {.squadBehind = true}, "hunt"},
  };
  for (const auto& c : cases) EXPECT_EQ(currentRole(c.base, c.s), c.role) << c.name;
}

TEST(BotRoles, PressOnPerMode) {
  const struct {
    const char* mode;
    const char* role;
    bool carrying;
    bool onObjective;
    double distance;
    bool press;
  } cases[] = {
      {"ctf", "defend", true, true, 1, true},  // a flag carrier always runs
      {"ctf", "assault", false, false, 17, true},
      {"ctf", "hunt", false, false, 17, true},
      {"ctf", "assault", false, false, 16, false},
      {"ctf", "assault", false, true, 40, false},
      {"ctf", "defend", false, false, 40, false},
      {"ctf", "support", false, false, 40, false},
      {"payload", "defend", false, true, 4.5, true},
      {"payload", "assault", false, false, 4, false},
      {"domination", "defend", false, false, 17, true},
      {"domination", "assault", false, true, 17, false},
      {"domination", "assault", false, false, 16, false},
      {"domination", "assault", true, true, 1, false},  // no flags here
      {"tdm", "assault", false, false, 100, false},
      {"ffa", "hunt", true, false, 100, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pressOn(c.mode, c.role, c.carrying, c.onObjective, c.distance), c.press)
        << c.mode << " " << c.role << " at " << c.distance;
  }
}

}  // namespace
}  // namespace cf
