#include "core/frame_stats.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cf {
namespace {

TEST(FrameStats, SummarisesTheWindow) {
  FrameStats empty;
  EXPECT_EQ(empty.summary().frames, 0);
  EXPECT_EQ(empty.summary().fps, 0);

  // Nineteen steady frames and one long one: the mean and the worst see it, the 95th
  // percentile of twenty frames is the nineteenth longest.
  FrameStats s(20);
  for (int i = 0; i < 19; ++i) s.addFrame(10, 2);
  s.addFrame(110, 7);
  const FrameSummary sum = s.summary();
  EXPECT_EQ(sum.frames, 20);
  EXPECT_DOUBLE_EQ(sum.meanMs, 15);
  EXPECT_DOUBLE_EQ(sum.fps, 20 * 1000.0 / 300);
  EXPECT_DOUBLE_EQ(sum.worstMs, 110);
  EXPECT_DOUBLE_EQ(sum.p95Ms, 10);
  EXPECT_DOUBLE_EQ(sum.workMeanMs, (19 * 2 + 7) / 20.0);
  EXPECT_DOUBLE_EQ(sum.workWorstMs, 7);
}

TEST(FrameStats, OldFramesLeaveTheWindowAndBadReadingsCountAsNothing) {
  FrameStats s(4);
  s.addFrame(100, 50);  // pushed out by the four below
  s.addFrame(20, 1);
  s.addFrame(-5, std::numeric_limits<double>::quiet_NaN());
  s.addFrame(std::numeric_limits<double>::infinity(), 1);
  s.addFrame(20, 1.5);
  EXPECT_DOUBLE_EQ(s.lastWorkMs(), 1.5);
  const FrameSummary sum = s.summary();
  EXPECT_EQ(sum.frames, 4);
  EXPECT_DOUBLE_EQ(sum.worstMs, 20);
  EXPECT_DOUBLE_EQ(sum.workWorstMs, 1.5);
  EXPECT_DOUBLE_EQ(sum.meanMs, 10);
  EXPECT_DOUBLE_EQ(sum.fps, 100);
  s.reset();
  EXPECT_EQ(s.summary().frames, 0);
  EXPECT_EQ(s.lastWorkMs(), 0);
}

}  // namespace
}  // namespace cf
