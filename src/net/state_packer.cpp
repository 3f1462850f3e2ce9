/*
 * Picks which body states to send on each network tick and remembers what was last sent per id.
 * pack rounds every input state as it goes on the wire and keeps the ones that changed since their
 * last sent copy and are urgent or due on the slow cadence. When nothing qualifies and the quiet
 * gap has passed, it sends every state as a heartbeat and doubles the gap. lastSent_, lastSend_,
 * gap_ and tick_ carry over between calls; reset returns them to their first-call values.
 */
#include "net/state_packer.hpp"

#include <cmath>

namespace cf {

bool stateChanged(const RemoteState& a, const RemoteState& b) {
  if (std::abs(a.x - b.x) > kMoveThreshold || std::abs(a.y - b.y) > kMoveThreshold || std::abs(a.z - b.z) > kMoveThreshold)
    return true;
  if (std::abs(a.yaw - b.yaw) > kTurnThreshold || std::abs(a.pitch - b.pitch) > kTurnThreshold) return true;
  return a.alive != b.alive || a.health != b.health || a.kills != b.kills || a.deaths != b.deaths || a.slot != b.slot ||
         a.mt != b.mt || a.st != b.st || a.gear != b.gear || a.rocketAmmo != b.rocketAmmo || a.tm != b.tm ||
         a.ek != b.ek || a.sp != b.sp || a.sk != b.sk || a.em != b.em || a.name != b.name || a.shr != b.shr;
}

std::optional<std::vector<RemoteState>> StatePacker::pack(const std::vector<RemoteState>& input, double nowSec,
                                                          const std::optional<std::set<int>>& urgent) {
  // An empty tick changes nothing: the tick counter does not advance and no last-sent copy is
  // forgotten.
  if (input.empty()) return std::nullopt;
  ++tick_;
  std::vector<RemoteState> states;
  states.reserve(input.size());
  std::set<int> present;
  for (const RemoteState& s : input) {
    states.push_back(roundedForWire(s));
    present.insert(s.id);
  }
  // Ids missing from this tick are forgotten, so a body that comes back has no last copy and goes
  // out at once.
  std::erase_if(lastSent_, [&](const auto& kv) { return !present.contains(kv.first); });

  std::vector<RemoteState> candidates;
  for (const RemoteState& s : states) {
    const auto last = lastSent_.find(s.id);
    // Both sides are rounded, so differences below wire precision never count as a change.
    const bool changed = last == lastSent_.end() || stateChanged(last->second, s);
    if (!changed) continue;
    const bool isUrgent = !urgent || urgent->contains(s.id);
    // Staggers ids across ticks: id 4 is due when tick_ is 2, 5, 8…, id 5 when it is 1, 4, 7….
    const bool due = (tick_ + s.id) % kSlowCadenceTicks == 0;
    if (isUrgent || due) candidates.push_back(s);
  }
  const bool heartbeat = !lastSend_ || nowSec - *lastSend_ >= gap_;
  if (candidates.empty() && !heartbeat) return std::nullopt;

  std::vector<RemoteState> out;
  if (!candidates.empty()) {
    out = std::move(candidates);
    gap_ = kHeartbeatSec;
  } else {
    out = std::move(states);
    gap_ = std::min(gap_ * 2, kHeartbeatCeilingSec);
  }
  // Only states actually sent are recorded, so a change that was held back stays pending against
  // the older copy.
  for (const RemoteState& s : out) lastSent_[s.id] = s;
  lastSend_ = nowSec;
  return out;
}

void StatePacker::reset() {
  lastSent_.clear();
  lastSend_.reset();
  gap_ = kHeartbeatSec;
  tick_ = 0;
}

}  // namespace cf
