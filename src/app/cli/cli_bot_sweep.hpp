// The tool's bot-sweep subcommand: how well bots get about on generated maps.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

namespace cf {

// bot-sweep [--seeds N] [--seconds S] [--themes A,B,...] [--difficulty D] [--bots N]: free-for-all
// matches of bots on each theme's maps (seeds "sweep0", "sweep1", …), as JSON per theme: the
// bot-seconds played, the seconds stuck and their share, the kills of each run, cells dug and
// metres walked.
CliResult cmdBotSweep(const std::vector<std::string>& args);

}  // namespace cf
