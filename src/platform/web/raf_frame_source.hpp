// RafFrameSource: the browser's requestAnimationFrame and performance.now behind the frame seam.
#pragma once

#include <map>

#include "platform/frame_source.hpp"

namespace cf {

class RafFrameSource final : public FrameSource, public MonotonicClock {
 public:
  ~RafFrameSource() override;
  int requestFrame(Callback callback) override;
  void cancelFrame(int id) override;
  double nowMs() const override;

 private:
  static int onFrame(double time, void* userData);
  struct Pending {
    RafFrameSource* owner;
    int rafId;
    Callback callback;
  };
  std::map<int, Pending*> pending_;
  int nextId_ = 1;
};

}  // namespace cf
