/*
 * Runs cmdBotSweep directly and reads its JSON. A short sweep must report four themes in which the
 * bots walk, score kills and are rarely stuck. Bad arguments must exit 2 with one exact message
 * each.
 */
#include "app/cli/cli_bot_sweep.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace cf {
namespace {

// A slice of the sweep: hardened bots on every swept theme get about without sticking and fight.
TEST(CliBotSweep, HardenedBotsCrossEveryThemeAndFight) {
  const CliResult r = cmdBotSweep({"--seeds", "2", "--seconds", "60"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto out = nlohmann::json::parse(r.out);
  ASSERT_EQ(out["themes"].size(), 4u);
  // Stuck time is summed over all themes before dividing, so one theme may run above the 2% limit
  // as long as the total stays under it.
  double stuck = 0, played = 0;
  for (const auto& t : out["themes"]) {
    stuck += t["secondsStuck"].get<double>();
    played += t["botSeconds"].get<double>();
    EXPECT_GT(t["metresWalked"].get<double>(), 0) << t["theme"];
    for (const auto& k : t["kills"]) EXPECT_GT(k.get<int>(), 0) << t["theme"];
  }
  // This also keeps the division below from being by zero.
  ASSERT_GT(played, 0);
  EXPECT_LT(stuck / played, 0.02) << r.out;
}

TEST(CliBotSweep, RefusesBadArguments) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--seeds", "0"}, "cairnfall: bot-sweep: --seeds must be a whole number from 1 to 1000\n"},
      {{"--seconds", "-3"}, "cairnfall: bot-sweep: --seconds must be a number above 0 and at most 3600\n"},
      {{"--themes", "moon"}, "cairnfall: bot-sweep: unknown theme 'moon'\n"},
      {{"--difficulty", "easy"},
       "cairnfall: bot-sweep: unknown difficulty 'easy' (known: recruit, regular, veteran, hardened)\n"},
      {{"--bots"}, "cairnfall: --bots needs a value\n"},
      {{"--seeds", "2.5"}, "cairnfall: bot-sweep: --seeds must be a whole number from 1 to 1000\n"},
      {{"--bots", "3.1"}, "cairnfall: bot-sweep: --bots must be a whole number from 1 to 64\n"},
      {{"--themes", "grass,\x1b[2Jmoon"}, "cairnfall: bot-sweep: unknown theme '\\x1b[2Jmoon'\n"},
  };
  // Theme lists are checked item by item: in the last case grass passes and the next item is
  // refused, shown with its control byte escaped.
  for (const auto& c : cases) {
    const CliResult r = cmdBotSweep(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0];
    EXPECT_EQ(r.err, c.message) << c.args[0];
  }
}

}  // namespace
}  // namespace cf
