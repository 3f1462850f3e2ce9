/*
 * Runs the frames subcommand. It builds a match from SEED and THEME and plays it through Game on a
 * manual clock with a NullRenderer. The first frame is timed alone, and the camera it leaves is
 * used to count surfaces per pixel on a coarse ray grid. Up to --frames further frames of 1/60 s
 * follow, stopping early if the game ends, and their work times and render statistics are averaged
 * into JSON.
 */
#include "app/cli/cli_frames.hpp"

#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "ai/bot_crew.hpp"
#include "app/game.hpp"
#include "game/match_setup.hpp"
#include "platform/native/manual_frame_source.hpp"
#include "render/surface_depth.hpp"

namespace cf {
namespace {

// The ray grid of the surface count: a third of 960 × 540 on each side.
constexpr int kDepthColumns = 320;
constexpr int kDepthRows = 180;

// Discards every graphics notice so nothing is shown headless.
class QuietNotice final : public GraphicsNotice {
 public:
  void show(std::string_view, std::string_view) override {}
  void hide() override {}
};

}  // namespace

CliResult cmdFrames(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  int frames = 600;
  // -1 keeps the match's own bot count; --bots 0 asks for none.
  int bots = -1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A value-taking option given last is refused before anything reads past the end.
    if ((args[i] == "--frames" || args[i] == "--bots") && i + 1 >= args.size()) return cliRefusal(args[i] + " needs a value");
    if (args[i] == "--frames") {
      const auto n = cliWholeNumber(args[++i], 1, 100000);
      if (!n) return cliRefusal("frames: --frames must be a whole number from 1 to 100000");
      frames = static_cast<int>(*n);
    } else if (args[i] == "--bots") {
      const auto n = cliWholeNumber(args[++i], 0, 64);
      if (!n) return cliRefusal("frames: --bots must be a whole number from 0 to 64");
      bots = static_cast<int>(*n);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return cliRefusal("frames takes SEED THEME [--frames N] [--bots N] (try: cairnfall help)");

  MatchOptions opts;
  // The seed "test" also selects the test world and is still passed on as the seed.
  if (positional[0] == "test") opts.world = "test";
  opts.seed = positional[0];
  opts.theme = positional[1];
  if (bots >= 0) opts.botCount = bots;
  std::unique_ptr<Match> match = makeMatch(opts);
  manBots(*match);

  ManualFrameSource clock;
  QuietNotice notice;
  // Filled in by the renderer factory below, then read for the camera, aspect and stats.
  NullRenderer* renderer = nullptr;
  GameHost host{clock, clock,
                [&renderer] {
                  auto r = std::make_unique<NullRenderer>();
                  renderer = r.get();
                  return r;
                },
                notice,
                [] { return 1.0; },
                DeviceFacts{}};
  const auto start = std::chrono::steady_clock::now();
  // Wall time in ms since the command began, which becomes each frame's work figure.
  host.workClockMs = [start] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  Game game(host, std::move(match));
  game.start();
  // The first frame uploads every chunk: it is timed on its own.
  clock.advance(1000.0 / 60);
  const double firstMs = game.frameStats().lastWorkMs();
  // What the opening view costs a rasterizer that shades hidden fragments too.
  const SurfaceDepth depth =
      measureSurfaceDepth(game.match().world(), renderer->lastCamera, renderer->aspect, kDepthColumns, kDepthRows);
  FrameStats work(static_cast<std::size_t>(frames));
  double draws = 0, chunks = 0, culled = 0, triangles = 0;
  for (int f = 0; f < frames && !game.isOver(); ++f) {
    clock.advance(1000.0 / 60);
    work.addFrame(1000.0 / 60, game.frameStats().lastWorkMs());
    const RenderStats drawn = renderer->stats();
    draws += drawn.drawCalls;
    chunks += drawn.chunksDrawn;
    culled += drawn.chunksCulled;
    triangles += static_cast<double>(drawn.triangles);
  }
  const FrameSummary s = work.summary();
  // Averages divide by the frames summarized, or by 1 when none ran, so they come out 0 rather
  // than NaN.
  const double n = s.frames > 0 ? s.frames : 1;
  const nlohmann::json out = {{"theme", game.match().themeId()},
                              {"frames", s.frames},
                              {"firstFrameMs", firstMs},
                              {"cpuMs", s.workMeanMs},
                              {"cpuWorstMs", s.workWorstMs},
                              {"drawCalls", draws / n},
                              {"chunksDrawn", chunks / n},
                              {"chunksCulled", culled / n},
                              {"triangles", triangles / n},
                              {"surfacesPerPixel", depth.surfacesPerPixel},
                              {"coveredShare", depth.coveredShare}};
  return {0, out.dump() + "\n", ""};
}

}  // namespace cf
