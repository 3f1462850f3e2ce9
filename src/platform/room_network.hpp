// RoomNetwork: what a room client needs of the network, behind the platform seam. A socket to a
// relay, the same-device broadcast channel and plain GET requests. Nothing calls back: the owner
// takes what arrived when it ticks, so the client's state changes only on its own thread.
// The page implements it with WebSocket, BroadcastChannel and fetch; natively with Beast.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

enum class SocketEventKind : std::uint8_t { opened, message, error, closed };

struct SocketEvent {
  SocketEventKind kind = SocketEventKind::message;
  std::string text;  // the frame, for a message
};

class RoomSocket {
 public:
  virtual ~RoomSocket() = default;  // closes the socket
  // Writes one text frame while the socket is open; otherwise (and on errors) nothing happens.
  virtual void send(std::string_view text) = 0;
  // What happened since the last call, in order.
  virtual std::vector<SocketEvent> take() = 0;
};

class RoomChannel {
 public:
  virtual ~RoomChannel() = default;  // closes the channel
  virtual void send(std::string_view text) = 0;
  virtual std::vector<std::string> take() = 0;
};

struct HttpAnswer {
  int status = 0;      // 0: nothing was answered (unreachable, refused, timed out)
  std::string text;    // the body, when readable
  bool opaque = false; // an answer came but could not be read (a request without cross-origin rights)
  double ms = 0;       // from the request to the answer
};

class HttpRequest {
 public:
  virtual ~HttpRequest() = default;  // abandons the request
  // The answer once it is complete, nothing before.
  virtual std::optional<HttpAnswer> poll() = 0;
};

class RoomNetwork {
 public:
  virtual ~RoomNetwork() = default;
  // A socket dialling a ws:// or wss:// address; nothing when it cannot even be created.
  virtual std::unique_ptr<RoomSocket> dial(const std::string& url) = 0;
  // The same-device channel of that name; nothing where there is none.
  virtual std::unique_ptr<RoomChannel> channel(const std::string& name) = 0;
  // A GET within timeoutMs; `crossOrigin` false asks without cross-origin rights (an opaque answer
  // at best, where that distinction exists).
  virtual std::unique_ptr<HttpRequest> get(const std::string& url, double timeoutMs, bool crossOrigin) = 0;
  // Runs whatever network work is ready (native back-ends); the page's runs by itself.
  virtual void pump() {}
  // Milliseconds on a steady clock.
  virtual double now() const = 0;
};

}  // namespace cf
