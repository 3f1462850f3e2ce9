// `cairnfall sim`: a headless match stepped at 60 steps a second, summarised as one JSON object.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

namespace cf {
CliResult cmdSim(const std::vector<std::string>& args);
}  // namespace cf
