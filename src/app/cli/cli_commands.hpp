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

// The refusal every subcommand gives: exit 2 and "cairnfall: " + message on one line.
inline CliResult cliRefusal(const std::string& message) { return {2, "", "cairnfall: " + message + "\n"}; }

}  // namespace cf
