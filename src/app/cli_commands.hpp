// The tool's subcommands as a pure function of its arguments, so tests can run them in-process.
#pragma once

#include <string>
#include <vector>

namespace cf {

struct CliResult {
  int exitCode = 0;
  std::string out;
  std::string err;
};

// Exit codes: 0 success, 2 bad arguments (one line on err).
CliResult runCli(const std::vector<std::string>& args);

}  // namespace cf
