// The page's carriers of one room: the relay's WebSocket and the same-device BroadcastChannel.
// Frames that arrive wait in the page until the game takes them once a frame.
#pragma once

#include <string>
#include <vector>

namespace cf {

struct RoomArrival {
  bool fromRelay = false;  // else the broadcast channel
  std::string text;
};

class RoomTransport {
 public:
  // Opens the channel "cf-room-" + code and dials `relayUrl` (a ws:// or wss:// "/join" address).
  RoomTransport(const std::string& code, const std::string& relayUrl);
  ~RoomTransport();
  RoomTransport(const RoomTransport&) = delete;
  RoomTransport& operator=(const RoomTransport&) = delete;

  void sendRelay(const std::string& text);
  void sendChannel(const std::string& text);
  // Frames since the last call; and whether the relay socket opened since then.
  std::vector<RoomArrival> take();
  bool takeOpened();
  // "connecting", "online", "failed" or "off".
  std::string state() const;
};

}  // namespace cf
