#include "relay_service.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>

#include "config/network_limits.hpp"
#include "core/page_query.hpp"
#include "static_files.hpp"

namespace cf::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {

// A frame of 32768 UTF-16 units is at most three bytes a unit in UTF-8.
constexpr std::size_t kMaxFrameBytes = static_cast<std::size_t>(kSecurity.frameMaxBytes) * 3 + 64;
// Frames waiting for a slow reader before it is let go.
constexpr std::size_t kMaxQueued = 4096;

}  // namespace

class RelaySocketSession : public std::enable_shared_from_this<RelaySocketSession> {
 public:
  RelaySocketSession(beast::tcp_stream&& stream, std::shared_ptr<Relay> relay, std::shared_ptr<const void> hold)
      : ws_(std::move(stream)), relay_(std::move(relay)), hold_(std::move(hold)) {}

  void start(http::request<http::string_body> req, std::string room) {
    // The HTTP request's deadline stays with the TCP stream; the WebSocket keeps its own.
    beast::get_lowest_layer(ws_).expires_never();
    // Each frame leaves as soon as it is written: otherwise a small frame waits for the previous
    // one's acknowledgement, which a receiver may hold back for tens of milliseconds.
    beast::error_code noDelay;
    beast::get_lowest_layer(ws_).socket().set_option(net::ip::tcp::no_delay(true), noDelay);
    ws_.read_message_max(kMaxFrameBytes);
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "cairnfall-server"); }));
    auto request = std::make_shared<http::request<http::string_body>>(std::move(req));
    ws_.async_accept(*request, [self = shared_from_this(), request, room = std::move(room)](beast::error_code ec) {
      if (ec) return;
      self->id_ = self->relay_->nextSocket++;
      self->relay_->sockets[self->id_] = self->weak_from_this();
      self->joined_ = true;
      self->relay_->deliver(self->relay_->hub.join(self->id_, room, relayNowMs()));
      self->read();
    });
  }

  // Queues a frame to this socket, on its own executor.
  void send(std::string text) {
    net::dispatch(ws_.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
      if (self->done_ || self->closing_) return;
      if (self->queue_.size() >= kMaxQueued) return self->closeNow();
      self->queue_.push_back(std::move(text));
      if (!self->writing_) self->write();
    });
  }

  // Closes the socket once the frame being written (if any) is out; nothing more is sent.
  void close() {
    net::dispatch(ws_.get_executor(), [self = shared_from_this()] { self->closeNow(); });
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    if (ec) return finish();
    // Binary frames are no room frames: refused like any other.
    std::string text = ws_.got_text() ? beast::buffers_to_string(buffer_.data()) : std::string();
    buffer_.consume(buffer_.size());
    const RelayFrameResult r = relay_->hub.onFrame(id_, text, relayNowMs());
    relay_->deliver(r.out);
    if (r.disconnect) {
      // Out of the room at once; the socket itself goes once its close is through.
      leaveRoom();
      return closeNow();
    }
    read();
  }

  void closeNow() {
    if (closing_ || done_) return;
    closing_ = true;
    // One write at a time: the close frame waits for the frame under way.
    if (!writing_) sendClose();
  }

  void sendClose() {
    queue_.clear();
    writing_ = true;
    ws_.async_close(websocket::close_code::policy_error, [self = shared_from_this()](beast::error_code) {
      self->writing_ = false;
      self->finish();
    });
  }

  void write() {
    writing_ = true;
    ws_.text(true);
    ws_.async_write(net::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      if (!self->queue_.empty()) self->queue_.pop_front();
      if (ec) return self->finish();
      if (self->closing_) return self->sendClose();
      if (!self->queue_.empty()) self->write();
    });
  }

  void finish() {
    if (done_) return;
    done_ = true;
    if (!writing_) queue_.clear();
    leaveRoom();
  }

  void leaveRoom() {
    if (!joined_) return;
    joined_ = false;
    relay_->sockets.erase(id_);
    relay_->deliver(relay_->hub.leave(id_));
  }

  websocket::stream<beast::tcp_stream> ws_;
  std::shared_ptr<Relay> relay_;
  std::shared_ptr<const void> hold_;  // kept while the socket lives
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  RelaySocket id_ = 0;
  bool joined_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool done_ = false;
};

void Relay::deliver(const std::vector<RelayDelivery>& out) {
  for (const RelayDelivery& d : out) {
    const auto it = sockets.find(d.to);
    if (it == sockets.end()) continue;
    if (auto s = it->second.lock()) s->send(d.text);
  }
}

void Relay::closeAll() {
  for (auto& [id, weak] : sockets) {
    if (auto s = weak.lock()) s->close();
  }
}

double relayNowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string queryParam(std::string_view target, const std::string& name) {
  const auto q = target.find('?');
  if (q == std::string_view::npos) return {};
  const auto params = parsePageQuery(target.substr(q));
  const auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

std::optional<std::string> relayAnswer(Relay& relay, std::string_view path, std::string_view target) {
  if (path == "/healthz") return relay.hub.healthz();
  if (path == "/rooms") return relay.hub.rooms(relayNowMs());
  if (path == "/roominfo") return relay.hub.roomInfo(queryParam(target, "room"), relayNowMs());
  return std::nullopt;
}

int joinRoom(beast::tcp_stream&& stream, http::request<http::string_body>&& req, const std::shared_ptr<Relay>& relay,
             std::shared_ptr<const void> hold) {
  const std::string_view target(req.target().data(), req.target().size());
  const std::string room = queryParam(target, "room");
  const std::string key = queryParam(target, "rk");
  const RelayJoinCheck check = relay->hub.canJoin(room, key, relayNowMs());
  if (!check.ok) {
    // Refused during the handshake: the socket never opens.
    http::response<http::string_body> res{static_cast<http::status>(check.status), req.version()};
    res.set(http::field::server, "cairnfall-server");
    res.set(http::field::content_type, "text/plain; charset=utf-8");
    res.keep_alive(false);
    res.body() = check.reason + "\n";
    res.prepare_payload();
    beast::error_code ec;
    http::write(stream, res, ec);
    stream.socket().shutdown(net::ip::tcp::socket::shutdown_send, ec);
    return check.status;
  }
  std::make_shared<RelaySocketSession>(std::move(stream), relay, std::move(hold))->start(std::move(req), room);
  return 101;
}

}  // namespace cf::server
