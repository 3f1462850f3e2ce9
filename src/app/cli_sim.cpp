/*
 * Runs the sim subcommand. It reads the options, builds one match, steps it at 1/60 s while the
 * optional script drives a virtual input, and prints the match summary as one JSON line. Any bad
 * argument returns exit code 2 with one message on err and nothing on out.
 */
#include "app/cli_sim.hpp"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game.hpp"
#include "app/sim_script.hpp"
#include "game/input/virtual_input.hpp"
#include "core/fixed_step_clock.hpp"
#include "core/js_number.hpp"

namespace cf {
namespace {
// A run is capped at 86400 seconds, and a script file at 1 MiB.
constexpr double kMaxSimSeconds = 24 * 3600;
constexpr std::streamsize kMaxScriptBytes = 1 << 20;
CliResult bad(const std::string& message) { return {2, "", "cairnfall: " + message + "\n"}; }
}  // namespace

CliResult cmdSim(const std::vector<std::string>& args) {
  MatchOptions opts;
  opts.world = "test";
  double seconds = 10;
  SimScript script;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that takes a value is checked for a following argument before it is consumed, so a
    // trailing "--seed" fails rather than reading past the list.
    if ((a == "--world" || a == "--seconds" || a == "--seed" || a == "--theme" || a == "--rules" || a == "--script") &&
        i + 1 >= args.size())
      return bad(a + " needs a value");
    if (a == "--world") {
      opts.world = args[++i];
      if (opts.world != "test" && opts.world != "map")
        return bad("sim: unknown world '" + opts.world + "' (known: test, map)");
      // "map" is stored as an empty world name, and the output turns an empty name back into
      // "map".
      if (opts.world == "map") opts.world.clear();
    } else if (a == "--seconds") {
      seconds = parseJsNumber(args[++i]);
      // isfinite rejects NaN and infinities that parseJsNumber may return for text that is not a
      // number.
      if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxSimSeconds)
        return bad("sim: --seconds must be a number from 0 to 86400");
    } else if (a == "--seed") {
      opts.seed = args[++i];
    } else if (a == "--theme") {
      opts.theme = args[++i];
    } else if (a == "--rules") {
      opts.rules = args[++i];
    } else if (a == "--script") {
      std::ifstream file(args[++i], std::ios::binary);
      if (!file) return bad("sim: cannot read script '" + args[i] + "'");
      // The read asks for one byte more than the cap. Getting that extra byte proves the file is
      // too large without reading all of it.
      std::string text(static_cast<std::size_t>(kMaxScriptBytes) + 1, '\0');
      file.read(text.data(), kMaxScriptBytes + 1);
      if (file.gcount() > kMaxScriptBytes) return bad("sim: script larger than 1 MiB");
      // The buffer is cut back to the bytes actually read, so the parser never sees the padding
      // NULs.
      text.resize(static_cast<std::size_t>(file.gcount()));
      SimScriptParse parsed = parseSimScript(text);
      if (!parsed.ok) return bad("sim: " + args[i] + ": " + parsed.error);
      script = std::move(parsed.script);
    } else {
      return bad("sim: unknown option '" + a + "' (try: cairnfall help)");
    }
  }
  std::unique_ptr<Match> match = makeMatch(opts);
  VirtualInput input;
  match->setInput(&input);
  // Whole steps of 1/60 s: S seconds are floor(S × 60) steps, as a steady 60 Hz clock would run.
  const auto steps = static_cast<std::uint64_t>(std::floor(seconds * 60 + 1e-9));
  for (std::uint64_t i = 0; i < steps; ++i) {
    // The script is applied before each step, so step i runs on the input the script gives for
    // step i.
    script.apply(i, input);
    match->fixedUpdate(FixedStepClock::kStep);
  }
  const MatchSummary s = match->summary();
  // The winner is null while the match is not over, and the death cause is null when it is empty.
  nlohmann::json out = {
      {"world", opts.world.empty() ? "map" : opts.world},
      {"theme", match->themeId()},
      {"rules", opts.rules},
      {"steps", s.steps},
      {"clockT", s.clockT},
      {"timeLeft", s.timeLeft},
      {"over", s.over},
      {"winner", s.over ? nlohmann::json(s.winner) : nlohmann::json()},
      {"position", {{"x", s.localPosition.x}, {"y", s.localPosition.y}, {"z", s.localPosition.z}}},
      {"health", s.localHealth},
      {"armor", s.localArmor},
      {"deathCause", s.localDeathCause.empty() ? nlohmann::json() : nlohmann::json(s.localDeathCause)},
  };
  return {0, out.dump() + "\n", ""};
}

}  // namespace cf
