#include "core/fixed_step_clock.hpp"

#include <utility>

#include "core/js_number.hpp"

namespace cf {

FixedStepClock::FixedStepClock(FrameSource& frames, const MonotonicClock& clock, FixedUpdate fixedUpdate,
                               Render render)
    : frames_(frames), clock_(clock), fixedUpdate_(std::move(fixedUpdate)), render_(std::move(render)) {}

FixedStepClock::~FixedStepClock() { stop(); }

void FixedStepClock::start() {
  if (running_) return;
  running_ = true;
  last_ = clock_.nowMs();
  acc_ = 0;
  pendingFrame_ = frames_.requestFrame([this](double now) { frame(now); });
}

void FixedStepClock::stop() {
  running_ = false;
  if (pendingFrame_ != 0) {
    frames_.cancelFrame(pendingFrame_);
    pendingFrame_ = 0;
  }
}

void FixedStepClock::frame(double nowMs) {
  if (!running_) return;
  pendingFrame_ = frames_.requestFrame([this](double now) { frame(now); });
  double frameDt = (nowMs - last_) / 1000.0;
  last_ = nowMs;
  if (frameDt > kMaxFrameDt) frameDt = kMaxFrameDt;
  // A browser's frame stamp may precede the clock reading taken at start; owing negative
  // time would render with a negative interpolation fraction.
  if (frameDt < 0) frameDt = 0;
  acc_ += frameDt;

  int n = 0;
  while (acc_ >= kStep && n < kMaxStepsPerFrame) {
    fixedUpdate_(kStep, step_);
    ++step_;
    acc_ -= kStep;
    ++n;
    if (!running_) return;  // a step may end the match and stop the clock
  }
  // Run slower than real time rather than spiral: drop the backlog.
  if (n == kMaxStepsPerFrame && acc_ > kStep) acc_ = 0;

  render_(frameDt, acc_ / kStep);

  ++fpsFrames_;
  fpsTime_ += frameDt;
  if (fpsTime_ >= 1) {
    fps_ = static_cast<int>(jsRound(fpsFrames_ / fpsTime_));
    fpsFrames_ = 0;
    fpsTime_ = 0;
  }
}

}  // namespace cf
