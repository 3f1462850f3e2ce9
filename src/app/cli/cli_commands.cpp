#include "app/cli/cli_commands.hpp"

#include <cstdint>
#include <functional>
#include <string_view>

#include "app/cli/cli_atlas.hpp"
#include "app/cli/cli_balance.hpp"
#include "app/cli/cli_bot_sweep.hpp"
#include "app/cli/cli_hit.hpp"
#include "app/cli/cli_map.hpp"
#include "app/cli/cli_relay_probe.hpp"
#include "app/cli/cli_sim.hpp"
#include "app/cli/cli_timing.hpp"
#include "core/hash.hpp"
#include "core/js_number.hpp"
#include "core/rng.hpp"

namespace cf {
namespace {

constexpr std::int64_t kMaxRngCount = 10'000'000;


struct Command {
  std::string_view name;
  std::string_view synopsis;
  std::function<CliResult(const std::vector<std::string>&)> run;
};

CliResult cmdHash(const std::vector<std::string>& a) {
  if (a.size() != 1) return cliRefusal("hash takes one TEXT (try: cairnfall help)");
  return {0, std::to_string(hashString(a[0])) + "\n", ""};
}

CliResult cmdRng(const std::vector<std::string>& a) {
  std::vector<std::string> positional;
  bool number = false;
  for (const auto& s : a) {
    if (s == "--number") number = true;
    else positional.push_back(s);
  }
  if (positional.size() != 2) return cliRefusal("rng takes SEED COUNT [--number] (try: cairnfall help)");
  const double countValue = parseJsNumber(positional[1]);
  const auto count = toIntChecked(countValue, 0, kMaxRngCount);
  if (!count || countValue != static_cast<double>(*count) || positional[1].empty())
    return cliRefusal("rng COUNT must be a whole number from 0 to " + std::to_string(kMaxRngCount));
  Rng rng = number ? Rng(parseJsNumber(positional[0])) : Rng(std::string_view(positional[0]));
  std::string out;
  for (std::int64_t i = 0; i < *count; ++i) {
    out += jsNumberText(rng.next());
    out.push_back('\n');
  }
  return {0, out, ""};
}

const std::vector<Command>& commands();

CliResult cmdHelp(const std::vector<std::string>&) {
  std::string out = "cairnfall: inspect and exercise the game core headless\n\nsubcommands:\n";
  for (const auto& c : commands()) {
    out += "  ";
    out += c.synopsis;
    out.push_back('\n');
  }
  return {0, out, ""};
}

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"help", "help                       list the subcommands", cmdHelp},
      {"hash", "hash TEXT                  FNV-1a hash of TEXT over UTF-16 units", cmdHash},
      {"rng", "rng SEED COUNT [--number]  COUNT draws of the seeded generator (seed as text, or as a number)",
       cmdRng},
      {"stamp", "stamp [--keys]             the balance stamp, or its keys one a line", cmdStamp},
      {"ruleset", "ruleset                    the ruleset line, ending in the balance hash", cmdRuleset},
      {"build-record", "build-record [--built-at TEXT]  the build record as JSON", cmdBuildRecord},
      {"atlas", "atlas --png FILE | --digest   the block atlas as PNG, or its digest", cmdAtlas},
      {"map", "map SEED THEME [--size N] [--lights] [--diamonds N] [--column X Z]  a generated map as JSON, or one column",
       cmdMap},
      {"timing", "timing SEED THEME [--repeat N]  median milliseconds to generate a map and mesh all its chunks",
       cmdTiming},
      {"sim",
       "sim [--world test|map] [--seed TEXT] [--theme ID] [--seconds S] [--script FILE|-] [--rules ID] [--bots N] "
       "[--difficulty D]  "
       "a headless match as JSON, played to its end (an hour at most) unless --seconds is given",
       cmdSim},
      {"hit", "hit WEAPON DISTANCE ZONE [--helmet] [--behind]  body damage of one pellet or swing at DISTANCE m to ZONE",
       cmdHit},
      {"bot-sweep",
       "bot-sweep [--seeds N] [--seconds S] [--themes A,B] [--difficulty D] [--bots N]  how often bots get stuck, per theme",
       cmdBotSweep},
      {"relay-probe", "relay-probe URL            what a relay's health answer says (online, out-of-quota, not-a-relay, "
                      "opaque, unreachable) and its time in ms, as JSON",
       cmdRelayProbe},
  };
  return table;
}

}  // namespace

CliResult runCli(const std::vector<std::string>& args) {
  if (args.empty()) return cliRefusal("no subcommand (try: cairnfall help)");
  for (const auto& c : commands()) {
    if (c.name == args[0]) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  if (args[0] == "--help" || args[0] == "-h") return cmdHelp({});
  return cliRefusal("unknown subcommand '" + args[0] + "' (try: cairnfall help)");
}

}  // namespace cf
