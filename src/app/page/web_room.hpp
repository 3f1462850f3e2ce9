// The page's room (until the menus exist): "?host=1" hosts one and shows its code and invite
// link, "?room=CODE" joins one; both show the roster and a room chat line.
#pragma once

#include <map>
#include <string>

namespace cf::page {

// Starts the room the address asks for, if any, under the local callsign.
void startRoom(const std::map<std::string, std::string>& query, const std::string& name);
// Once a frame: moves the room's frames and redraws its panel.
void tickRoom();

}  // namespace cf::page
