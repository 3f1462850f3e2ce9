/*
 * Works out a bot's roles. A fixed base role comes from its id slot and the mode's rule. A
 * per-step override applies in priority order, and a per-mode test decides whether an engaged bot
 * keeps pushing the objective.
 */
#include "ai/bot_roles.hpp"

#include "config/bots.hpp"

namespace cf {

std::string_view baseRole(std::string_view mode, int id, bool teamMode) {
  // In team modes ids 0 and 1 both become 0 before dividing by idsPerTeamSlot, and elsewhere the
  // raw id is used.
  const int k = teamMode ? (id > 1 ? id - 1 : 0) / kBotRoleSlots.idsPerTeamSlot : id;
  const int j = k % kBotRoleSlots.cycle;
  const BotRoleRule& rule = botRoleRule(mode);
  return j % rule.period == rule.remainder ? rule.role : rule.otherwise;
}

std::string_view currentRole(std::string_view base, const RoleSituation& s) {
  if (s.baseUnderAttack) return "defend";
  if (s.flagPressure) return "hunt";
  if (s.hurtAlly) return "support";
  if (s.squadBehind && base == "defend") return "assault";
  return base;
}

bool pressOn(std::string_view mode, std::string_view role, bool carryingFlag, bool targetOnObjective,
             double targetDistance) {
  if (mode == "ctf") {
    return carryingFlag || ((role == "assault" || role == "hunt") && !targetOnObjective &&
                            targetDistance > kBotPressOn.ctfBeyond);
  }
  if (mode == "payload") return targetDistance > kBotPressOn.payloadBeyond;
  if (mode == "domination") return !targetOnObjective && targetDistance > kBotPressOn.dominationBeyond;
  // Modes without a rule here never press on.
  return false;
}

}  // namespace cf
