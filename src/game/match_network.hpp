// MatchNetwork: what a match online asks of its connection's glue during a step: the network
// tick (send, receive, apply) and the puppets' motion. Offline a match has none.
#pragma once

namespace cf {

class MatchNetwork {
 public:
  virtual ~MatchNetwork() = default;
  // Step 4: what goes out and what came in.
  virtual void networkTick(double dt) = 0;
  // Step 6: every puppet at its replayed pose.
  virtual void movePuppets() = 0;
};

}  // namespace cf
