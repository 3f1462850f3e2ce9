// Match set-up: the map a rules id plays on, and a Match built from its options.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "game/match.hpp"
#include "game/match_options.hpp"
#include "world/generator.hpp"

namespace cf {

// The generator options a mode asks for: block battle's diamond veins, lights off's small arena,
// the plain map for everything else.
MapOptions mapOptionsForRules(std::string_view rules);

// A match from its options: the test arena for world "test", else the map generated from the
// seed, theme and the rules' map options.
std::unique_ptr<Match> makeMatch(const MatchOptions& opts);

// What a host tells its room of the match it starts: seed, difficulty, bots, rules and theme.
nlohmann::json startFieldsOf(const MatchOptions& opts);
// A guest's options from the host's "start" or live "matchInfo": the catalogue's defaults for what
// is missing (difficulty "regular", bots 0, rules "ffa", theme "random"); a number seed is read as
// its text. Online as a client, under the local callsign.
MatchOptions clientOptionsFrom(const nlohmann::json& info, std::string localName);

}  // namespace cf
