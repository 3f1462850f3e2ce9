#include "app/cli/cli_frames.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace cf {
namespace {

TEST(CliFrames, CountsWhatEachFrameDrawsAndTimesItsWork) {
  const CliResult r = cmdFrames({"test", "test", "--frames", "30", "--bots", "0"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["frames"], 30);
  // Every chunk with something to draw is either in view or culled.
  EXPECT_GT(j["chunksDrawn"].get<double>(), 0);
  EXPECT_GT(j["drawCalls"].get<double>(), 0);
  EXPECT_GT(j["triangles"].get<double>(), 0);
  EXPECT_GE(j["cpuMs"].get<double>(), 0);
  EXPECT_GE(j["cpuWorstMs"].get<double>(), j["cpuMs"].get<double>());
  EXPECT_GT(j["firstFrameMs"].get<double>(), 0);
  // The arena's floor fills the lower part of the opening view, one face deep.
  EXPECT_GT(j["coveredShare"].get<double>(), 0.2);
  EXPECT_LT(j["coveredShare"].get<double>(), 1);
  EXPECT_GE(j["surfacesPerPixel"].get<double>(), j["coveredShare"].get<double>());

  const CliResult map = cmdFrames({"s1", "grass", "--frames", "5", "--bots", "0"});
  ASSERT_EQ(map.exitCode, 0) << map.err;
  const auto m = nlohmann::json::parse(map.out);
  EXPECT_EQ(m["theme"], "grass");
  EXPECT_EQ(m["chunksDrawn"].get<double>() + m["chunksCulled"].get<double>(), 64);
  // Hills and buildings stand behind one another: more faces per pixel than the flat arena.
  EXPECT_GT(m["surfacesPerPixel"].get<double>(), j["surfacesPerPixel"].get<double>());

  for (const auto& bad : std::vector<std::vector<std::string>>{
           {"s1"}, {"s1", "grass", "--frames", "0"}, {"s1", "grass", "--frames"}, {"s1", "grass", "--bots", "x"}}) {
    EXPECT_EQ(cmdFrames(bad).exitCode, 2) << bad.size();
  }
}

}  // namespace
}  // namespace cf
