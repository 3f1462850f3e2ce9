/*
 * Times map generation and whole-map chunk meshing over several rounds, and prints the medians
 * together with the last round's mesh totals as JSON. Each round regenerates the same seed and
 * theme, opens the record as a World, and meshes every chunk row by row in z, then x. Both phases
 * are timed with the steady clock.
 */
#include "app/cli/cli_timing.hpp"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "app/cli/cli_commands.hpp"
#include "render/chunk_mesher.hpp"
#include "world/generator.hpp"
#include "world/map_record.hpp"

namespace cf {
namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Takes the vector by value, so sorting leaves the caller's copy alone. For an even count it
// returns the upper middle; for example, 4 values give the third smallest. Both callers' vectors
// hold at least one value, because repeat is at least 1.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

CliResult cmdTiming(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  int repeat = 5;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A --repeat given last has no value. It is kept as a positional, which then fails the count
    // check.
    if (args[i] == "--repeat" && i + 1 < args.size()) {
      const auto n = cliWholeNumber(args[++i], 1, 1000);
      if (!n) return {2, "", "cairnfall: timing: --repeat must be a whole number from 1 to 1000\n"};
      repeat = static_cast<int>(*n);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return {2, "", "cairnfall: timing takes SEED THEME [--repeat N] (try: cairnfall help)\n"};

  std::vector<double> generate, mesh;
  std::size_t chunks = 0, vertices = 0, bytes = 0;
  std::string theme;
  // One generator and one mesher for every round: each map is built, and meshed, in the buffers
  // the one before left.
  MapGenerator generator;
  ChunkMesher mesher;
  for (int r = 0; r < repeat; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    const MapRecord map = generator.generate(positional[0], positional[1]);
    generate.push_back(msSince(t0));
    theme = map.theme;
    const std::optional<World> world = openWorld(map);
    if (!world) return {1, "", "cairnfall: timing: the map could not be opened\n"};
    // The counters are reset each round, so the output describes one map rather than the sum of
    // all rounds.
    chunks = vertices = bytes = 0;
    t0 = std::chrono::steady_clock::now();
    for (int cz = 0; cz < world->chunksZ(); ++cz) {
      for (int cx = 0; cx < world->chunksX(); ++cx) {
        const PackedChunkMesh& m = mesher.buildPacked(*world, {cx, cz});
        vertices += m.vertexCount();
        // meshBytes counts only the packed vertex array and the 16-bit index array.
        bytes += m.vertices.size() * sizeof(PackedVertex) + m.indices.size() * sizeof(std::uint16_t);
        ++chunks;
      }
    }
    mesh.push_back(msSince(t0));
  }
  const nlohmann::json out = {{"theme", theme},          {"repeat", repeat},       {"generateMs", median(generate)},
                              {"meshMs", median(mesh)},  {"chunks", chunks},       {"vertices", vertices},
                              {"meshBytes", bytes}};
  return {0, out.dump() + "\n", ""};
}

}  // namespace cf
