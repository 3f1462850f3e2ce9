// ManualFrameSource: a frame source and clock stepped by hand, for tests and headless runs.
#pragma once

#include <map>

#include "platform/frame_source.hpp"

namespace cf {

class ManualFrameSource final : public FrameSource, public MonotonicClock {
 public:
  int requestFrame(Callback callback) override;
  void cancelFrame(int id) override;
  double nowMs() const override { return now_; }

  // Advances the clock by ms and delivers every frame requested before this call.
  void advance(double ms);
  void setNow(double ms) { now_ = ms; }
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  double now_ = 0;
  int nextId_ = 1;
  std::map<int, Callback> pending_;
};

}  // namespace cf
