#include <utility>  // before asio: Boost 1.74 under C++20 needs std::exchange declared first

#include "platform/native/beast_room_network.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>

namespace cf {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

double steadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Address {
  std::string scheme, host, port, target;
};

// scheme://host[:port][/path][?query]; nothing for anything else.
std::optional<Address> parseAddress(const std::string& url) {
  const auto colon = url.find("://");
  if (colon == std::string::npos) return std::nullopt;
  Address a;
  a.scheme = url.substr(0, colon);
  std::string rest = url.substr(colon + 3);
  const auto slash = rest.find_first_of("/?");
  std::string authority = rest.substr(0, slash);
  a.target = slash == std::string::npos ? "/" : rest.substr(slash);
  if (a.target.front() == '?') a.target = "/" + a.target;
  const bool secure = a.scheme == "wss" || a.scheme == "https";
  a.port = secure ? "443" : "80";
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    a.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') a.port = authority.substr(close + 2);
  } else {
    const auto portAt = authority.rfind(':');
    a.host = authority.substr(0, portAt);
    if (portAt != std::string::npos) a.port = authority.substr(portAt + 1);
  }
  if (a.host.empty() || a.port.empty()) return std::nullopt;
  return a;
}

// One relay socket. Its handlers hold it alive; the RoomSocket handed out only closes it.
class WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(asio::io_context& io, Address address) : resolver_(io), ws_(io), address_(std::move(address)) {}

  void start() {
    resolver_.async_resolve(address_.host, address_.port, [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
      if (ec) return self->fail();
      beast::get_lowest_layer(self->ws_).expires_after(std::chrono::seconds(10));
      beast::get_lowest_layer(self->ws_).async_connect(r, [self](beast::error_code ec2, const tcp::endpoint&) {
        if (ec2) return self->fail();
        beast::get_lowest_layer(self->ws_).expires_never();
        self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        const std::string host = self->address_.host + ":" + self->address_.port;
        self->ws_.async_handshake(host, self->address_.target, [self](beast::error_code ec3) {
          if (ec3) return self->fail();
          self->open_ = true;
          self->events_.push_back({SocketEventKind::opened, {}});
          self->read();
        });
      });
    });
  }

  void send(std::string_view text) {
    if (!open_ || closing_) return;
    outbox_.emplace_back(text);
    if (outbox_.size() == 1) write();
  }

  void close() {
    closing_ = true;
    resolver_.cancel();
    if (open_) {
      ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
    } else {
      beast::error_code ec;
      beast::get_lowest_layer(ws_).socket().close(ec);
    }
  }

  std::vector<SocketEvent> take() {
    std::vector<SocketEvent> out(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    return out;
  }

 private:
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail();
      self->events_.push_back({SocketEventKind::message, beast::buffers_to_string(self->buffer_.data())});
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  void write() {
    ws_.text(true);
    ws_.async_write(asio::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail();
      self->outbox_.pop_front();
      if (!self->outbox_.empty()) self->write();
    });
  }

  void fail() {
    if (failed_) return;
    failed_ = true;
    const bool wasOpen = open_;
    open_ = false;
    outbox_.clear();
    if (closing_) return;
    if (!wasOpen) events_.push_back({SocketEventKind::error, {}});
    events_.push_back({SocketEventKind::closed, {}});
  }

  tcp::resolver resolver_;
  websocket::stream<beast::tcp_stream> ws_;
  Address address_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  std::deque<SocketEvent> events_;
  bool open_ = false;
  bool closing_ = false;
  bool failed_ = false;
};

class BeastSocket final : public RoomSocket {
 public:
  explicit BeastSocket(std::shared_ptr<WsSession> s) : session_(std::move(s)) {}
  ~BeastSocket() override { session_->close(); }
  void send(std::string_view text) override { session_->send(text); }
  std::vector<SocketEvent> take() override { return session_->take(); }

 private:
  std::shared_ptr<WsSession> session_;
};

// One GET; the answer is kept until polled.
class GetSession : public std::enable_shared_from_this<GetSession> {
 public:
  GetSession(asio::io_context& io, Address address, double timeoutMs)
      : resolver_(io), stream_(io), timer_(io), address_(std::move(address)), timeoutMs_(timeoutMs), started_(steadyMs()) {}

