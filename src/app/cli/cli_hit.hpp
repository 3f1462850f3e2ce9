// The tool's hit subcommand: the body damage of one pellet or swing.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

namespace cf {

// hit WEAPON DISTANCE ZONE [--helmet] [--behind]: one integer, the damage one pellet (hitscan
// weapons) or one swing (melee weapons) does at DISTANCE metres to ZONE (head, torso, arms, legs);
// 0 beyond the weapon's reach. --helmet caps the headshot multiplier; --behind swings from behind.
CliResult cmdHit(const std::vector<std::string>& args);

}  // namespace cf
