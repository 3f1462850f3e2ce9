// Peer mesh timings and the data channel every pair of members opens.
#pragma once

#include <string_view>

namespace cf {

struct PeerMeshConfig {
  std::string_view channelLabel;  // label of every data channel
  bool channelOrdered;            // state frames may arrive out of order
  int channelMaxRetransmits;      // and may be lost
  double offerTimeLimitMs;        // an offer not answered with an open channel in this time fails
  int attemptsBeforeGivingUp;     // failed connection attempts in a row before a peer is given up
  double giveUpCooldownMs;        // how long a given-up peer is reported as relay-only
  double retryDelayMs;            // between a failure and the next attempt
};

inline constexpr PeerMeshConfig kPeerMesh = {
    .channelLabel = "cf-state",
    .channelOrdered = false,
    .channelMaxRetransmits = 0,
    .offerTimeLimitMs = 8000,
    .attemptsBeforeGivingUp = 2,
    .giveUpCooldownMs = 45000,
    .retryDelayMs = 1200,
};

}  // namespace cf
