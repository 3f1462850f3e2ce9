// cairnfall: the command-line tool that exercises the core headless.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const cf::CliResult r = cf::runCliStreamed(args);
  cf::writeCliResult(r, stdout, stderr);
  return r.exitCode;
}
