// Bot roles: the base role a bot's slot gives it in a mode, the role it takes each step, and
// whether it keeps pushing the objective while engaged.
#pragma once

#include <string_view>

namespace cf {

// The base role ("assault", "defend", "support", "hunt") of bot `id` in `mode`; in team modes
// each pair of ids shares a slot, so both teams get the same mix.
std::string_view baseRole(std::string_view mode, int id, bool teamMode);

// What the bot sees around it this step.
struct RoleSituation {
  bool baseUnderAttack = false;
  bool flagPressure = false;  // an enemy carries our flag, or our flag lies dropped
  bool hurtAlly = false;      // a wounded team-mate within reach
  bool squadBehind = false;
};

// The role for this step: the first of defending the base, hunting the flag, helping a hurt ally,
// a defender joining the attack when its squad is behind; else the base role.
std::string_view currentRole(std::string_view base, const RoleSituation& s);

// Whether an engaged bot keeps pushing the mode's objective rather than fighting its target.
bool pressOn(std::string_view mode, std::string_view role, bool carryingFlag, bool targetOnObjective,
             double targetDistance);

}  // namespace cf
