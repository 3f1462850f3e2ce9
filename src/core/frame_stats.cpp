/*
 * Keeps a fixed-size ring of per-frame interval and work readings and summarises it on demand.
 * addFrame cleans each reading, then appends until the vector holds window_ samples, and after
 * that overwrites the oldest slot at next_. summary() reads the whole vector and does not depend
 * on sample order, so ring position does not affect it.
 */
#include "core/frame_stats.hpp"

#include <algorithm>
#include <cmath>

namespace cf {
namespace {

// NaN, infinities, negatives and zero all read as 0.
double reading(double ms) { return std::isfinite(ms) && ms > 0 ? ms : 0; }

}  // namespace

// A window of 0 becomes 1, so the modulo in addFrame never divides by zero.
FrameStats::FrameStats(std::size_t window) : window_(std::max<std::size_t>(window, 1)) { samples_.reserve(window_); }

void FrameStats::addFrame(double intervalMs, double workMs) {
  const Sample s{reading(intervalMs), reading(workMs)};
  last_ = s;
  if (samples_.size() < window_) {
    samples_.push_back(s);
    return;
  }
  samples_[next_] = s;
  // next_ moves only once the vector is full; it starts at 0, which is then the oldest sample.
  next_ = (next_ + 1) % window_;
}

FrameSummary FrameStats::summary() const {
  FrameSummary out;
  if (samples_.empty()) return out;
  out.frames = static_cast<int>(samples_.size());
  std::vector<double> intervals;
  intervals.reserve(samples_.size());
  double total = 0, work = 0;
  for (const Sample& s : samples_) {
    intervals.push_back(s.interval);
    total += s.interval;
    work += s.work;
    out.worstMs = std::max(out.worstMs, s.interval);
    out.workWorstMs = std::max(out.workWorstMs, s.work);
  }
  const auto n = static_cast<double>(samples_.size());
  out.meanMs = total / n;
  out.workMeanMs = work / n;
  // All-zero intervals give fps 0 instead of a division by zero.
  out.fps = total > 0 ? n * 1000.0 / total : 0;
  std::sort(intervals.begin(), intervals.end());
  // The nearest-rank 95th percentile.
  const auto rank = static_cast<std::size_t>(std::ceil(0.95 * n));
  // Example: 10 frames give rank ceil(9.5) = 10, the largest interval; 1 frame gives rank
  // ceil(0.95) = 1.
  out.p95Ms = intervals[std::max<std::size_t>(rank, 1) - 1];
  return out;
}

void FrameStats::reset() {
  samples_.clear();
  next_ = 0;
  last_ = {};
}

}  // namespace cf
