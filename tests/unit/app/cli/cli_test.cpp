#include "app/cli/cli_commands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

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
      {{"rng", "s1", ""}, 2, ""},
      {{"hash", "\xe2\x82"}, 0, "2007932456\n"},  // one U+FFFD, as node reads the same argument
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

TEST(Cli, EchoedArgumentsShowControlCharactersEscaped) {
  const struct {
    std::string arg;
    const char* shown;
  } cases[] = {
      {"nope\n\x1b[31m", "nope\\n\\x1b[31m"},
      {"a\tb\rc\x01\x7f", "a\\tb\\rc\\x01\\x7f"},
      {"back\\slash", "back\\\\slash"},                  // so an escape and the same text typed differ
      {"\xc2\x9b" "2J", "\\x9b" "2J"},                     // C1 controls too
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // other text as it is
      {"\xff\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd"},       // broken UTF-8 as a browser decodes it
  };
  for (const auto& c : cases) {
    const CliResult r = runCli({c.arg});
    EXPECT_EQ(r.err, "cairnfall: unknown subcommand '" + std::string(c.shown) + "' (try: cairnfall help)\n") << c.arg;
  }
}

// A long run of draws is handed out in pieces rather than built whole, and the pieces make the
// same text as the collected output.
TEST(Cli, LargeOutputsComeInPieces) {
  const std::vector<std::string> args = {"rng", "s1", "200000"};
  const CliResult streamed = runCliStreamed(args);
  ASSERT_EQ(streamed.exitCode, 0);
  ASSERT_TRUE(streamed.more);
  std::string joined = streamed.out;
  std::size_t pieces = 0, largest = 0;
  streamed.more([&](std::string_view piece) {
    joined += piece;
    ++pieces;
    largest = std::max(largest, piece.size());
  });
  EXPECT_GT(pieces, 1u);
  EXPECT_LT(largest, joined.size() / 4);
  const CliResult collected = runCli(args);
  EXPECT_EQ(collected.out, joined);
  EXPECT_EQ(std::count(joined.begin(), joined.end(), '\n'), 200000);
}

// The tool prints every byte of its output: text holding a NUL is not cut there.
TEST(Cli, WritesEveryByte) {
  CliResult r{2, std::string("out\0put\n", 8), std::string("cairnfall: a\0b\n", 15), {}};
  r.more = [](const auto& write) { write(std::string_view("mo\0re", 5)); };
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose), err(std::tmpfile(), std::fclose);
  ASSERT_TRUE(out && err);
  ASSERT_TRUE(writeCliResult(r, out.get(), err.get()));
  const auto contents = [](std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buf[64];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    return text;
  };
  EXPECT_EQ(contents(out.get()), r.out + std::string("mo\0re", 5));
  EXPECT_EQ(contents(err.get()), r.err);
}

TEST(Cli, HelpListsEverySubcommand) {
  const std::string out = runCli({"help"}).out;
  for (const char* name : {"hash", "rng", "help"}) EXPECT_NE(out.find(std::string("\n  ") + name), std::string::npos) << name;
}

}  // namespace
}  // namespace cf
