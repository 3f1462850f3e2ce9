// FixedStepClock: runs the simulation in fixed 1/60 s steps per frame, then renders once.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/frame_source.hpp"

namespace cf {

class FixedStepClock {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  static constexpr int kMaxStepsPerFrame = 5;
  static constexpr double kMaxFrameDt = 0.25;

  using FixedUpdate = std::function<void(double dt, std::uint64_t stepIndex)>;
  using Render = std::function<void(double frameDt, double alpha)>;

  FixedStepClock(FrameSource& frames, const MonotonicClock& clock, FixedUpdate fixedUpdate, Render render);
  ~FixedStepClock();
  FixedStepClock(const FixedStepClock&) = delete;
  FixedStepClock& operator=(const FixedStepClock&) = delete;

  void start();
  void stop();

  bool running() const { return running_; }
  int fps() const { return fps_; }
  std::uint64_t step() const { return step_; }
  double acc() const { return acc_; }

  // One animation frame at time stamp nowMs (public so a host may drive it directly).
  void frame(double nowMs);

 private:
  FrameSource& frames_;
  const MonotonicClock& clock_;
  FixedUpdate fixedUpdate_;
  Render render_;
  bool running_ = false;
  double last_ = 0;
  double acc_ = 0;
  std::uint64_t step_ = 0;
  int pendingFrame_ = 0;
  int fpsFrames_ = 0;
  double fpsTime_ = 0;
  int fps_ = 0;
};

}  // namespace cf
