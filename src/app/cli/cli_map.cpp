/*
 * Implements the map and map-digests subcommands on top of the world generator. cmdMap reads its
 * options and settles the map size first: an explicit --size, otherwise the lights or the normal
 * default. Only then does it check --column against that size, generate one map, and print either
 * its JSON summary or one column's cells. cmdMapDigests sweeps every theme over numbered seeds
 * with a single MapGenerator and prints one digest line per seed, so two runs can be diffed. The
 * anonymous-namespace helpers only format output; columnText reopens the record as a World to read
 * its cells.
 */
#include "app/cli/cli_map.hpp"

#include <cstdio>
#include <optional>
#include <nlohmann/json.hpp>

#include "app/cli/cli_commands.hpp"
#include "core/hex.hpp"
#include "world/block_table.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"

namespace cf {
namespace {

// Refusal text for a wrong number of positional arguments.
constexpr const char* kSynopsis =
    "map takes SEED THEME [--size N] [--lights] [--diamonds N] [--column X Z] (try: cairnfall help)";



// A whole number from lo to hi written as text, or nothing.
std::optional<int> wholeNumber(const std::string& text, int lo, int hi) {
  // cliWholeNumber's result is narrowed to int. The bounds passed in are ints, so any accepted
  // value fits.
  const auto n = cliWholeNumber(text, lo, hi);
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

std::string columnText(const MapRecord& map, int x, int z) {
  std::optional<World> world = openWorld(map);
  // A record that cannot be opened yields an empty column, which cmdMap still prints as a bare
  // newline.
  if (!world) return "";
  // top stays -1 for an all-air column, so the second loop writes nothing. Otherwise the output
  // stops at the highest non-air cell, and air cells below it are still listed.
  int top = -1;
  for (int y = 0; y < map.sy; ++y)
    if (world->getBlock(x, y, z) != AIR) top = y;
  std::string out;
  for (int y = 0; y <= top; ++y) {
    const BlockId id = world->getBlock(x, y, z);
    if (!out.empty()) out.push_back(' ');
    out += std::to_string(y);
    out.push_back(':');
    // Ids with no row in kBlockTable are written as their number instead of an identifier.
    out += hasBlockRow(id) ? std::string(kBlockTable[id].identifier) : std::to_string(static_cast<int>(id));
  }
  return out;
}

std::string summaryJson(const MapRecord& map) {
  nlohmann::ordered_json spawns = nlohmann::ordered_json::array();
  for (const CellPos& s : map.spawns) spawns.push_back({s.x, s.y, s.z});
  nlohmann::ordered_json out = {
      {"sx", map.sx}, {"sy", map.sy}, {"sz", map.sz}, {"theme", map.theme}, {"digest", hexWord(cellDigest(map))},
      {"spawns", spawns},
  };
  // A negative seaLevel means the key is left out of the summary.
  if (map.seaLevel >= 0) out["seaLevel"] = map.seaLevel;
  out["gems"] = map.gems.size();
  out["chests"] = map.chests.size();
  out["tracks"] = map.tracks.size();
  out["portals"] = map.portals.size();
  out["boats"] = map.boats.size();
  out["crystals"] = map.crystals.size();
  out["glow"] = map.glow.size();
  out["trapdoors"] = map.trapdoors.size();
  out["torches"] = map.torches.size();
  nlohmann::ordered_json structures = nlohmann::ordered_json::object();
  for (const auto& [kind, n] : map.counts.structures) structures[kind] = n;
  out["structures"] = structures;
  out["trees"] = map.counts.trees;
  out["ponds"] = map.counts.ponds;
  out["caves"] = map.counts.caves;
  out["oreVeins"] = map.counts.oreVeins;
  // residents counts the village's doorsteps, and is 0 when the map has no village.
  out["residents"] = map.village ? map.village->doorsteps.size() : 0;
  return out.dump();
}

}  // namespace

CliResult cmdMap(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  bool lights = false;
  std::optional<int> size;
  int diamonds = 0;
  std::optional<std::pair<std::string, std::string>> column;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--lights") {
      lights = true;
    } else if (a == "--size" || a == "--diamonds") {
      if (i + 1 >= args.size()) return cliRefusal("map: " + a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--size") {
        size = wholeNumber(value, kMinMapSize, kMaxMapSize);
        if (!size)
          return cliRefusal("map: --size must be a whole number from " + std::to_string(kMinMapSize) + " to " +
                     std::to_string(kMaxMapSize));
      } else {
        const auto n = wholeNumber(value, 0, kMaxDiamondDeposits);
        if (!n) return cliRefusal("map: --diamonds must be a whole number from 0 to " + std::to_string(kMaxDiamondDeposits));
        diamonds = *n;
      }
    } else if (a == "--column") {
      // Needs two more arguments after --column. The coordinates are kept as text until the map
      // size is settled.
      if (i + 2 >= args.size()) return cliRefusal("map: --column needs X and Z");
      column = std::make_pair(args[i + 1], args[i + 2]);
      i += 2;
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      return cliRefusal("map: unknown option " + cliQuoted(a) + " (try: cairnfall help)");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return cliRefusal(kSynopsis);

  MapOptions options;
  options.lights = lights;
  // An explicit --size wins. Otherwise --lights picks kLightsMapSize and a plain map gets
  // kMapSize.
  options.size = size ? *size : (lights ? kLightsMapSize : kMapSize);
  options.diamonds = diamonds;

  std::optional<int> cx;
  std::optional<int> cz;
  if (column) {
    // The column range depends on the settled size. For example, a size of 64 accepts 0 to 63 for
    // each coordinate.
    cx = wholeNumber(column->first, 0, options.size - 1);
    cz = wholeNumber(column->second, 0, options.size - 1);
    if (!cx || !cz) return cliRefusal("map: --column X Z must be whole numbers from 0 to " + std::to_string(options.size - 1));
  }

  const MapRecord map = generateMap(positional[0], positional[1], options);
  if (column) return {0, columnText(map, *cx, *cz) + "\n", ""};
  return {0, summaryJson(map) + "\n", ""};
}

CliResult cmdMapDigests(const std::vector<std::string>& args) {
  int seeds = 20;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--seeds" && i + 1 < args.size()) {
      // A --seeds given last has no value, so it falls to the else branch and is refused as an
      // unknown option.
      const auto n = wholeNumber(args[++i], 1, 1000);
      if (!n) return cliRefusal("map-digests: --seeds must be a whole number from 1 to 1000");
      seeds = *n;
    } else {
      return cliRefusal("map-digests: unknown option " + cliQuoted(args[i]) + " (try: cairnfall help)");
    }
  }
  std::string out;
  // One generator for the sweep, so the digests also cover maps built in the buffers of others.
  MapGenerator generator;
  for (const MapTheme& theme : mapThemes()) {
    for (int i = 0; i < seeds; ++i) {
      const std::string seed = "sweep-" + std::to_string(i);
      const MapRecord map = generator.generate(seed, theme.id);
      // The lights map is built right after the plain one by the same generator, so its digest
      // also depends on the buffers the plain build left behind.
      const MapRecord lights = generator.generate(seed, theme.id, MapOptions{.lights = true, .size = kLightsMapSize});
      out += std::string(theme.id) + " " + seed + " " + hexWord(cellDigest(map)) + " " + std::to_string(map.spawns.size()) +
             " " + std::to_string(map.chests.size()) + " " + hexWord(cellDigest(lights)) + "\n";
    }
  }
  return {0, out, ""};
}

}  // namespace cf
