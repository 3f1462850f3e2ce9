/*
 * Implements the sim subcommand. It parses options into MatchOptions and then takes one of two
 * paths. The local path runs one match stepped at 1/60 s, with bots and an optional input script.
 * The online path, simOnline, runs several relay peers in memory. Both turn the given seconds into
 * a whole number of steps, stop early when the match ends, and print one JSON object. The local
 * path reports the match summary, kill log, scores and bot tallies; the online path reports
 * per-peer byte rates since the start and whether all peers' worlds agree.
 */
#include "app/cli/cli_sim.hpp"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "ai/bot.hpp"
#include "ai/bot_crew.hpp"
#include "app/cli/online_sim.hpp"
#include "config/bots.hpp"
#include "config/modes.hpp"
#include "game/match_setup.hpp"
#include "app/cli/sim_script.hpp"
#include "game/input/virtual_input.hpp"
#include "core/fixed_step_clock.hpp"
#include "app/cli/cli_commands.hpp"
#include "core/hex.hpp"
#include "core/json_fields.hpp"
#include "core/js_number.hpp"
#include "world/blocks.hpp"
#include "world/map_record.hpp"

namespace cf {
namespace {
// One day. This caps the step count floor(S × 60) at 5,184,000.
constexpr double kMaxSimSeconds = 24 * 3600;
// 3600 s is 216,000 steps.
constexpr double kUntimedStopSec = 3600;
// 1 << 20 bytes is 1 MiB, the size named in readScript's refusal.
constexpr std::size_t kMaxScriptBytes = 1 << 20;

// The script's text: "-" reads standard input. Nothing when the file cannot be opened or a read
// fails (a folder, a broken pipe), or when it is larger than kMaxScriptBytes.
struct ScriptText {
  // Set only after a full read; otherwise error carries the message.
  std::optional<std::string> text;
  std::string error;
};

ScriptText readScript(const std::string& path) {
  std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {std::nullopt, "cannot read script " + cliQuoted(path)};
  std::string text;
  // Reads in 64 KiB blocks. A short block ends the loop, whether from end of file or from an
  // error, and ferror tells the two apart afterwards.
  char buf[65536];
  bool tooLarge = false;
  while (true) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    text.append(buf, n);
    // The size is checked after each append, so reading stops at most one block past the limit. A
    // script of exactly kMaxScriptBytes is accepted.
    if (text.size() > kMaxScriptBytes) {
      tooLarge = true;
      break;
    }
    if (n < sizeof buf) break;
  }
  const bool failed = std::ferror(f) != 0;
  // Standard input is left open; only a file this function opened is closed.
  if (f != stdin) std::fclose(f);
  if (tooLarge) return {std::nullopt, "script larger than 1 MiB"};
  if (failed) return {std::nullopt, "cannot read script " + cliQuoted(path)};
  return {std::move(text), ""};
}
// N peers in one room over the relay's room logic in memory: the host (with the bots) and N − 1
// guests who joined before the start, every body driven by a bot brain.
CliResult simOnline(MatchOptions opts, int peers, double seconds) {
  opts.world.clear();  // a room plays the map its seed and theme make
  OnlineSim sim;
  opts.localName = "Host";
  sim.addHost(opts);
  // Guests are named Peer2, Peer3 and so on up to Peer<peers>; the host counts as the first peer.
  for (int i = 1; i < peers; ++i) sim.addGuest("Peer" + std::to_string(i + 1));
  sim.startMatch();
  const double startMs = sim.nowMs();
  // Byte counters are sampled after startMatch, so the rates leave out joining and the start
  // broadcast.
  std::vector<std::uint64_t> sentAtStart, takenAtStart;
  for (const auto& p : sim.peers()) {
    sentAtStart.push_back(p->client->bytesSent());
    takenAtStart.push_back(p->client->bytesReceived());
  }
  // The 1e-9 keeps a product that lands just below a whole number from losing a step. For example,
  // 1.5 seconds gives 90 steps.
  const auto steps = static_cast<std::uint64_t>(std::floor(seconds * 60 + 1e-9));
  for (std::uint64_t i = 0; i < steps; ++i) {
    sim.step();
    // Only the host's match decides an early stop.
    if (sim.peers().front()->match->isOver()) break;
  }
  // span is simulated time in seconds. It is clamped above zero so that a run of 0 steps does not
  // divide by zero.
  const double span = std::max(1e-9, (sim.nowMs() - startMs) / 1000);
  nlohmann::json list = nlohmann::json::array();
  double mostSent = 0, mostTaken = 0;
  for (std::size_t i = 0; i < sim.peers().size(); ++i) {
    const OnlinePeer& p = *sim.peers()[i];
    const double sent = static_cast<double>(p.client->bytesSent() - sentAtStart[i]) / span;
    const double taken = static_cast<double>(p.client->bytesReceived() - takenAtStart[i]) / span;
    mostSent = std::max(mostSent, sent);
    mostTaken = std::max(mostTaken, taken);
    nlohmann::json peer = {{"id", p.client->localId()}, {"name", p.name}, {"host", p.client->hosting()},
                           {"bytesSentPerSec", jsRound(sent)}, {"bytesReceivedPerSec", jsRound(taken)}};
    // A peer whose match was never built still appears in the list, with only its identity and
    // byte rates.
    if (p.match) {
      const Match& m = *p.match;
      const MatchSummary s = m.summary();
      peer["bodies"] = m.players().size();
      peer["kills"] = m.local().stats.kills;
      peer["deaths"] = m.local().stats.deaths;
      peer["terrainLog"] = s.terrainLog;
      peer["cells"] = hexWord(cellDigest(m.world().blocks()));
      peer["over"] = s.over;
      peer["statesSent"] = p.net->tally().statesSent;
      peer["editsApplied"] = p.net->tally().editsApplied;
    }
    list.push_back(std::move(peer));
  }
  const MatchSummary hs = sim.peers().front()->match->summary();
  nlohmann::json out = {{"online", peers},
                        {"rules", opts.rules},
                        {"theme", sim.peers().front()->match->themeId()},
                        {"map", {{"sx", hs.mapSx}, {"sy", hs.mapSy}, {"sz", hs.mapSz}, {"digest", hexWord(hs.mapDigest)}}},
                        {"bots", opts.botCount},
                        {"durationSec", span},
                        {"peers", list},
                        {"worldsAgree", sim.worldsAgree()},
                        {"mostBytesSentPerSec", jsRound(mostSent)},
                        {"mostBytesReceivedPerSec", jsRound(mostTaken)},
                        {"refusedByRelay", sim.loopback().refused()}};
  return {0, dumpJson(out) + "\n", ""};
}

}  // namespace

