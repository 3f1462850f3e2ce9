// `cairnfall frames`: a match's view played headless for a number of frames, timing each frame's
// render work on the CPU and counting what each frame would draw.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

namespace cf {
CliResult cmdFrames(const std::vector<std::string>& args);
}  // namespace cf
