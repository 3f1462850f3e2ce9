#include "core/fixed_step_clock.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/native/manual_frame_source.hpp"

namespace cf {
namespace {

struct Harness {
  ManualFrameSource frames;
  std::vector<std::uint64_t> steps;
  std::vector<std::pair<double, double>> renders;  // (frameDt, alpha)
  FixedStepClock clock{frames, frames, [this](double, std::uint64_t i) { steps.push_back(i); },
                       [this](double dt, double alpha) { renders.emplace_back(dt, alpha); }};
};

TEST(FixedStepClock, LongFrameRunsFiveStepsAndDropsTheBacklog) {
  Harness h;
  h.clock.start();
  h.frames.advance(2000);
  EXPECT_EQ(h.steps.size(), 5u);
  ASSERT_EQ(h.renders.size(), 1u);
  EXPECT_DOUBLE_EQ(h.renders[0].first, 0.25);
  EXPECT_EQ(h.renders[0].second, 0.0);
  EXPECT_EQ(h.clock.acc(), 0.0);
}

TEST(FixedStepClock, ShortFrameRunsNoStepAndCarriesTheRemainder) {
  Harness h;
  h.clock.start();
  h.frames.advance(20);  // one step, 0.02 - 1/60 carried
  ASSERT_EQ(h.steps.size(), 1u);
  const double carried = h.clock.acc();
  EXPECT_NEAR(carried, 0.02 - 1.0 / 60, 1e-12);
  h.frames.advance(10);
  EXPECT_EQ(h.steps.size(), 1u);
  ASSERT_EQ(h.renders.size(), 2u);
  EXPECT_NEAR(h.renders[1].first, 0.01, 1e-12);
  EXPECT_NEAR(h.renders[1].second, (carried + 0.01) * 60, 1e-9);
}

TEST(FixedStepClock, StepsCountOnAcrossStopAndStart) {
  Harness h;
  h.clock.start();
  h.clock.start();  // a second start requests no second frame
  EXPECT_EQ(h.frames.pendingCount(), 1u);
  h.frames.advance(50);  // 3 steps
  h.clock.stop();
  EXPECT_EQ(h.frames.pendingCount(), 0u);
  h.frames.advance(1000);  // stopped: nothing runs
  EXPECT_EQ(h.steps.size(), 3u);
  h.clock.start();
  h.frames.advance(1000.0 / 60 + 0.001);
  ASSERT_EQ(h.steps.size(), 4u);
  EXPECT_EQ(h.steps.back(), 3u);
  EXPECT_EQ(h.clock.step(), 4u);
}

TEST(FixedStepClock, FrameStampBeforeStartOwesNothing) {
  Harness h;
  h.frames.setNow(1000);
  h.clock.start();
  h.clock.frame(995);  // a frame stamp a little older than the start reading
  ASSERT_EQ(h.renders.size(), 1u);
  EXPECT_EQ(h.renders[0].first, 0.0);
  EXPECT_EQ(h.renders[0].second, 0.0);
}

TEST(FixedStepClock, MeterCountsFramesPerSecond) {
  Harness h;
  h.clock.start();
  EXPECT_EQ(h.clock.fps(), 0);
  // 60 frames of 1/60 s sum to just under a second, so the meter reads on the 61st.
  for (int i = 0; i < 60; ++i) h.frames.advance(1000.0 / 60);
  EXPECT_EQ(h.clock.fps(), 0);
  h.frames.advance(1000.0 / 60);
  EXPECT_EQ(h.clock.fps(), 60);
  // The meter counts clamped time: four 0.3 s frames count 0.25 s each, one second in all.
  for (int i = 0; i < 3; ++i) h.frames.advance(300);
  EXPECT_EQ(h.clock.fps(), 60);
  h.frames.advance(300);
  EXPECT_EQ(h.clock.fps(), 4);
}

TEST(FixedStepClock, StopInsideAStepEndsTheFrame) {
  ManualFrameSource frames;
  int steps = 0, renders = 0;
  FixedStepClock* self = nullptr;
  FixedStepClock clock(frames, frames, [&](double, std::uint64_t) {
    if (++steps == 2) self->stop();
  }, [&](double, double) { ++renders; });
  self = &clock;
  clock.start();
  frames.advance(100);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(renders, 0);
  EXPECT_EQ(frames.pendingCount(), 0u);
}

}  // namespace
}  // namespace cf
