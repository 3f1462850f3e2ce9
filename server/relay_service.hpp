// The relay on cairnfall-server's listener: WebSocket rooms at "/join", and the "/healthz",
// "/roominfo" and "/rooms" answers. Every socket and the room logic run on the server's one
// thread.
#pragma once

#include <utility>  // before asio: Boost 1.74 under C++20 needs std::exchange declared first

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/relay_hub.hpp"

namespace cf::server {

class RelaySocketSession;

struct Relay {
  explicit Relay(std::string name) : hub(std::move(name)) {}
  RelayHub hub;
  std::map<RelaySocket, std::weak_ptr<RelaySocketSession>> sockets;
  RelaySocket nextSocket = 1;
  // Hands the frames to their sockets.
  void deliver(const std::vector<RelayDelivery>& out);
  // Closes every socket (the server is stopping).
  void closeAll();
};

// A query parameter of a request target, read as the page reads its own address ("" when absent).
std::string queryParam(std::string_view target, const std::string& name);

// Milliseconds of the steady clock, for the rooms' buckets and locks.
double relayNowMs();

// The JSON answer of a relay GET endpoint for this path, or nothing for any other path.
std::optional<std::string> relayAnswer(Relay& relay, std::string_view path, std::string_view target);

// Takes over an HTTP connection whose request asks to join a room: a refused join gets its HTTP
// status during the handshake (the socket never opens); `refusal` says which. Returns the status
// of a refusal, or 101 when the socket was accepted. `hold` is kept for as long as the socket
// lives.
int joinRoom(boost::beast::tcp_stream&& stream, boost::beast::http::request<boost::beast::http::string_body>&& req,
             const std::shared_ptr<Relay>& relay, std::shared_ptr<const void> hold);

}  // namespace cf::server
