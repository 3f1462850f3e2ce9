/*
 * Builds a match from its options. The "test" world, or a map record that cannot open, goes to the
 * arena. Everything else goes to a generated map, or to terrain alone with bareTerrain, opened
 * into a world whose spawn cells and first facing are handed to the Match. Both paths stamp a map
 * digest. startFieldsOf writes the seed, difficulty, bots, rules and theme under the same keys
 * that clientOptionsFrom reads back into a client's options.
 */
#include "game/match_setup.hpp"

#include <utility>
#include <vector>

#include "config/modes.hpp"
#include "core/det_math.hpp"
#include "core/js_number.hpp"
#include "core/json_fields.hpp"
#include "world/map_record.hpp"
#include "world/test_arena.hpp"

namespace cf {
namespace {

std::unique_ptr<Match> arenaMatch(const MatchOptions& opts) {
  TestArena arena = makeTestArena();
  auto match = std::make_unique<Match>(opts, std::move(arena.world), arena.spawnCells, arena.startYaw);
  match->setMapDigest(cellDigest(match->world().blocks()));
  return match;
}

}  // namespace

MapOptions mapOptionsForRules(std::string_view rules) {
  // bb maps get the bank's diamond veins and lights maps get lights and a fixed size; every other
  // rule id uses the default map options.
  if (rules == "bb") return MapOptions{.diamonds = kBank.veins};
  if (rules == "lights") return MapOptions{.lights = true, .size = kLightsMapSize};
  return MapOptions{};
}

std::unique_ptr<Match> makeMatch(const MatchOptions& opts) {
  if (opts.world == "test") return arenaMatch(opts);
  const MapRecord map = opts.bareTerrain ? generateTerrain(opts.seed, opts.theme, mapOptionsForRules(opts.rules))
                                         : generateMap(opts.seed, opts.theme, mapOptionsForRules(opts.rules));
  std::optional<World> world = openWorld(map);
  // A record that cannot hold a world never comes from the generator; fall back to the arena.
  if (!world) return arenaMatch(opts);
  std::vector<BlockEdit> spawns;
  // Each spawn edit records the block that sits at its cell when the world is opened.
  for (const CellPos& c : map.spawns) spawns.push_back({c.x, c.y, c.z, world->getBlock(c.x, c.y, c.z)});
  // Until spawning picks facings, the first body looks toward the middle of the map.
  double yaw = 0;
  if (!map.spawns.empty()) {
    // Points from the centre of the first spawn cell toward the middle of the map. A spawn already
    // at the middle leaves the yaw at 0, since both offsets are zero.
    const double dx = map.sx / 2.0 - (map.spawns.front().x + 0.5), dz = map.sz / 2.0 - (map.spawns.front().z + 0.5);
    if (dx != 0 || dz != 0) yaw = detAtan2(-dx, -dz);
  }
  auto match = std::make_unique<Match>(opts, std::move(*world), spawns, yaw);
  match->setSkyColour(map.themeRow.sky);
  match->setThemeId(map.theme);
  match->setMapDigest(cellDigest(map));
  return match;
}

nlohmann::json startFieldsOf(const MatchOptions& opts) {
  return {{"seed", opts.seed},   {"difficulty", opts.botDifficulty}, {"bots", opts.botCount},
          {"rules", opts.rules}, {"theme", opts.theme}};
}

MatchOptions clientOptionsFrom(const nlohmann::json& info, std::string localName) {
  MatchOptions opts;
  // The mode is always "client", and the fields that are not read here, such as world, keep their
  // defaults, so a client builds a generated map.
  opts.mode = "client";
  opts.localName = std::move(localName);
  if (const auto seed = info.find("seed"); seed != info.end()) {
    if (seed->is_string()) opts.seed = seed->get<std::string>();
    // A numeric seed is written as number text. A seed of any other type, or no seed at all,
    // leaves it empty.
    if (seed->is_number()) opts.seed = jsNumberText(seed->get<double>());
  }
  // A missing key, a non-string value or an empty string falls back to the given default.
  const auto text = [&](const char* key, std::string fallback) {
    const auto it = info.find(key);
    return it != info.end() && it->is_string() && !it->get_ref<const std::string&>().empty() ? it->get<std::string>()
                                                                                               : fallback;
  };
  opts.botDifficulty = text("difficulty", "regular");
  opts.rules = text("rules", "ffa");
  opts.theme = text("theme", "random");
  // A missing or non-integer bots field counts as 0, and the result is clamped to 0..64, so 100
  // becomes 64.
  opts.botCount = std::clamp(intField(info, "bots").value_or(0), 0, 64);
  return opts;
}

}  // namespace cf
