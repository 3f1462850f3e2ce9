// SteadyClock: the native monotonic clock in milliseconds.
#pragma once

#include <chrono>

#include "platform/frame_source.hpp"

namespace cf {

class SteadyClock final : public MonotonicClock {
 public:
  double nowMs() const override {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

}  // namespace cf
