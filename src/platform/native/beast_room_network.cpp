/*
 * Implements BeastRoomNetwork with Boost.Beast and Asio on one io_context. dial opens a ws or wss
 * relay socket and get runs one http or https GET. Each session is a shared_ptr kept alive by its
 * pending handlers, while the handle given to the caller (BeastSocket, BeastRequest) only closes
 * or abandons it on destruction. Handlers queue events or store an answer, which callers read with
 * take or poll. In this file the context runs only in pump, pumpFor and the destructor, so every
 * handler runs inside those calls. Addresses that fail to parse or have the wrong scheme give
 * nullptr from dial and an answer at once from get.
 */
#include <utility>  // before asio: Boost 1.74 under C++20 needs std::exchange declared first

#include "platform/native/beast_room_network.hpp"

#include <openssl/ssl.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>

namespace cf {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
namespace ssl = asio::ssl;

// The TLS stream over TCP, set for one host: its name sent (SNI) and its certificate checked
// against the system's authorities (or those SSL_CERT_FILE / SSL_CERT_DIR name).
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// Fails when the name cannot be set for SNI; with verify_peer and host-name checking, the
// handshake fails for a certificate that is not valid for this host.
bool prepareTls(TlsStream& stream, const std::string& host) {
  if (!SSL_set_tlsext_host_name(stream.native_handle(), host.c_str())) return false;
  stream.set_verify_mode(ssl::verify_peer);
  stream.set_verify_callback(ssl::host_name_verification(host));
  return true;
}

// Steady-clock milliseconds; meant for measuring spans, not for telling the time.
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
  // Any scheme other than wss or https defaults to port 80.
  a.port = secure ? "443" : "80";
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    a.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') a.port = authority.substr(close + 2);
  } else {
    const auto portAt = authority.rfind(':');
    // Without a colon, rfind gives npos and the whole authority is the host; "h:" leaves an empty
    // port and is refused.
    a.host = authority.substr(0, portAt);
    if (portAt != std::string::npos) a.port = authority.substr(portAt + 1);
  }
  if (a.host.empty() || a.port.empty()) return std::nullopt;
  return a;
}

// One relay socket over plain TCP or TLS. Its handlers hold it alive; the RoomSocket handed out
// only closes it.
class WsSessionBase {
 public:
  virtual ~WsSessionBase() = default;
  virtual void send(std::string_view text) = 0;
  virtual void close() = 0;
  // Drains queued events oldest first; the queue is left empty.
  std::vector<SocketEvent> take() {
    std::vector<SocketEvent> out(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    return out;
  }

 protected:
  std::deque<SocketEvent> events_;
};

template <bool Tls>
class WsSession : public WsSessionBase, public std::enable_shared_from_this<WsSession<Tls>> {
  using Next = std::conditional_t<Tls, TlsStream, beast::tcp_stream>;

 public:
  WsSession(asio::io_context& io, ssl::context& tls, Address address)
      : resolver_(io), ws_(makeStream(io, tls)), address_(std::move(address)) {}

  void start() {
    // The chain is resolve, connect (10 s limit), TLS handshake for wss, then the WebSocket
    // upgrade. Each handler holds `self`, so the session lives while any step is pending.
    resolver_.async_resolve(address_.host, address_.port, [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
      if (ec) return self->fail();
      beast::get_lowest_layer(self->ws_).expires_after(std::chrono::seconds(10));
      beast::get_lowest_layer(self->ws_).async_connect(r, [self](beast::error_code ec2, const tcp::endpoint&) {
        if (ec2) return self->fail();
        if constexpr (Tls) {
          if (!prepareTls(self->ws_.next_layer(), self->address_.host)) return self->fail();
          self->ws_.next_layer().async_handshake(ssl::stream_base::client, [self](beast::error_code ec3) {
            if (ec3) return self->fail();
            self->upgrade();
          });
        } else {
          self->upgrade();
        }
      });
    });
  }

  void send(std::string_view text) override {
    // Text sent before the socket opens, or after close, is dropped, not queued.
    if (!open_ || closing_) return;
    outbox_.emplace_back(text);
    // Only one write is in flight at a time: a write starts only when the queue was empty, and
    // each completion starts the next.
    if (outbox_.size() == 1) write();
  }

  void close() override {
    // With closing_ set, fail adds no more events, so the owner sees nothing after closing.
    closing_ = true;
    resolver_.cancel();
    if (open_) {
      ws_.async_close(websocket::close_code::normal, [self = this->shared_from_this()](beast::error_code) {});
    } else {
      beast::error_code ec;
      // Before opening, closing the TCP socket aborts the pending connect or handshake, whose
      // handler then fails quietly.
      beast::get_lowest_layer(ws_).socket().close(ec);
    }
  }

