/*
 * Drives the stamp, ruleset and build-record subcommands through runCli and holds their outputs to
 * one another. The line printed by stamp is the reference: the keys listing must match its parsed
 * entries in order, the ruleset line must end in its stampHash, and the build record must embed it
 * with that hash. Output is split by linesOf, which also requires a final newline. Every refusal
 * must exit 2 with an empty stdout and a single stderr line.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"
#include "core/build_info.hpp"
#include "config/balance_stamp.hpp"

namespace cf {
namespace {

// Splits on newlines. For "a\nb\n" it returns a and b, and start ends at 4, the text's size. For
// "a\nb" the unterminated b is dropped and start stops at 2, short of 3, so the check fails. Empty
// text gives no lines and passes.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  EXPECT_EQ(start, text.size()) << "output ends without a newline";
  return lines;
}

TEST(CliBalance, BadArgumentsGiveOneLineAndExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"stamp", "--key"},
      {"stamp", "--keys", "--keys"},
      {"stamp", "extra"},
      {"ruleset", "now"},
      {"build-record", "--built-at"},
      {"build-record", "--at", "x"},
      {"build-record", "--built-at", "a", "--built-at", "b"},
  };
  for (const auto& args : cases) {
    const CliResult r = runCli(args);
    // Every case has at least two words, so args[1] is always in range for the failure label.
    EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args[1];
    EXPECT_TRUE(r.out.empty()) << args[0];
    EXPECT_EQ(linesOf(r.err).size(), 1u) << args[0];
  }
}

TEST(CliBalance, StampKeysInStampOrder) {
  const CliResult r = runCli({"stamp", "--keys"});
  ASSERT_EQ(r.exitCode, 0);
  const std::vector<std::string> keys = linesOf(r.out);
  ASSERT_EQ(keys.size(), 708u);
  const StampEntries parsed = parseStamp(runCli({"stamp"}).out);
  ASSERT_EQ(parsed.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], parsed[i].key);
}

TEST(CliBalance, RulesetEndsInTheHashOfThePrintedStamp) {
  const CliResult stamp = runCli({"stamp"});
  const CliResult ruleset = runCli({"ruleset"});
  ASSERT_EQ(stamp.exitCode, 0);
  ASSERT_EQ(ruleset.exitCode, 0);
  const std::vector<std::string> stampLines = linesOf(stamp.out);
  const std::vector<std::string> rulesetLines = linesOf(ruleset.out);
  ASSERT_EQ(stampLines.size(), 1u);
  ASSERT_EQ(rulesetLines.size(), 1u);
  const std::string& line = rulesetLines[0];
  EXPECT_EQ(line.rfind("RULESET ffa 20k/600s · ", 0), 0u);
  EXPECT_TRUE(line.ends_with(" · bal " + stampHash(stampLines[0]))) << line;
}

TEST(CliBalance, BuildRecordCarriesTheStampAndItsHash) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"build-record", "--built-at", "2024-05-01T12:00:00.000Z"},
                                             {"build-record", "--built-at=2024-05-01T12:00:00.000Z"}}) {
    const CliResult r = runCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // With no callback and exceptions turned off, bad JSON gives a discarded value instead of
    // throwing, so the next assert reports it as a test failure.
    nlohmann::json record = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(record.is_discarded());
    EXPECT_EQ(record["name"], kBuildName);
    EXPECT_EQ(record["builtAt"], "2024-05-01T12:00:00.000Z");
    EXPECT_EQ(record["stamp"], "CTF.requireOwnFlagHome=false");
    EXPECT_EQ(record["flags"]["CTF.requireOwnFlagHome"]["value"], false);
    nlohmann::json& balance = record["balance"];
    const std::string stamp = balance["stamp"];
    // The embedded stamp carries no newline of its own; the subcommand's output ends with one.
    EXPECT_EQ(stamp + "\n", runCli({"stamp"}).out);
    EXPECT_EQ(balance["hash"], stampHash(stamp));
    EXPECT_EQ(balance["entries"].size(), 708u);
    EXPECT_EQ(balance["entries"]["wpn.shotgun.dmg"], 96);
    EXPECT_EQ(balance["entries"]["mode.ffa.teams"], false);
    EXPECT_TRUE(balance["entries"]["wpn.knife.mag"].is_null());  // JSON has no Infinity
    int counted = 0;
    // Groups without a count add zero, so the sum reaches the entry total only if the counted
    // groups cover every entry.
    for (const auto& g : balance["groups"]) counted += g.value("count", 0);
    EXPECT_EQ(counted, 708);
    EXPECT_EQ(balance["groups"]["field"]["count"], 48);  // both runs of the group
  }
}

TEST(CliBalance, BuildRecordWithoutTimeStampsNow) {
  const CliResult r = runCli({"build-record"});
  ASSERT_EQ(r.exitCode, 0);
  nlohmann::json record = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_FALSE(record.is_discarded());
  const std::string builtAt = record["builtAt"];
  // The shape a browser's toISOString gives: 2024-05-01T12:00:00.000Z
  ASSERT_EQ(builtAt.size(), 24u) << builtAt;
  EXPECT_EQ(builtAt[10], 'T');
  EXPECT_EQ(builtAt[23], 'Z');
}

}  // namespace
}  // namespace cf
