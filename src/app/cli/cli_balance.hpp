// The tool's balance subcommands: the stamp, its keys, the ruleset line and the build record.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

namespace cf {

// stamp [--keys]: the balance stamp text, or its keys one a line in stamp order.
CliResult cmdStamp(const std::vector<std::string>& args);

// ruleset: the one-line ruleset summary ending in the stamp's hash.
CliResult cmdRuleset(const std::vector<std::string>& args);

// build-record [--built-at TEXT]: the build record as JSON; builtAt defaults to now (UTC).
CliResult cmdBuildRecord(const std::vector<std::string>& args);

}  // namespace cf
