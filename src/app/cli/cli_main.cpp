// cairnfall: the command-line tool that exercises the core headless.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/cli_commands.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const cf::CliResult r = cf::runCli(args);
  std::fputs(r.out.c_str(), stdout);
  std::fputs(r.err.c_str(), stderr);
  std::fflush(stdout);
  std::fflush(stderr);
  return r.exitCode;
}