CliResult cmdSim(const std::vector<std::string>& args) {
  MatchOptions opts;
  opts.world = "test";
  // Without --seconds the match plays to its end; modes without a clock stop after an hour.
  double seconds = kUntimedStopSec;
  SimScript script;
  int online = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Every value option is checked for a following argument before any is read, so a trailing
    // option is refused under its own name.
    if ((a == "--world" || a == "--seconds" || a == "--seed" || a == "--theme" || a == "--rules" || a == "--script" ||
         a == "--bots" || a == "--difficulty" || a == "--online") &&
        i + 1 >= args.size())
      return cliRefusal(a + " needs a value");
    if (a == "--world") {
      opts.world = args[++i];
      if (opts.world != "test" && opts.world != "map")
        return cliRefusal("sim: unknown world " + cliQuoted(opts.world) + " (known: test, map)");
      // "map" is stored as an empty world name, which makes the match generate from seed and
      // theme. The output turns it back into "map".
      if (opts.world == "map") opts.world.clear();
    } else if (a == "--seconds") {
      seconds = parseJsNumber(args[++i]);
      if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxSimSeconds)
        return cliRefusal("sim: --seconds must be a number from 0 to 86400");
    } else if (a == "--seed") {
      opts.seed = args[++i];
    } else if (a == "--theme") {
      opts.theme = args[++i];
    } else if (a == "--bots") {
      const auto n = cliWholeNumber(args[++i], 0, 64);
      if (!n) return cliRefusal("sim: --bots must be a whole number from 0 to 64");
      opts.botCount = static_cast<int>(*n);
    } else if (a == "--online") {
      // --online 1 still takes the online path, with only the host in the room.
      const auto n = cliWholeNumber(args[++i], 1, RelayClient::roomMax());
      if (!n) return cliRefusal("sim: --online must be a whole number from 1 to " + std::to_string(RelayClient::roomMax()));
      online = static_cast<int>(*n);
    } else if (a == "--difficulty") {
      opts.botDifficulty = args[++i];
      bool known = false;
      // The difficulty must match the name of one of the bot difficulty rows.
      for (const BotDifficulty& d : kBotDifficultyRows) known |= d.name == opts.botDifficulty;
      if (!known)
        return cliRefusal("sim: unknown difficulty " + cliQuoted(opts.botDifficulty) +
                          " (known: recruit, regular, veteran, hardened)");
    } else if (a == "--rules") {
      opts.rules = args[++i];
    } else if (a == "--script") {
      // Each --script is read and parsed as soon as it is met. A later one replaces an earlier
      // one, but a bad file is refused even if another follows.
      const ScriptText read = readScript(args[++i]);
      if (!read.text) return cliRefusal("sim: " + read.error);
      SimScriptParse parsed = parseSimScript(*read.text);
      if (!parsed.ok) return cliRefusal("sim: " + cliEscaped(args[i]) + ": " + parsed.error);
      script = std::move(parsed.script);
    } else {
      return cliRefusal("sim: unknown option " + cliQuoted(a) + " (try: cairnfall help)");
    }
  }
  if (online > 0) {
    // A script conflicts with --online only when it has lines, so an empty script file is allowed.
    if (!script.lines().empty()) return cliRefusal("sim: --script drives one local player, not an online room");
    return simOnline(opts, online, seconds);
  }
  std::unique_ptr<Match> match = makeMatch(opts);
  // Bots get their brains, while the local player is driven only by the virtual input that the
  // script writes.
  manBots(*match);
  VirtualInput input;
  match->setInput(&input);
  // Whole steps of 1/60 s: S seconds are floor(S × 60) steps, as a steady 60 Hz clock would run.
  const auto steps = static_cast<std::uint64_t>(std::floor(seconds * 60 + 1e-9));
  // The script sets step i's input before that step runs. The loop ends at the step count or when
  // the match is over, whichever comes first.
  for (std::uint64_t i = 0; i < steps && !match->isOver(); ++i) {
    script.apply(i, input);
    match->fixedUpdate(FixedStepClock::kStep);
  }
  const MatchSummary s = match->summary();
  nlohmann::json stock = nlohmann::json::object();
  for (const auto& [id, n] : s.localStock) stock[std::string(blockIdentifier(id))] = n;
  nlohmann::json items = nlohmann::json::object();
  for (const ItemCount& c : s.localItems) items[std::string(c.kind)] = c.count;
  nlohmann::json kills = nlohmann::json::array();
  for (const KillRecord& k : match->killLog().records())
    kills.push_back({{"killer", k.killer.name}, {"victim", k.victim.name}, {"weapon", k.weapon}, {"headshot", k.headshot}});
  // Team scores where there are sides; kills of every body otherwise.
  nlohmann::json scores;
  // The rules text is normalised before lookup. An unknown mode gets the per-player kill list.
  const ModeRow* row = findMode(normalizeModeId(opts.rules));
  if (row && row->teams) {
    // Team modes report exactly the first two team scores.
    scores = {s.teamScores[0], s.teamScores[1]};
  } else {
    scores = nlohmann::json::array();
    for (const auto& p : match->players())
      scores.push_back({{"id", p->id}, {"name", p->name}, {"kills", p->stats.kills}});
  }
  nlohmann::json bots = nlohmann::json::array();
  for (const auto& brain : match->brains()) {
    // Brains that are not Bot instances, or whose body id finds no player, are left out of the
    // list.
    const auto* bot = dynamic_cast<const Bot*>(brain.get());
    const Player* body = match->playerById(brain->bodyId());
    if (!bot || !body) continue;
    bots.push_back({{"id", body->id},
                    {"team", body->team},
                    {"kills", body->stats.kills},
                    {"deaths", body->stats.deaths},
                    {"metresWalked", jsRound(bot->tally().metresWalked * 10) / 10},
                    {"secondsStuck", jsRound(bot->tally().secondsStuck * 10) / 10},
                    {"cellsDug", bot->tally().cellsDug}});
  }
  nlohmann::json out = {
      {"world", opts.world.empty() ? "map" : opts.world},
      {"theme", match->themeId()},
      {"map", {{"sx", s.mapSx}, {"sy", s.mapSy}, {"sz", s.mapSz}, {"digest", hexWord(s.mapDigest)}}},
      {"rules", opts.rules},
      {"steps", s.steps},
      {"clockT", s.clockT},
      {"timeLeft", s.timeLeft},
      {"over", s.over},
      {"winner", s.over ? nlohmann::json(s.winner) : nlohmann::json()},
      {"reason", s.over ? nlohmann::json(s.reason) : nlohmann::json()},
      {"banner", match->result() ? nlohmann::json(match->result()->ruled) : nlohmann::json()},
      {"winnerTeam", s.winnerTeam ? nlohmann::json(*s.winnerTeam) : nlohmann::json()},
      {"scores", scores},
      {"durationSec", s.clockT},
      {"position", {{"x", s.localPosition.x}, {"y", s.localPosition.y}, {"z", s.localPosition.z}}},
      {"health", s.localHealth},
      {"armor", s.localArmor},
      {"deathCause", s.localDeathCause.empty() ? nlohmann::json() : nlohmann::json(s.localDeathCause)},
      {"stock", stock},
      {"items", items},
      {"terrainLog", s.terrainLog},
      {"squads", match->squads().names},
      {"kills", kills},
      {"deaths", match->local().stats.deaths},
      {"difficulty", opts.botDifficulty},
      {"bots", bots},
  };
  // --rules comes back as given: broken UTF-8 in it is printed as a browser reads it.
  return {0, dumpJson(out) + "\n", ""};
}

}  // namespace cf
