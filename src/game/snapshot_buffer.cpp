/*
 * Keeps the poses received for one remote body in strictly increasing time order and samples them
 * a little in the past. sample depends on that order to find the pair of poses around the sampled
 * time.
 */
#include "game/snapshot_buffer.hpp"

#include <cmath>
#include <numbers>

#include "config/network_limits.hpp"

namespace cf {

void SnapshotBuffer::push(const Snapshot& s) {
  // A late or same-time pose replaces the newest one's contents but keeps its time. Times
  // therefore stay strictly increasing, and b.t − a.t in sample is never zero.
  if (!snaps_.empty() && s.t <= snaps_.back().t) {
    const double t = snaps_.back().t;
    snaps_.back() = s;
    snaps_.back().t = t;
  } else {
    snaps_.push_back(s);
  }
  while (snaps_.size() > 2 && snaps_.front().t < snaps_.back().t - kReplication.keepMs) snaps_.pop_front();
}

std::optional<Snapshot> SnapshotBuffer::sample(double nowMs) const {
  if (snaps_.empty()) return std::nullopt;
  const Snapshot& newest = snaps_.back();
  if (nowMs - newest.t > kReplication.jumpAfterMs) return newest;
  const double at = nowMs - kReplication.interpDelayMs;
  if (at <= snaps_.front().t) return snaps_.front();
  for (std::size_t i = 1; i < snaps_.size(); ++i) {
    const Snapshot& a = snaps_[i - 1];
    const Snapshot& b = snaps_[i];
    if (at > b.t) continue;
    // Heard again after more than a second (a respawn, a stall): it jumps, never glides there.
    if (b.t - a.t > kReplication.jumpAfterMs) return b;
    // With a.t 1000, b.t 1100 and at 1030, k is 0.3. The fields not interpolated are taken from b.
    const double k = (at - a.t) / (b.t - a.t);
    Snapshot out = b;
    out.t = at;
    out.x = a.x + (b.x - a.x) * k;
    out.y = a.y + (b.y - a.y) * k;
    out.z = a.z + (b.z - a.z) * k;
    out.pitch = a.pitch + (b.pitch - a.pitch) * k;
    // The remainder wraps the turn into ±π. From 3.1 to −3.1 rad, the body turns +0.08 across the
    // seam, not −6.2.
    const double turn = std::remainder(b.yaw - a.yaw, 2 * std::numbers::pi);
    out.yaw = a.yaw + turn * k;
    return out;
  }
  // Reached only when the sampled time lies past the newest pose.
  return newest;
}

}  // namespace cf
