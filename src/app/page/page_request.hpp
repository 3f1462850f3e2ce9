// PageRequest: what the page address asks the page to start, read once into the options a
// match is built from (the menus will later produce the same record).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "game/match_options.hpp"

namespace cf {

// "?seed=&theme=&rules=&bots=&difficulty=" a solo match on a generated map, "?world=test" the
// test arena. Read forgivingly: a missing seed takes freshSeed, an unknown mode plays "ffa", an
// unknown difficulty "regular", a bot count that is not a number (or is negative) the default,
// fractions are cut, and the count is capped so the mode's seats are not exceeded. "&still=1"
// keeps the bots standing where they spawn, for target practice; "&testName=" names the local
// player for browser tests; "&watch=1" watches from above the map centre and "&bare=1" plays the
// terrain alone, for browser tests of what the map shows. "&host=1" makes it the host's match of a room ("host"), "?room=CODE"
// a guest's ("client", whose real options come from the host); both on a generated map.
MatchOptions matchOptionsFromQuery(const std::map<std::string, std::string>& query, std::string_view freshSeed);

}  // namespace cf
