/*
 * Implements the stamp, ruleset and build-record subcommands, each answering with one
 * newline-terminated text or refusing unexpected arguments. build-record uses the --built-at text
 * when one is given, else the current UTC time in millisecond ISO 8601 form.
 */
#include "app/cli/cli_balance.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "config/balance_stamp.hpp"
#include "config/build_record.hpp"

namespace cf {
namespace {


// The current time as a browser's toISOString writes it: 2024-05-01T12:00:00.000Z.
std::string nowIso8601() {
  const auto now = std::chrono::system_clock::now();
  // Milliseconds since the epoch, split into whole seconds for gmtime_r and a remainder for the
  // three fraction digits.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&secs, &utc);
  char buf[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

}  // namespace

CliResult cmdStamp(const std::vector<std::string>& args) {
  if (args.empty()) return {0, balanceStamp() + "\n", ""};
  if (args.size() == 1 && args[0] == "--keys") {
    std::string out;
    for (const StampEntry& e : balanceEntries()) {
      out += e.key;
      out.push_back('\n');
    }
    return {0, out, ""};
  }
  return cliRefusal("stamp takes no arguments but --keys (try: cairnfall help)");
}

CliResult cmdRuleset(const std::vector<std::string>& args) {
  if (!args.empty()) return cliRefusal("ruleset takes no arguments (try: cairnfall help)");
  return {0, rulesetLine() + "\n", ""};
}

CliResult cmdBuildRecord(const std::vector<std::string>& args) {
  std::string builtAt;
  bool given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --built-at is accepted once, either as two arguments or joined with "="; a repeat or any
    // other argument is refused.
    if (a == "--built-at" && i + 1 < args.size() && !given) {
      builtAt = args[++i];
      given = true;
    } else if (a.rfind("--built-at=", 0) == 0 && !given) {
      // 11 is the length of "--built-at=", so "--built-at=x" gives "x".
      builtAt = a.substr(11);
      given = true;
    } else {
      return cliRefusal("build-record takes [--built-at TEXT] (try: cairnfall help)");
    }
  }
  if (!given) builtAt = nowIso8601();
  return {0, buildRecordJson(builtAt) + "\n", ""};
}

}  // namespace cf
