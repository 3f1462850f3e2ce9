// WebPeerFactory: peer connections on the page, the browser's RTCPeerConnection and data channels.
// What the browser reports waits in the page's glue until the session is taken on a tick.
#pragma once

#include "platform/peer_connection.hpp"

namespace cf {

class WebPeerFactory final : public PeerFactory {
 public:
  bool available() const override;
  std::unique_ptr<PeerSession> create(const std::vector<IceServer>& iceServers) override;
};

}  // namespace cf
