// StatePacker: which body states go out on a 10 Hz network tick. A state goes when it changed
// (moved more than 0.015, turned more than 0.004, or anything else differs) and is urgent or due
// on the slow cadence (one tick in three per id); when nothing changed, every state goes as a
// heartbeat once the quiet gap has passed, and the gap doubles from 1 s up to 8 s.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "net/remote_state.hpp"

namespace cf {

inline constexpr double kStateTickSec = 0.1;
inline constexpr double kMoveThreshold = 0.015;
inline constexpr double kTurnThreshold = 0.004;
inline constexpr double kHeartbeatSec = 1;
inline constexpr double kHeartbeatCeilingSec = 8;
inline constexpr int kSlowCadenceTicks = 3;

// Whether `now` differs from `last` enough to be sent again.
bool stateChanged(const RemoteState& last, const RemoteState& now);

class StatePacker {
 public:
  // The states to send this tick (rounded as they go on the wire), or nothing. Without an urgent
  // set every state is urgent.
  std::optional<std::vector<RemoteState>> pack(const std::vector<RemoteState>& states, double nowSec,
                                               const std::optional<std::set<int>>& urgent = std::nullopt);
  void reset();

  double quietGap() const { return gap_; }

 private:
  std::map<int, RemoteState> lastSent_;
  std::optional<double> lastSend_;
  double gap_ = kHeartbeatSec;
  long long tick_ = 0;
};

}  // namespace cf
