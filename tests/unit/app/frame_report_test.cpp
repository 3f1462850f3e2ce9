/*
 * Builds one frame summary and one set of render stats, then checks both the one-line report and
 * its JSON form. The line rounds for display and shortens triangles to thousands at 61499 but
 * prints 999 in full. The JSON keeps the values as given.
 */
#include "app/frame_report.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace cf {
namespace {

TEST(FrameReport, LineAndProbe) {
  FrameSummary f;
  f.frames = 120;
  f.fps = 59.6;
  f.meanMs = 16.78;
  f.p95Ms = 18.04;
  f.worstMs = 40;
  f.workMeanMs = 1.26;
  f.workWorstMs = 3.5;
  RenderStats d;
  d.drawCalls = 34;
  d.chunksDrawn = 30;
  d.chunksCulled = 34;
  d.triangles = 61499;
  // 59.6 fps shows as 60 and the means to one decimal; the CPU figure is the work mean, 1.26 to
  // 1.3, not the work worst.
  EXPECT_EQ(frameReportLine(f, d), "60 FPS \u00b7 16.8 MS (P95 18.0) \u00b7 CPU 1.3 MS \u00b7 34 DRAWS \u00b7 61K TRIS");
  d.triangles = 999;
  EXPECT_EQ(frameReportLine(f, d), "60 FPS \u00b7 16.8 MS (P95 18.0) \u00b7 CPU 1.3 MS \u00b7 34 DRAWS \u00b7 999 TRIS");

  // Unrounded values come back out, and workWorstMs is published under the name cpuWorstMs.
  const auto j = nlohmann::json::parse(frameReportJson(f, d));
  EXPECT_DOUBLE_EQ(j.at("fps").get<double>(), 59.6);
  EXPECT_DOUBLE_EQ(j.at("p95Ms").get<double>(), 18.04);
  EXPECT_DOUBLE_EQ(j.at("cpuWorstMs").get<double>(), 3.5);
  EXPECT_EQ(j.at("drawCalls").get<int>(), 34);
  EXPECT_EQ(j.at("chunksCulled").get<int>(), 34);
  EXPECT_EQ(j.at("triangles").get<long long>(), 999);
  EXPECT_EQ(j.at("frames").get<int>(), 120);
}

}  // namespace
}  // namespace cf
