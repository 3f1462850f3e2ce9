// The tool's map subcommand: a generated map summarised as JSON, or one of its columns.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

namespace cf {

// map SEED THEME [--size N] [--lights] [--diamonds N] [--column X Z]
//   prints {sx, sy, sz, theme, digest, spawns, seaLevel (when there is a sea), and the length of
//   every feature list}; digest is FNV-1a 32 of the cells as 8 lower-case hex digits. THEME
//   "random" (or an unknown id) picks by the seed. --lights without --size makes a 48-cell map,
//   as the lights mode does. With --column the output is instead that column bottom-up as
//   "y:IDENTIFIER" pairs, up to its highest filled cell.
CliResult cmdMap(const std::vector<std::string>& args);
// Every theme's map for the seeds "sweep-0" onward, plain and in the lights mode: one line each
// with the theme, the seed, the cell digest, the spawn and container counts and the lights map's
// digest, so two builds can be compared over many maps in one run.
CliResult cmdMapDigests(const std::vector<std::string>& args);

}  // namespace cf
