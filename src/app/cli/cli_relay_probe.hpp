// `cairnfall relay-probe URL`: asks a relay's "/healthz" and prints what the answer makes of it.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

namespace cf {
CliResult cmdRelayProbe(const std::vector<std::string>& args);
}  // namespace cf
