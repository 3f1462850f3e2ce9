// WebRoomNetwork: the room carriers on the page: the browser's WebSocket, BroadcastChannel and
// fetch. Events wait in the page's glue until the client takes them on its tick.
#pragma once

#include "platform/room_network.hpp"

namespace cf {

class WebRoomNetwork final : public RoomNetwork {
 public:
  std::unique_ptr<RoomSocket> dial(const std::string& url) override;
  std::unique_ptr<RoomChannel> channel(const std::string& name) override;
  std::unique_ptr<HttpRequest> get(const std::string& url, double timeoutMs, bool crossOrigin) override;
  double now() const override;
};

}  // namespace cf
