/*
 * Checks that the server's command-line parser fills the connection caps and the two time limits
 * from their flags or from defaults, and that it refuses bad values with one fixed message per
 * flag. Each case goes through a helper that builds a C-style argv. Each check is followed by the
 * case's arguments, so a failing row can be found in the table.
 */
#include "server_options.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace cf::server {
namespace {

using std::chrono::milliseconds;

// Puts a program name in the argv[0] slot, as a real command line has, so the flags start at index
// 1. The pointers in argv point into the strings of `args`, which is a by-value parameter and
// lives until the parser returns.
ParsedOptions parse(std::vector<std::string> args) {
  args.insert(args.begin(), "cairnfall-server");
  std::vector<const char*> argv;
  // `args` is not changed after this loop, so none of the stored c_str pointers can go stale
  // before the call.
  for (const auto& a : args) argv.push_back(a.c_str());
  return parseServerOptions(static_cast<int>(argv.size()), argv.data());
}

// Counts are whole numbers and time limits are seconds that may have a fraction and come out as
// milliseconds. For example, "2.5" becomes 2500 ms and "0.25" becomes 250 ms. With no flags the
// values are 512, 32 and 30000 ms. Flags may come in any order, and any flag left out keeps its
// default.
TEST(ServerOptions, CapsAndDeadlinesByNameWithDefaults) {
  const struct {
    std::vector<std::string> args;
    std::size_t maxConnections;
    std::size_t maxPerAddress;
    milliseconds requestTimeout;
    milliseconds stallTimeout;
  } cases[] = {
      {{}, 512, 32, milliseconds(30000), milliseconds(30000)},
      {{"--max-connections", "100", "--max-connections-per-address", "4"}, 100, 4, milliseconds(30000),
       milliseconds(30000)},
      {{"--request-timeout", "2.5", "--stall-timeout", "0.25"}, 512, 32, milliseconds(2500), milliseconds(250)},
      {{"--stall-timeout", "90", "--max-connections-per-address", "1"}, 512, 1, milliseconds(30000),
       milliseconds(90000)},
  };
  for (const auto& c : cases) {
    const ParsedOptions p = parse(c.args);
    // ASSERT ends the test at the first case that reports an error, because the field checks below
    // it would mean nothing then.
    ASSERT_EQ(p.error, "") << testing::PrintToString(c.args);
    EXPECT_EQ(p.options.maxConnections, c.maxConnections) << testing::PrintToString(c.args);
    EXPECT_EQ(p.options.maxConnectionsPerAddress, c.maxPerAddress) << testing::PrintToString(c.args);
    EXPECT_EQ(p.options.requestTimeout, c.requestTimeout) << testing::PrintToString(c.args);
    EXPECT_EQ(p.options.stallTimeout, c.stallTimeout) << testing::PrintToString(c.args);
  }
}

// Counts must lie in 1 to 1000000, and a fraction or an empty string is refused as well as zero.
// Times must lie in 0.001 to 86400 seconds, so zero, a negative value and a word are all refused.
// A flag at the end with nothing after it gets its own "needs a value" message. The port allows 0
// but stops at 65535.
TEST(ServerOptions, CapsAndDeadlinesOutOfRangeAreRefused) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--max-connections", "0"}, "--max-connections must be a whole number from 1 to 1000000"},
      {{"--max-connections", "2.5"}, "--max-connections must be a whole number from 1 to 1000000"},
      {{"--max-connections-per-address", ""}, "--max-connections-per-address must be a whole number from 1 to 1000000"},
      {{"--request-timeout", "0"}, "--request-timeout must be a number of seconds from 0.001 to 86400"},
      {{"--stall-timeout", "-1"}, "--stall-timeout must be a number of seconds from 0.001 to 86400"},
      {{"--stall-timeout", "soon"}, "--stall-timeout must be a number of seconds from 0.001 to 86400"},
      {{"--request-timeout"}, "--request-timeout needs a value"},
      {{"--port", "65536"}, "--port must be a whole number from 0 to 65535"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(c.args).error, c.error) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace cf::server
