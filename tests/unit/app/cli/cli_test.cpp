#include "app/cli/cli_commands.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(Cli, CommandsAndTheirOutput) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* out;  // nullptr: not checked
  } cases[] = {
      {{"hash", "abc"}, 0, "440920331\n"},
      {{"hash", ""}, 0, "2166136261\n"},
      {{"rng", "0", "2", "--number"}, 0, "0.3588899802416563\n0.10590326134115458\n"},
      {{"rng", "nan", "1", "--number"}, 0, "0.3588899802416563\n"},
      {{"rng", "4294967297.9", "1", "--number"}, 0, "0.6270739405881613\n"},
      {{"rng", "-1", "1", "--number"}, 0, "0.8964226141106337\n"},
      {{"rng", "s1", "0"}, 0, ""},
      {{"help"}, 0, nullptr},
      {{}, 2, ""},
      {{"nope"}, 2, ""},
      {{"hash"}, 2, ""},
      {{"hash", "a", "b"}, 2, ""},
      {{"rng", "s1"}, 2, ""},
      {{"rng", "s1", "-1"}, 2, ""},
      {{"rng", "s1", "1.5"}, 2, ""},
      {{"rng", "s1", "many"}, 2, ""},
      {{"rng", "s1", "1e9"}, 2, ""},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    const CliResult r = runCli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << label;
    if (c.out) {
      EXPECT_EQ(r.out, c.out) << label;
    }
    if (c.exitCode == 2) {
      // one line on stderr
      ASSERT_FALSE(r.err.empty()) << label;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << label;
    }
  }
}

TEST(Cli, HelpListsEverySubcommand) {
  const std::string out = runCli({"help"}).out;
  for (const char* name : {"hash", "rng", "help"}) EXPECT_NE(out.find(std::string("\n  ") + name), std::string::npos) << name;
}

}  // namespace
}  // namespace cf
