// FrameStats: frame-time statistics over the most recent frames: how often frames come and how
// long the frame's own work took.
#pragma once

#include <cstddef>
#include <vector>

namespace cf {

struct FrameSummary {
  int frames = 0;          // in the window
  double fps = 0;          // frames / the window's total interval
  double meanMs = 0;       // interval between frames
  double p95Ms = 0;        // the interval 95% of frames stay within
  double worstMs = 0;
  double workMeanMs = 0;   // the frame's own work
  double workWorstMs = 0;
};

class FrameStats {
 public:
  explicit FrameStats(std::size_t window = 120);
  // One frame: the time since the previous one and the time its work took, both in ms.
  // Negative or non-finite readings count as 0.
  void addFrame(double intervalMs, double workMs);
  FrameSummary summary() const;
  // The work of the newest frame (0 before any).
  double lastWorkMs() const { return last_.work; }
  void reset();

 private:
  struct Sample {
    double interval = 0, work = 0;
  };
  std::vector<Sample> samples_;  // a ring of the last `window` frames
  std::size_t next_ = 0;
  std::size_t window_;
  Sample last_;
};

}  // namespace cf
