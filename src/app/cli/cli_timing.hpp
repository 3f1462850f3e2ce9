// `cairnfall timing`: the tool's own timings of map generation and chunk meshing, so the native
// build and the wasm build under node can be compared on the same work.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

namespace cf {
CliResult cmdTiming(const std::vector<std::string>& args);
}  // namespace cf