  void start() {
    timer_.expires_after(std::chrono::milliseconds(static_cast<long>(timeoutMs_)));
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->finish(0);
    });
    resolver_.async_resolve(address_.host, address_.port, [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
      if (ec) return self->finish(0);
      self->stream_.async_connect(r, [self](beast::error_code ec2, const tcp::endpoint&) {
        if (ec2) return self->finish(0);
        self->request_ = {http::verb::get, self->address_.target, 11};
        self->request_.set(http::field::host, self->address_.host + ":" + self->address_.port);
        self->request_.set(http::field::user_agent, "cairnfall");
        http::async_write(self->stream_, self->request_, [self](beast::error_code ec3, std::size_t) {
          if (ec3) return self->finish(0);
          self->parser_.body_limit(1 << 20);
          http::async_read(self->stream_, self->buffer_, self->parser_, [self](beast::error_code ec4, std::size_t) {
            if (ec4) return self->finish(0);
            self->answer_.text = self->parser_.get().body();
            self->finish(self->parser_.get().result_int());
          });
        });
      });
    });
  }

  void abandon() {
    done_ = true;
    cancel();
  }

  std::optional<HttpAnswer> poll() const { return done_ && result_ ? result_ : std::nullopt; }

 private:
  void finish(unsigned status) {
    if (done_) return;
    done_ = true;
    answer_.status = static_cast<int>(status);
    answer_.ms = steadyMs() - started_;
    if (status == 0) answer_.text.clear();
    result_ = answer_;
    cancel();
  }
  void cancel() {
    timer_.cancel();
    resolver_.cancel();
    beast::error_code ec;
    stream_.socket().close(ec);
  }

  tcp::resolver resolver_;
  beast::tcp_stream stream_;
  asio::steady_timer timer_;
  Address address_;
  double timeoutMs_;
  double started_;
  http::request<http::empty_body> request_;
  http::response_parser<http::string_body> parser_;
  beast::flat_buffer buffer_;
  HttpAnswer answer_;
  std::optional<HttpAnswer> result_;
  bool done_ = false;
};

class BeastRequest final : public HttpRequest {
 public:
  explicit BeastRequest(std::shared_ptr<GetSession> s) : session_(std::move(s)) {}
  ~BeastRequest() override { session_->abandon(); }
  std::optional<HttpAnswer> poll() override { return session_->poll(); }

 private:
  std::shared_ptr<GetSession> session_;
};

// A request that cannot be made: answered at once with nothing.
class NoAnswer final : public HttpRequest {
 public:
  std::optional<HttpAnswer> poll() override { return HttpAnswer{}; }
};

}  // namespace

struct BeastRoomNetwork::Io {
  asio::io_context context;
};

BeastRoomNetwork::BeastRoomNetwork() : io_(std::make_shared<Io>()) {}

BeastRoomNetwork::~BeastRoomNetwork() {
  // Let closes and cancellations finish their handlers before the context goes.
  io_->context.restart();
  io_->context.poll();
}

std::unique_ptr<RoomSocket> BeastRoomNetwork::dial(const std::string& url) {
  const auto address = parseAddress(url);
  if (!address || address->scheme != "ws") return nullptr;
  auto session = std::make_shared<WsSession>(io_->context, *address);
  session->start();
  return std::make_unique<BeastSocket>(std::move(session));
}

std::unique_ptr<RoomChannel> BeastRoomNetwork::channel(const std::string&) { return nullptr; }

std::unique_ptr<HttpRequest> BeastRoomNetwork::get(const std::string& url, double timeoutMs, bool) {
  const auto address = parseAddress(url);
  if (!address || address->scheme != "http") return std::make_unique<NoAnswer>();
  auto session = std::make_shared<GetSession>(io_->context, *address, timeoutMs);
  session->start();
  return std::make_unique<BeastRequest>(std::move(session));
}

void BeastRoomNetwork::pump() {
  io_->context.restart();
  io_->context.poll();
}

void BeastRoomNetwork::pumpFor(double ms) {
  io_->context.restart();
  io_->context.run_for(std::chrono::microseconds(static_cast<long>(ms * 1000)));
}

double BeastRoomNetwork::now() const { return steadyMs(); }

}  // namespace cf
