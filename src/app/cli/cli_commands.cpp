/*
 * Dispatches the tool's subcommands from one static table of name, synopsis and handler. It also
 * holds the shared helpers for writing results, escaping outside text and reading whole numbers.
 * runCliStreamed matches the first argument against the table and passes the rest to the handler.
 * Large output, such as rng's, comes back as a `more` callback: runCli drains it into `out`, and
 * writeCliResult streams it after `out`. help is built from the same table, so it lists commands
 * in table order.
 */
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
#include "app/cli/cli_frames.hpp"
#include "app/cli/cli_timing.hpp"
#include "core/hash.hpp"
#include "core/js_number.hpp"
#include "core/rng.hpp"
#include "core/utf16.hpp"

namespace cf {
namespace {

constexpr std::int64_t kMaxRngCount = 10'000'000;
// rng output reaches the writer in pieces of at least 64 KiB.
constexpr std::size_t kRngPieceBytes = 1 << 16;

struct Command {
  std::string_view name;
  std::string_view synopsis;
  std::function<CliResult(const std::vector<std::string>&)> run;
};

// Takes exactly one argument and prints its hash in decimal.
CliResult cmdHash(const std::vector<std::string>& a) {
  if (a.size() != 1) return cliRefusal("hash takes one TEXT (try: cairnfall help)");
  return {0, std::to_string(hashString(a[0])) + "\n", ""};
}

// --number may appear anywhere; the other two arguments are SEED and COUNT in that order.
CliResult cmdRng(const std::vector<std::string>& a) {
  std::vector<std::string> positional;
  bool number = false;
  for (const auto& s : a) {
    if (s == "--number") number = true;
    else positional.push_back(s);
  }
  if (positional.size() != 2) return cliRefusal("rng takes SEED COUNT [--number] (try: cairnfall help)");
  const auto count = cliWholeNumber(positional[1], 0, kMaxRngCount);
  if (!count) return cliRefusal("rng COUNT must be a whole number from 0 to " + std::to_string(kMaxRngCount));
  const Rng seeded = number ? Rng(parseJsNumber(positional[0])) : Rng(std::string_view(positional[0]));
  // Ten million draws are some 190 MB of text: written as they are drawn, a piece at a time.
  CliResult r;
  // The lambda copies the seeded generator each time it runs, so calling `more` twice writes the
  // same draws twice. A count of 0 writes nothing.
  r.more = [seeded, count = *count](const CliWriter& write) {
    Rng rng = seeded;
    std::string piece;
    for (std::int64_t i = 0; i < count; ++i) {
      piece += jsNumberText(rng.next());
      piece.push_back('\n');
      if (piece.size() >= kRngPieceBytes) {
        write(piece);
        piece.clear();
      }
    }
    if (!piece.empty()) write(piece);
  };
  return r;
}

// Declared ahead because cmdHelp reads the table and the table holds cmdHelp.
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
  // Built once, on first use. Lookup takes the first entry whose name matches.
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
      {"map-digests", "map-digests [--seeds N]    every theme's map digest for the seeds sweep-0..N-1, plain and lights",
       cmdMapDigests},
      {"timing", "timing SEED THEME [--repeat N]  median milliseconds to generate a map and mesh all its chunks",
       cmdTiming},
      {"frames",
       "frames SEED THEME [--frames N] [--bots N]  a match's view played headless (SEED test: the test arena): CPU "
       "milliseconds of each frame's render work, and the draw calls, chunks and triangles a frame draws",
       cmdFrames},
      {"sim",
       "sim [--world test|map] [--seed TEXT] [--theme ID] [--seconds S] [--script FILE|-] [--rules ID] [--bots N] "
       "[--difficulty D] [--online N]  "
       "a headless match as JSON, played to its end (an hour at most) unless --seconds is given; --online N plays "
       "it as a room of N peers over an in-memory relay",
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

CliResult runCliStreamed(const std::vector<std::string>& args) {
  if (args.empty()) return cliRefusal("no subcommand (try: cairnfall help)");
  for (const auto& c : commands()) {
    if (c.name == args[0]) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  // --help and -h are tried only after the table lookup fails.
  if (args[0] == "--help" || args[0] == "-h") return cmdHelp({});
  return cliRefusal("unknown subcommand " + cliQuoted(args[0]) + " (try: cairnfall help)");
}

CliResult runCli(const std::vector<std::string>& args) {
  CliResult r = runCliStreamed(args);
  if (r.more) {
    // Clearing `more` after draining keeps a later writeCliResult from writing the stream twice.
    r.more([&r](std::string_view piece) { r.out += piece; });
    r.more = nullptr;
  }
  return r;
}

bool writeCliResult(const CliResult& r, std::FILE* out, std::FILE* err) {
  bool ok = true;
  // A short write sets ok to false, but later writes still run. Each fflush is evaluated before
  // ok, so neither flush is skipped.
  const auto write = [&ok](std::FILE* f, std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) ok = false;
  };
  write(out, r.out);
  if (r.more) r.more([&](std::string_view piece) { write(out, piece); });
  write(err, r.err);
  ok = std::fflush(out) == 0 && ok;
  ok = std::fflush(err) == 0 && ok;
  return ok;
}

std::string cliEscaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = decodeUtf8(text, i);
    switch (cp) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default:
        // C0 controls, DEL and the C1 controls (which some terminals obey as escapes).
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) {
          out += "\\x";
          out.push_back("0123456789abcdef"[cp >> 4]);
          out.push_back("0123456789abcdef"[cp & 15]);
        } else {
          appendUtf8(out, cp);
        }
    }
  }
  return out;
}

std::optional<std::int64_t> cliWholeNumber(std::string_view text, std::int64_t lo, std::int64_t hi) {
  // Empty text is refused before parsing.
  if (text.empty()) return std::nullopt;
  const double value = parseJsNumber(text);
  const auto n = toIntChecked(value, lo, hi);
  // The comparison refuses values that are not whole, such as "2.5"; "1e3" passes as 1000.
  if (!n || static_cast<double>(*n) != value) return std::nullopt;
  return n;
}

}  // namespace cf
