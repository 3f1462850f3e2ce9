/*
 * Runs the bot-sweep subcommand. Options are read and validated as name–value pairs. For each
 * theme it then plays `seeds` free-for-all matches seeded "sweep0", "sweep1", …, each for a fixed
 * number of steps. After each run it adds up the tally of every bot brain that has a body. It
 * emits one JSON object per theme, with the chosen options echoed alongside.
 */
#include "app/cli/cli_bot_sweep.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ai/bot.hpp"
#include "ai/bot_crew.hpp"
#include "config/bots.hpp"
#include "config/themes.hpp"
#include "core/fixed_step_clock.hpp"
#include "core/js_number.hpp"
#include "game/match_setup.hpp"

namespace cf {
namespace {

// These bounds match the figures quoted in the refusal texts.
constexpr int kMaxSeeds = 1000;
constexpr double kMaxSeconds = 3600;

// Empty parts are dropped, so "grass,,lava," gives grass and lava.
std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

}  // namespace

CliResult cmdBotSweep(const std::vector<std::string>& args) {
  int seeds = 10;
  double seconds = 120;
  int bots = 8;
  std::string difficulty = "hardened";
  std::vector<std::string> themes = {"grass", "tunnels", "village", "lava"};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Every option takes the next argument as its value. A trailing unknown option is therefore
    // refused for lacking a value, and a repeated option overwrites the earlier value.
    if (i + 1 >= args.size()) return cliRefusal(cliEscaped(a) + " needs a value");
    const std::string& v = args[++i];
    if (a == "--seeds") {
      const auto n = cliWholeNumber(v, 1, kMaxSeeds);
      if (!n) return cliRefusal("bot-sweep: --seeds must be a whole number from 1 to 1000");
      seeds = static_cast<int>(*n);
    } else if (a == "--seconds") {
      // The finite check also refuses text that parses to NaN.
      seconds = parseJsNumber(v);
      if (!std::isfinite(seconds) || seconds <= 0 || seconds > kMaxSeconds)
        return cliRefusal("bot-sweep: --seconds must be a number above 0 and at most 3600");
    } else if (a == "--bots") {
      const auto n = cliWholeNumber(v, 1, 64);
      if (!n) return cliRefusal("bot-sweep: --bots must be a whole number from 1 to 64");
      bots = static_cast<int>(*n);
    } else if (a == "--difficulty") {
      bool known = false;
      for (const BotDifficulty& d : kBotDifficultyRows) known |= d.name == v;
      if (!known)
        return cliRefusal("bot-sweep: unknown difficulty " + cliQuoted(v) + " (known: recruit, regular, veteran, hardened)");
      difficulty = v;
    } else if (a == "--themes") {
      themes = splitCommas(v);
      if (themes.empty()) return cliRefusal("bot-sweep: --themes needs at least one theme");
      for (const std::string& t : themes) {
        if (!findThemeBalance(t)) return cliRefusal("bot-sweep: unknown theme " + cliQuoted(t));
      }
    } else {
      return cliRefusal("bot-sweep: unknown option " + cliQuoted(a) + " (try: cairnfall help)");
    }
  }

  // Runs 60 steps per second of play, so 120 s gives 7200 steps. The epsilon stops a product that
  // lands just below a whole number from losing a step.
  const auto steps = static_cast<std::uint64_t>(std::floor(seconds * 60 + 1e-9));
  nlohmann::json perTheme = nlohmann::json::array();
  for (const std::string& theme : themes) {
    double botSeconds = 0, stuck = 0, walked = 0;
    int dug = 0;
    nlohmann::json kills = nlohmann::json::array();
    for (int s = 0; s < seeds; ++s) {
      MatchOptions opts;
      opts.world.clear();
      opts.seed = "sweep" + std::to_string(s);
      opts.theme = theme;
      opts.rules = "ffa";
      opts.botCount = bots;
      opts.botDifficulty = difficulty;
      opts.spectate = true;  // the local body watches: the match is the bots' alone
      std::unique_ptr<Match> match = makeMatch(opts);
      manBots(*match);
      for (std::uint64_t i = 0; i < steps; ++i) match->fixedUpdate(FixedStepClock::kStep);
      int runKills = 0;
      // Only brains that are Bot instances with a body found by id count, and each adds the full
      // run length to botSeconds.
      for (const auto& brain : match->brains()) {
        const auto* bot = dynamic_cast<const Bot*>(brain.get());
        const Player* body = match->playerById(brain->bodyId());
        if (!bot || !body) continue;
        botSeconds += seconds;
        stuck += bot->tally().secondsStuck;
        walked += bot->tally().metresWalked;
        dug += bot->tally().cellsDug;
        runKills += body->stats.kills;
      }
      kills.push_back(runKills);
    }
    // Seconds stuck are rounded to tenths and metres to whole metres. The share is rounded to four
    // places (12.345 s over 960 bot-seconds gives 0.0129), and is 0 when no bot was counted.
    perTheme.push_back({{"theme", theme},
                        {"runs", seeds},
                        {"botSeconds", botSeconds},
                        {"secondsStuck", jsRound(stuck * 10) / 10},
                        {"stuckShare", botSeconds > 0 ? jsRound(stuck / botSeconds * 10000) / 10000 : 0.0},
                        {"kills", kills},
                        {"cellsDug", dug},
                        {"metresWalked", jsRound(walked)}});
  }
  const nlohmann::json out = {{"difficulty", difficulty}, {"seconds", seconds}, {"bots", bots}, {"themes", perTheme}};
  return {0, out.dump() + "\n", ""};
}

}  // namespace cf
