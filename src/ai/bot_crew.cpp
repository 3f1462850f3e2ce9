/*
 * Attaches a Bot brain to each bot body this peer runs that has none yet, giving it the match's
 * difficulty and the normalized mode id, and hands mine carriers their land mine.
 */
#include "ai/bot_crew.hpp"

#include <memory>

#include "ai/bot.hpp"
#include "ai/bot_roles.hpp"
#include "config/modes.hpp"
#include "config/weapons.hpp"
#include "core/det_math.hpp"
#include "game/match.hpp"

namespace cf {

void manBots(Match& match) {
  const std::string_view mode = normalizeModeId(match.rules());
  const ModeRow* row = findMode(mode);
  const bool teamMode = row && row->teams;
  for (const auto& p : match.players()) {
    if (!p->isBot || p->netRemote || p->team == kTeamHostiles || p->team == kTeamResidents) continue;
    bool manned = false;
    // A body any brain already drives is skipped, so repeated calls add brains only for new
    // bodies.
    for (const auto& b : match.brains()) manned |= b->bodyId() == p->id;
    if (manned) continue;
    BotHooks hooks;
    // The mode is copied into a string the lambda owns, so the hook outlives this call; flag
    // carrying and the level distance to the target feed pressOn.
    hooks.pressOn = [mode = std::string(mode)](const Player& bot, std::string_view role, const Player& target) {
      return pressOn(mode, role, bot.carryingFlag, false, detHypot(target.body.pos.x - bot.body.pos.x,
                                                                   target.body.pos.z - bot.body.pos.z));
    };
    auto bot = std::make_unique<Bot>(p->id, match.opts().botDifficulty, std::move(hooks));
    bot->setMode(mode, teamMode);
    if (botCarriesMine(p->id)) {
      p->weapons.loadoutCells[kCellThrowable] = "landmine";
      p->weapons.loadoutHand = true;
    }
    match.addBrain(std::move(bot));
  }
}

}  // namespace cf
