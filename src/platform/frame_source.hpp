// FrameSource and MonotonicClock: the platform's vsync frame callbacks and its millisecond clock.
#pragma once

#include <functional>

namespace cf {

// Calls back once per display frame with the frame's time stamp in milliseconds.
class FrameSource {
 public:
  using Callback = std::function<void(double nowMs)>;
  virtual ~FrameSource() = default;
  // Schedules one callback; returns an id for cancelFrame (never 0).
  virtual int requestFrame(Callback callback) = 0;
  // Cancels a pending request; an unknown or finished id is ignored.
  virtual void cancelFrame(int id) = 0;
};

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual double nowMs() const = 0;
};

}  // namespace cf
