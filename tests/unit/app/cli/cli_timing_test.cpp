/*
 * Runs the timing command on seed s1 with the grass theme and reads its JSON. It checks the chunk
 * count, a positive vertex total, mesh bytes of 11 per vertex (8 + 6 × 2 / 4) and a generate time
 * that is not negative. Exit code 2 comes back for a missing theme or a repeat count that is not a
 * whole number above zero.
 */
#include "app/cli/cli_timing.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace cf {
namespace {

TEST(CliTiming, TimesEveryChunkOfTheMap) {
  const CliResult r = cmdTiming({"s1", "grass", "--repeat", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["theme"], "grass");
  EXPECT_EQ(j["chunks"], 64);  // 128 × 128 columns in 16 × 16 chunks
  EXPECT_GT(j["vertices"].get<int>(), 0);
  // Eight bytes a vertex and six 16-bit indices for every four vertices.
  EXPECT_EQ(j["meshBytes"].get<long long>(), j["vertices"].get<long long>() * 11);
  EXPECT_GE(j["generateMs"].get<double>(), 0);
  // Each list is refused: one with no theme, and repeat counts of zero, a word, a fraction and an
  // empty string.
  for (const auto& bad : std::vector<std::vector<std::string>>{{"s1"}, {"s1", "grass", "--repeat", "0"},
                                                               {"s1", "grass", "--repeat", "x"},
                                                               {"s1", "grass", "--repeat", "2.9"},
                                                               {"s1", "grass", "--repeat", ""}}) {
    EXPECT_EQ(cmdTiming(bad).exitCode, 2);
  }
}

}  // namespace
}  // namespace cf
