// RoomLoopback: members of one room on one machine, each on its own simulated device, wired
// through the relay's own room logic (RelayHub) with no socket in between. The tool's online
// simulation and the tests play whole rooms on it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "net/relay_client.hpp"
#include "net/relay_hub.hpp"

namespace cf {

class RoomLoopback {
 public:
  explicit RoomLoopback(std::string name = "loopback") : hub_(std::move(name)) {}

  // The member's relay socket opens (after host() or join() named the room): its welcome and
  // first frames go round at once.
  void connect(RelayClient& client, double nowMs);
  // The member's socket closes.
  void disconnect(RelayClient& client);
  // Moves every frame (paced ones as their time comes) until the room is quiet or `rounds` passes
  // went by. Channel frames are dropped: every member is on another device.
  void pump(double nowMs, int rounds = 8);

  // A frame as the member's socket would send it, whatever its client would write (tests of what
  // the others accept).
  void inject(RelayClient& client, std::string_view text, double nowMs);

  RelayHub& hub() { return hub_; }
  // Frames the relay refused (strikes) since the start.
  std::uint64_t refused() const { return refused_; }

 private:
  void deliver(const std::vector<RelayDelivery>& out, double nowMs);

  RelayHub hub_;
  std::map<RelaySocket, RelayClient*> clients_;
  RelaySocket next_ = 1;
  std::uint64_t refused_ = 0;
};

}  // namespace cf
