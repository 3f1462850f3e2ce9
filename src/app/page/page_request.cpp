#include "app/page/page_request.hpp"

#include <algorithm>

#include "config/match_envelope.hpp"
#include "config/modes.hpp"
#include "core/js_number.hpp"

namespace cf {
namespace {

std::string valueOf(const std::map<std::string, std::string>& query, const char* name) {
  const auto it = query.find(name);
  return it == query.end() ? std::string() : it->second;
}

}  // namespace

MatchOptions matchOptionsFromQuery(const std::map<std::string, std::string>& query, std::string_view freshSeed) {
  MatchOptions opts;
  opts.world = valueOf(query, "world") == "test" ? "test" : "";
  opts.seed = valueOf(query, "seed");
  if (opts.seed.empty()) opts.seed = std::string(freshSeed);
  opts.theme = valueOf(query, "theme");
  if (opts.theme.empty()) opts.theme = "random";
  opts.rules = std::string(normalizeModeId(valueOf(query, "rules")));

  const std::string difficulty = valueOf(query, "difficulty");
  if (std::find(kBotDifficulties.begin(), kBotDifficulties.end(), difficulty) != kBotDifficulties.end())
    opts.botDifficulty = difficulty;

  // Every seat but the player's own may hold a bot.
  const ModeRow* mode = findMode(opts.rules);
  const int seats = mode ? std::max(0, mode->maxPlayers - 1) : 0;
  const std::string bots = valueOf(query, "bots");
  const std::optional<std::int64_t> asked =
      bots.empty() ? std::nullopt : toIntChecked(parseJsNumber(bots), 0, std::int64_t{1} << 20);
  opts.botCount = static_cast<int>(std::min<std::int64_t>(asked.value_or(kMatch.botCount), seats));
  opts.stillBots = valueOf(query, "still") == "1";
  // Test hooks: "&watch=1" looks down over the map from above its centre; "&bare=1" draws the
  // terrain alone, without anything built or dug into it.
  opts.spectate = valueOf(query, "watch") == "1";
  opts.bareTerrain = valueOf(query, "bare") == "1";
  // "&host=1" hosts the match for a room; "?room=CODE" plays the match of that room's host. A room
  // plays the map its seed and theme make, never the test arena.
  if (valueOf(query, "host") == "1") {
    opts.mode = "host";
  } else if (!valueOf(query, "room").empty()) {
    opts.mode = "client";
  }
  if (opts.mode != "solo") opts.world.clear();
  // A test hook: the local player's name as given (control characters dropped), so a browser
  // test can show that any name is set as text.
  std::string name;
  for (const char c : valueOf(query, "testName")) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
  }
  if (!name.empty()) opts.localName = name;
  return opts;
}

}  // namespace cf
