/*
 * Routes frames in memory between RelayClients and a RelayHub, keyed by socket numbers handed out
 * from 1 upward; connect and inject push frames in, and pump keeps moving what clients queue.
 */
#include "net/room_loopback.hpp"

namespace cf {

void RoomLoopback::connect(RelayClient& client, double nowMs) {
  const RelaySocket socket = next_++;
  clients_[socket] = &client;
  deliver(hub_.join(socket, client.roomCode(), nowMs), nowMs);
  // The hub's join deliveries reach the member before relayOpened, and pump then sends what
  // opening queued.
  client.relayOpened(nowMs);
  pump(nowMs);
}

void RoomLoopback::disconnect(RelayClient& client) {
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (it->second != &client) continue;
    const RelaySocket socket = it->first;
    clients_.erase(it);
    deliver(hub_.leave(socket), 0);
    return;
  }
}

void RoomLoopback::inject(RelayClient& client, std::string_view text, double nowMs) {
  for (const auto& [socket, c] : clients_) {
    if (c == &client) deliver(hub_.onFrame(socket, text, nowMs).out, nowMs);
  }
}

void RoomLoopback::deliver(const std::vector<RelayDelivery>& out, double nowMs) {
  for (const RelayDelivery& d : out) {
    if (const auto it = clients_.find(d.to); it != clients_.end()) it->second->receive(d.text, RoomSource::relay, nowMs);
  }
}

void RoomLoopback::pump(double nowMs, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    bool any = false;
    // A member may leave while frames are delivered: walk a copy.
    const auto clients = clients_;
    for (const auto& [socket, client] : clients) {
      if (!clients_.contains(socket)) continue;
      client->pace(nowMs);
      client->tickMesh(nowMs);
      client->takeChannelFrames();
      for (const std::string& f : client->takeRelayFrames()) {
        any = true;
        const RelayFrameResult r = hub_.onFrame(socket, f, nowMs);
        refused_ += r.refused ? 1 : 0;
        deliver(r.out, nowMs);
        // After a disconnect, the member's remaining queued frames are not sent, and its leave
        // deliveries go to the others.
        if (r.disconnect) {
          clients_.erase(socket);
          deliver(hub_.leave(socket), nowMs);
          break;
        }
      }
    }
    // A round in which no member sent a relay frame ends the pump early.
    if (!any) return;
  }
}

}  // namespace cf
