// SnapshotBuffer: the poses received for one remote body, replayed a little in the past so that
// states arriving ten times a second draw as smooth movement.
#pragma once

#include <deque>
#include <optional>

namespace cf {

struct Snapshot {
  double t = 0;  // local ms at receipt
  double x = 0, y = 0, z = 0;
  double yaw = 0, pitch = 0;
};

class SnapshotBuffer {
 public:
  // Adds a pose received at t (ms). Times only grow: a pose stamped no later than the newest
  // replaces it. Poses more than 1000 ms behind the newest are dropped, two always kept.
  void push(const Snapshot& s);
  // The pose to draw at nowMs: nothing without a snapshot; the newest when it is more than
  // 1000 ms old (a respawn or a long silence jumps); else the pose 120 ms ago, the oldest before
  // it begins, interpolated between two (yaw the shorter way round) unless they are more than
  // 1000 ms apart (then the later), the newest after.
  std::optional<Snapshot> sample(double nowMs) const;
  std::size_t size() const { return snaps_.size(); }
  void clear() { snaps_.clear(); }

 private:
  std::deque<Snapshot> snaps_;
};

}  // namespace cf
