// Match set-up: the map a rules id plays on, and a Match built from its options.
#pragma once

#include <memory>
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

}  // namespace cf
