// The page's room (until the menus exist): "?host=1" hosts one and shows its code and invite
// link, "?room=CODE" joins one; both show the roster and a room chat line.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "game/match.hpp"

namespace cf::page {

// Starts the room the address asks for, if any, under the local callsign; it then moves its frames
// and redraws its panel by itself. A guest's `onHostMatch` is called once with the host's match
// (from its start, or its live match's info: the guest then watches until it deploys).
void startRoom(const std::map<std::string, std::string>& query, const std::string& name,
               std::function<void(const MatchOptions&)> onHostMatch);
// The page's match joins the room: its traffic moves with the room's; the host's start is told.
void attachMatch(Match& match);

}  // namespace cf::page
