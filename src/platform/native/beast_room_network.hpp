// BeastRoomNetwork: the room carriers natively, for the tool and tests. Relay sockets and GETs run
// on one io_context that pump() drives on the caller's thread, so nothing happens between ticks.
// ws:// and http://, and wss:// and https:// with the peer's certificate checked against the
// system's authorities; there is no same-device channel between native processes.
#pragma once

#include <memory>

#include "platform/room_network.hpp"

namespace cf {

class BeastRoomNetwork final : public RoomNetwork {
 public:
  BeastRoomNetwork();
  ~BeastRoomNetwork() override;
  BeastRoomNetwork(const BeastRoomNetwork&) = delete;
  BeastRoomNetwork& operator=(const BeastRoomNetwork&) = delete;

  std::unique_ptr<RoomSocket> dial(const std::string& url) override;
  std::unique_ptr<RoomChannel> channel(const std::string& name) override;
  std::unique_ptr<HttpRequest> get(const std::string& url, double timeoutMs, bool crossOrigin) override;
  void pump() override;
  double now() const override;

  // Pumps until `done` or `ms` pass (for the tool's one-shot requests).
  template <class Done>
  void pumpUntil(Done done, double ms) {
    const double end = now() + ms;
    while (!done() && now() < end) pumpFor(10);
  }
  void pumpFor(double ms);

 private:
  struct Io;
  std::shared_ptr<Io> io_;
};

}  // namespace cf