 private:
  static websocket::stream<Next> makeStream(asio::io_context& io, ssl::context& tls) {
    if constexpr (Tls) {
      return websocket::stream<Next>(io, tls);
    } else {
      (void)tls;
      return websocket::stream<Next>(io);
    }
  }

  void upgrade() {
    // The 10 s connect limit is lifted here; the WebSocket's suggested client timeouts take over.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    const std::string host = address_.host + ":" + address_.port;
    ws_.async_handshake(host, address_.target, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return self->fail();
      self->open_ = true;
      self->events_.push_back({SocketEventKind::opened, {}});
      self->read();
    });
  }

  void read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail();
      // Each whole message is queued as one event, and the buffer is emptied for the next read.
      self->events_.push_back({SocketEventKind::message, beast::buffers_to_string(self->buffer_.data())});
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  void write() {
    ws_.text(true);
    ws_.async_write(asio::buffer(outbox_.front()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->fail();
      self->outbox_.pop_front();
      if (!self->outbox_.empty()) self->write();
    });
  }

  // Runs once per session. Failing before opening queues error then closed, failing after opening
  // queues only closed, and failing while closing queues nothing.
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
  websocket::stream<Next> ws_;
  Address address_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  bool open_ = false;
  bool closing_ = false;
  bool failed_ = false;
};

class BeastSocket final : public RoomSocket {
 public:
  explicit BeastSocket(std::shared_ptr<WsSessionBase> s) : session_(std::move(s)) {}
  // The session may outlive this handle until its pending handlers have run.
  ~BeastSocket() override { session_->close(); }
  void send(std::string_view text) override { session_->send(text); }
  std::vector<SocketEvent> take() override { return session_->take(); }

 private:
  std::shared_ptr<WsSessionBase> session_;
};

// One GET over plain TCP or TLS; the answer is kept until polled.
class GetSessionBase {
 public:
  virtual ~GetSessionBase() = default;
  virtual void abandon() = 0;
  // Returns a copy on every call; nothing until the request has finished.
  std::optional<HttpAnswer> poll() const { return result_; }

 protected:
  std::optional<HttpAnswer> result_;
};

template <bool Tls>
class GetSession : public GetSessionBase, public std::enable_shared_from_this<GetSession<Tls>> {
  using Stream = std::conditional_t<Tls, TlsStream, beast::tcp_stream>;

 public:
  GetSession(asio::io_context& io, ssl::context& tls, Address address, double timeoutMs)
      : resolver_(io), stream_(makeStream(io, tls)), timer_(io), address_(std::move(address)), timeoutMs_(timeoutMs),
        started_(steadyMs()) {}

  void start() {
    // The timer races the whole exchange; whichever finishes first wins through done_, and a
    // cancelled timer gets an error code and is ignored.
    timer_.expires_after(std::chrono::milliseconds(static_cast<long>(timeoutMs_)));
    timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      if (!ec) self->finish(0);
    });
    resolver_.async_resolve(address_.host, address_.port, [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
      // Every failure, including the timeout, is reported as status 0.
      if (ec) return self->finish(0);
      beast::get_lowest_layer(self->stream_).async_connect(r, [self](beast::error_code ec2, const tcp::endpoint&) {
        if (ec2) return self->finish(0);
        if constexpr (Tls) {
          if (!prepareTls(self->stream_, self->address_.host)) return self->finish(0);
          self->stream_.async_handshake(ssl::stream_base::client, [self](beast::error_code ec3) {
            if (ec3) return self->finish(0);
            self->request();
          });
        } else {
          self->request();
        }
      });
    });
  }

  void abandon() override {
    done_ = true;
    cancel();
  }

 private:
  static Stream makeStream(asio::io_context& io, ssl::context& tls) {
    if constexpr (Tls) {
      return Stream(io, tls);
    } else {
      (void)tls;
      return Stream(io);
    }
  }

  void request() {
    // Version 11 is HTTP/1.1.
    request_ = {http::verb::get, address_.target, 11};
    request_.set(http::field::host, address_.host + ":" + address_.port);
    request_.set(http::field::user_agent, "cairnfall");
    http::async_write(stream_, request_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->finish(0);
      // A body above 1 MiB makes the read fail, so it is reported as status 0.
      self->parser_.body_limit(1 << 20);
      http::async_read(self->stream_, self->buffer_, self->parser_, [self](beast::error_code ec2, std::size_t) {
        if (ec2) return self->finish(0);
        self->answer_.text = self->parser_.get().body();
        self->finish(self->parser_.get().result_int());
      });
    });
  }

  void finish(unsigned status) {
    // Only the first finish counts; later handlers from cancelled operations return here.
    if (done_) return;
    done_ = true;
    answer_.status = static_cast<int>(status);
    answer_.ms = steadyMs() - started_;
    // A failed request never keeps a partial body.
    if (status == 0) answer_.text.clear();
    result_ = answer_;
    cancel();
  }

  void cancel() {
    timer_.cancel();
    resolver_.cancel();
    beast::error_code ec;
    // Closing the socket aborts any pending connect, write or read.
    beast::get_lowest_layer(stream_).socket().close(ec);
  }

  tcp::resolver resolver_;
  Stream stream_;
  asio::steady_timer timer_;
  Address address_;
  double timeoutMs_;
  double started_;
  http::request<http::empty_body> request_;
  http::response_parser<http::string_body> parser_;
  beast::flat_buffer buffer_;
  HttpAnswer answer_;
  bool done_ = false;
};

