// The tool's atlas subcommand: the built-in block atlas as a PNG file, or its digest.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

namespace cf {

// atlas --png FILE   writes the atlas (256 × 96, RGBA) as a PNG file
// atlas --digest     prints FNV-1a 32 of its RGBA bytes as 8 lower-case hex digits
CliResult cmdAtlas(const std::vector<std::string>& args);

}  // namespace cf