class BeastRequest final : public HttpRequest {
 public:
  explicit BeastRequest(std::shared_ptr<GetSessionBase> s) : session_(std::move(s)) {}
  ~BeastRequest() override { session_->abandon(); }
  std::optional<HttpAnswer> poll() override { return session_->poll(); }

 private:
  std::shared_ptr<GetSessionBase> session_;
};

// A request that cannot be made: answered at once with nothing.
class NoAnswer final : public HttpRequest {
 public:
  // Ready at the first poll, with a default-built answer.
  std::optional<HttpAnswer> poll() override { return HttpAnswer{}; }
};

}  // namespace

struct BeastRoomNetwork::Io {
  asio::io_context context;
  ssl::context tls{ssl::context::tls_client};
  // Loads the system's default certificate authorities for every TLS session.
  Io() { tls.set_default_verify_paths(); }
};

BeastRoomNetwork::BeastRoomNetwork() : io_(std::make_shared<Io>()) {}

BeastRoomNetwork::~BeastRoomNetwork() {
  // Let closes and cancellations finish their handlers before the context goes.
  io_->context.restart();
  // poll runs only handlers that are already ready; operations still waiting on the network are
  // not waited for.
  io_->context.poll();
}

std::unique_ptr<RoomSocket> BeastRoomNetwork::dial(const std::string& url) {
  const auto address = parseAddress(url);
  if (!address || (address->scheme != "ws" && address->scheme != "wss")) return nullptr;
  std::shared_ptr<WsSessionBase> session;
  if (address->scheme == "wss") {
    // Started only after make_shared, since start's handlers call shared_from_this.
    auto s = std::make_shared<WsSession<true>>(io_->context, io_->tls, *address);
    s->start();
    session = s;
  } else {
    auto s = std::make_shared<WsSession<false>>(io_->context, io_->tls, *address);
    s->start();
    session = s;
  }
  return std::make_unique<BeastSocket>(std::move(session));
}

// This network opens no direct channels; every call gives nullptr.
std::unique_ptr<RoomChannel> BeastRoomNetwork::channel(const std::string&) { return nullptr; }

// The last flag is not used here.
std::unique_ptr<HttpRequest> BeastRoomNetwork::get(const std::string& url, double timeoutMs, bool) {
  const auto address = parseAddress(url);
  if (!address || (address->scheme != "http" && address->scheme != "https")) return std::make_unique<NoAnswer>();
  std::shared_ptr<GetSessionBase> session;
  if (address->scheme == "https") {
    auto s = std::make_shared<GetSession<true>>(io_->context, io_->tls, *address, timeoutMs);
    s->start();
    session = s;
  } else {
    auto s = std::make_shared<GetSession<false>>(io_->context, io_->tls, *address, timeoutMs);
    s->start();
    session = s;
  }
  return std::make_unique<BeastRequest>(std::move(session));
}

void BeastRoomNetwork::pump() {
  // The context stops once it runs out of work, so it is restarted before each poll.
  io_->context.restart();
  io_->context.poll();
}

void BeastRoomNetwork::pumpFor(double ms) {
  io_->context.restart();
  // Blocks for up to `ms`, converted to microseconds (16.5 ms gives 16500), and may return sooner
  // when no work is left.
  io_->context.run_for(std::chrono::microseconds(static_cast<long>(ms * 1000)));
}

// The same steady clock used to time GET answers.
double BeastRoomNetwork::now() const { return steadyMs(); }

}  // namespace cf
