// Boost.Beast is heavy to compile; it is kept to this one translation unit.
#include <utility>  // before asio: Boost 1.74 under C++20 needs std::exchange declared first

#include "http_server.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/version.hpp>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/beast/websocket/rfc6455.hpp>

#include "relay_service.hpp"
#include "static_files.hpp"

namespace cf::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// How long a response under way may take to finish once the server is stopping.
constexpr auto kShutdownGrace = std::chrono::seconds(2);
// When accepting fails (out of descriptors, most often), the acceptor waits before it tries again:
// first this long, twice as long after each failure up to the last delay, back to the first once a
// connection is accepted.
constexpr auto kFirstAcceptDelay = std::chrono::milliseconds(10);
constexpr auto kLastAcceptDelay = std::chrono::seconds(1);
// Connections closed over a cap are reported in one log line at most this often.
constexpr auto kRefusalReportEvery = std::chrono::minutes(1);

template <class Response>
void setCommonHeaders(Response& res, std::string_view contentType, bool keepAlive) {
  res.set(http::field::server, "cairnfall-server");
  res.set(http::field::content_type, beast::string_view(contentType.data(), contentType.size()));
  res.set("X-Content-Type-Options", "nosniff");
  res.keep_alive(keepAlive);
}

http::response<http::string_body> textResponse(http::status status, unsigned version, bool keepAlive,
                                               std::string_view body) {
  http::response<http::string_body> res{status, version};
  setCommonHeaders(res, "text/plain; charset=utf-8", keepAlive);
  res.body() = std::string(body);
  res.prepare_payload();
  return res;
}

// What every session reads, fixed once the server is made. Each session holds its own share, so it
// never points into a server that may be gone.
struct Site {
  std::filesystem::path root;  // canonical
  HttpServer::LogSink log;
  std::shared_ptr<Relay> relay;
  bool relayOnly = false;
  std::chrono::milliseconds requestTimeout;
  std::chrono::milliseconds stallTimeout;
};

// The connections open now, in all and per client address, against their caps. Each admitted
// connection holds a ticket for as long as its socket lives (a room socket included); the ticket's
// end gives its place back.
class ConnectionCounts : public std::enable_shared_from_this<ConnectionCounts> {
 public:
  enum class Refusal { None, OverTotal, OverAddress };

  ConnectionCounts(std::size_t maxTotal, std::size_t maxPerAddress)
      : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

  // A ticket for one more connection from `address`; nothing (and why) when a cap is reached.
  std::shared_ptr<const void> admit(const net::ip::address& address, Refusal& refusal) {
    const std::lock_guard lock(mutex_);
    refusal = Refusal::None;
    if (total_ >= maxTotal_) refusal = Refusal::OverTotal;
    const auto it = perAddress_.find(address);
    if (refusal == Refusal::None && it != perAddress_.end() && it->second >= maxPerAddress_) {
      refusal = Refusal::OverAddress;
    }
    if (refusal != Refusal::None) return nullptr;
    ++total_;
    ++perAddress_[address];
    return std::make_shared<const Ticket>(shared_from_this(), address);
  }

 private:
  struct Ticket {
    Ticket(std::shared_ptr<ConnectionCounts> counts, net::ip::address address)
        : counts(std::move(counts)), address(std::move(address)) {}
    ~Ticket() { counts->release(address); }
    std::shared_ptr<ConnectionCounts> counts;
    net::ip::address address;
  };

  void release(const net::ip::address& address) {
    const std::lock_guard lock(mutex_);
    --total_;
    const auto it = perAddress_.find(address);
    if (--it->second == 0) perAddress_.erase(it);
  }

  const std::size_t maxTotal_;
  const std::size_t maxPerAddress_;
  std::mutex mutex_;  // tickets may end on whichever thread destroys their connection
  std::size_t total_ = 0;
  std::map<net::ip::address, std::size_t> perAddress_;
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket&& socket, std::shared_ptr<const Site> site, std::shared_ptr<const void> ticket)
      : stream_(std::move(socket)),
        graceTimer_(stream_.get_executor()),
        site_(std::move(site)),
        ticket_(std::move(ticket)) {}

  void start() {
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::read, shared_from_this()));
  }

  // Ends the session from any thread: a connection waiting for a request closes at once; a response
  // being written gets kShutdownGrace to finish before its connection closes.
  void stop() {
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::onStop, shared_from_this()));
  }

 private:
  void onStop() {
    stopping_ = true;
    if (!writing_) return close();
    graceTimer_.expires_after(kShutdownGrace);
    graceTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->close();
    });
  }

  void close() { stream_.close(); }

  void read() {
    if (stopping_) return close();
    req_ = {};
    // One deadline for the whole request: a sender too slow to finish it in time is cut, however
    // steadily it trickles.
    stream_.expires_after(site_->requestTimeout);
    http::async_read(stream_, buffer_, req_, beast::bind_front_handler(&Session::onRead, shared_from_this()));
  }

  void onRead(beast::error_code ec, std::size_t) {
    if (stopping_) {
      stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
      return;
    }
    if (ec) {
      // A request that cannot be read gets its status before the connection closes; a client
      // that went away gets nothing.
      if (const auto status = statusForUnreadable(ec)) return refuseUnreadable(*status);
      stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
      return;
    }
    if (req_.version() != 10 && req_.version() != 11) return refuseUnreadable(http::status::http_version_not_supported);
    respond();
  }

  std::optional<http::status> statusForUnreadable(const beast::error_code& ec) const {
    if (ec.category() != http::make_error_code(http::error::end_of_stream).category()) return std::nullopt;
    if (ec == http::error::end_of_stream || ec == http::error::partial_message) return std::nullopt;
    if (ec == http::error::body_limit) return http::status::payload_too_large;
    if (ec == http::error::bad_version) return http::status::http_version_not_supported;
    if (ec == http::error::header_limit) {
      // Past the limit before the request line ended: the target is what is too long.
      const auto data = buffer_.data();
      const std::string_view head(static_cast<const char*>(data.data()), data.size());
      return head.find("\r\n") == std::string_view::npos ? http::status::uri_too_long
                                                          : http::status::request_header_fields_too_large;
    }
    return http::status::bad_request;
  }

  void refuseUnreadable(http::status status) {
    site_->log("- - " + std::to_string(static_cast<int>(status)));
    auto res = std::make_shared<http::response<http::string_body>>(status, 11);
    setCommonHeaders(*res, "text/plain; charset=utf-8", false);
    res->body() = std::string(http::obsolete_reason(status)) + "\n";
    res->prepare_payload();
    writing_ = true;
    write(std::move(res), [self = shared_from_this()](beast::error_code ec) {
      self->writing_ = false;
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    });
  }

  // Writes a message a piece at a time, each piece under its own deadline: the connection is cut
  // when no byte has gone out for the stall timeout, never for the time the whole message takes.
  template <class Message, class Done>
  void write(std::shared_ptr<Message> message, Done done) {
    using Serializer = http::serializer<Message::is_request::value, typename Message::body_type,
                                        typename Message::fields_type>;
    auto serializer = std::make_shared<Serializer>(*message);
    writeSome(std::move(message), std::move(serializer), std::move(done));
  }

  template <class Message, class Serializer, class Done>
  void writeSome(std::shared_ptr<Message> message, std::shared_ptr<Serializer> serializer, Done done) {
    stream_.expires_after(site_->stallTimeout);
    Serializer& sr = *serializer;
    http::async_write_some(stream_, sr,
                           [self = shared_from_this(), message = std::move(message), serializer = std::move(serializer),
                            done = std::move(done)](beast::error_code ec, std::size_t) mutable {
                             if (ec || serializer->is_done()) return done(ec);
                             self->writeSome(std::move(message), std::move(serializer), std::move(done));
                           });
  }

  // Logs the request, writes the response, then reads the next request or closes.
  template <class Body>
  void send(http::response<Body>&& response) {
    site_->log(std::string(req_.method_string()) + " " +
               loggablePath(std::string_view(req_.target().data(), req_.target().size())) + " " +
               std::to_string(response.result_int()));
    auto res = std::make_shared<http::response<Body>>(std::move(response));
    writing_ = true;
    const bool keepAlive = res->keep_alive();
    write(std::move(res), [self = shared_from_this(), keepAlive](beast::error_code wec) {
      self->writing_ = false;
      self->graceTimer_.cancel();
      if (wec || !keepAlive || self->stopping_) {
        self->stream_.socket().shutdown(tcp::socket::shutdown_send, wec);
        return;
      }
      self->read();
    });
  }

  // A text answer; to a HEAD request its head alone, with the length the body would have.
  void sendText(http::status status, std::string_view body) {
    auto res = textResponse(status, req_.version(), req_.keep_alive(), body);
    if (req_.method() != http::verb::head) return send(std::move(res));
    http::response<http::empty_body> head{status, req_.version()};
    for (const auto& field : res) head.set(field.name_string(), field.value());
    head.keep_alive(req_.keep_alive());
    head.content_length(body.size());
    send(std::move(head));
  }

  // A target in absolute form for this server's own host reads as its path; nothing for another
  // host.
  std::optional<std::string> originTarget(std::string_view target) const {
    std::string_view rest;
    if (target.starts_with("http://")) rest = target.substr(7);
    else if (target.starts_with("https://")) rest = target.substr(8);
    else return std::string(target);
    const auto slash = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, slash);
    const auto host = req_.find(http::field::host);
    if (host == req_.end()) return std::nullopt;
    if (!beast::iequals(beast::string_view(authority.data(), authority.size()), host->value())) return std::nullopt;
    if (slash == std::string_view::npos) return std::string("/");
    std::string path(rest.substr(slash));
    if (path.front() != '/') path.insert(path.begin(), '/');
    return path;
  }

  void respond() {
    const unsigned version = req_.version();
    const bool keepAlive = req_.keep_alive();
    const std::optional<std::string> origin = originTarget(std::string_view(req_.target().data(), req_.target().size()));
    if (!origin) return sendText(http::status::bad_request, "bad request\n");
    const std::string_view target(*origin);
    const std::string_view path = targetPath(target);
    if (beast::websocket::is_upgrade(req_) && path == "/join") {
      // The connection becomes a room socket (or is refused during its handshake); the log line
      // never holds the query, so no room key reaches it.
      const std::string method(req_.method_string());
      const int status = joinRoom(std::move(stream_), std::move(req_), site_->relay, std::move(ticket_));
      site_->log(method + " /join " + std::to_string(status));
      return;
    }
    if (req_.method() == http::verb::get || req_.method() == http::verb::head) {
      if (auto answer = relayAnswer(*site_->relay, path, target)) {
        auto res = textResponse(http::status::ok, version, keepAlive, *answer);
        setCommonHeaders(res, "application/json; charset=utf-8", keepAlive);
        res.set(http::field::access_control_allow_origin, "*");
        res.set(http::field::cache_control, "no-store");
        if (req_.method() == http::verb::head) {
          http::response<http::empty_body> head{http::status::ok, version};
          for (const auto& field : res) head.set(field.name_string(), field.value());
          head.content_length(answer->size());
          return send(std::move(head));
        }
        return send(std::move(res));
      }
    }
    if (req_.method() != http::verb::get && req_.method() != http::verb::head) {
      auto res = textResponse(http::status::method_not_allowed, version, keepAlive, "method not allowed\n");
      res.set(http::field::allow, "GET, HEAD");
      return send(std::move(res));
    }
    if (site_->relayOnly) return sendText(http::status::not_found, "not found\n");
    const Lookup found = resolveStatic(site_->root, target);
    switch (found.status) {
      case LookupStatus::BadRequest:
        return sendText(http::status::bad_request, "bad request\n");
      case LookupStatus::Forbidden:
        return sendText(http::status::forbidden, "forbidden\n");
      case LookupStatus::NotFound:
        return sendText(http::status::not_found, "not found\n");
      case LookupStatus::Found:
        break;
    }
    // The best copy the client accepts: Brotli, gzip, or the file itself.
    const auto accept = req_.find(http::field::accept_encoding);
    const Variant variant = pickVariant(
        site_->root, found.file, accept == req_.end() ? std::string_view() : std::string_view(accept->value().data(), accept->value().size()));
    const bool varies = !variant.encoding.empty() || hasCompressedCopy(site_->root, found.file);
    http::file_body::value_type body;
    beast::error_code ec;
    body.open(variant.file.c_str(), beast::file_mode::scan, ec);
    if (ec == boost::system::errc::too_many_files_open || ec == boost::system::errc::too_many_files_open_in_system) {
      return sendText(http::status::service_unavailable, "service unavailable\n");
    }
    if (ec) return sendText(http::status::not_found, "not found\n");
    const auto size = body.size();
    const std::string_view type = mimeTypeFor(found.file);
    const auto headers = [&](auto& res) {
      setCommonHeaders(res, type, keepAlive);
      res.set(http::field::cache_control, "no-cache");
      if (!variant.encoding.empty()) res.set(http::field::content_encoding, variant.encoding);
      if (varies) res.set(http::field::vary, "Accept-Encoding");
      res.content_length(size);
    };
    if (req_.method() == http::verb::head) {
      http::response<http::empty_body> res{http::status::ok, version};
      headers(res);
      return send(std::move(res));
    }
    http::response<http::file_body> res{std::piecewise_construct, std::make_tuple(std::move(body)),
                                        std::make_tuple(http::status::ok, version)};
    headers(res);
    return send(std::move(res));
  }

  beast::tcp_stream stream_;
  net::steady_timer graceTimer_;
  std::shared_ptr<const Site> site_;
  std::shared_ptr<const void> ticket_;  // this connection's place under the caps
  beast::flat_buffer buffer_;
  http::request<http::string_body> req_;
  bool writing_ = false;
  bool stopping_ = false;
};

}  // namespace

struct HttpServer::Impl {
  net::io_context ioc{1};
  // The acceptor, the signal wait and stopping share one strand: stop() may come from any thread.
  net::strand<net::io_context::executor_type> strand{ioc.get_executor()};
  tcp::acceptor acceptor{strand};
  net::steady_timer acceptRetry{strand};
  net::signal_set signals{strand};
  std::shared_ptr<const Site> site;
  std::shared_ptr<ConnectionCounts> counts;
  std::vector<std::weak_ptr<Session>> sessions;  // to stop the ones still open
  bool stopping = false;
  std::string error;
  std::uint16_t port = 0;
  std::chrono::milliseconds acceptDelay = kFirstAcceptDelay;
  bool acceptFailing = false;  // said once in the log, until a connection is accepted again
  std::size_t refusedUnreported = 0;
  std::optional<std::chrono::steady_clock::time_point> lastRefusalReport;

  void accept() {
    if (stopping) return;
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
      if (stopping || ec == net::error::operation_aborted) return;
      if (ec) return acceptLater(ec);
      if (acceptFailing) {
        acceptFailing = false;
        site->log("- - accepting connections again");
      }
      acceptDelay = kFirstAcceptDelay;
      admit(std::move(socket));
      accept();
    });
  }

  // Tries again after a delay that grows with each failure in a row: the connection that could not
  // be accepted is still waiting, so trying again at once would only spin.
  void acceptLater(const beast::error_code& ec) {
    if (!acceptFailing) {
      acceptFailing = true;
      site->log("- - cannot accept connections (" + ec.message() + "); trying again with a growing delay");
    }
    acceptRetry.expires_after(acceptDelay);
    acceptDelay = std::min<std::chrono::milliseconds>(acceptDelay * 2, kLastAcceptDelay);
    acceptRetry.async_wait([this](beast::error_code wec) {
      if (!wec) accept();
    });
  }

  // Starts a session for a connection within the caps; one over a cap is closed at once.
  void admit(tcp::socket socket) {
    beast::error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec) return;  // already gone
    ConnectionCounts::Refusal refusal = ConnectionCounts::Refusal::None;
    auto ticket = counts->admit(remote.address(), refusal);
    if (!ticket) return reportRefusal(refusal);
    std::erase_if(sessions, [](const std::weak_ptr<Session>& s) { return s.expired(); });
    auto session = std::make_shared<Session>(std::move(socket), site, std::move(ticket));
    sessions.push_back(session);
    session->start();
  }

  void reportRefusal(ConnectionCounts::Refusal refusal) {
    ++refusedUnreported;
    const auto now = std::chrono::steady_clock::now();
    if (lastRefusalReport && now - *lastRefusalReport < kRefusalReportEvery) return;
    const char* cap = refusal == ConnectionCounts::Refusal::OverTotal ? "on open connections" : "per client address";
    site->log("- - closed " + std::to_string(refusedUnreported) +
              " connection(s) over the caps, the latest over the cap " + cap);
    refusedUnreported = 0;
    lastRefusalReport = now;
  }

  void waitForSignal() {
    if (stopping) return;
    signals.async_wait([this](beast::error_code ec, int) {
      if (!ec) shutdown();
    });
  }

  // Stops accepting and ends every session; run() returns once the last one is gone. Later signals
  // stay caught (and ignored), so a repeated Ctrl+C still ends in a clean stop.
  void shutdown() {
    if (stopping) return;
    stopping = true;
    beast::error_code ec;
    acceptor.close(ec);
    acceptRetry.cancel();
    signals.cancel(ec);
    for (const auto& weak : sessions) {
      if (auto session = weak.lock()) session->stop();
    }
    if (site) site->relay->closeAll();
    sessions.clear();
  }
};

HttpServer::HttpServer(const ServerOptions& options, LogSink log) : impl_(std::make_unique<Impl>()) {
  std::error_code fec;
  auto root = std::filesystem::canonical(options.root, fec);
  if (options.relayOnly) {
    fec.clear();
    root = std::filesystem::current_path(fec);
  }
  if (fec || !std::filesystem::is_directory(root)) {
    impl_->error = "root folder not found: " + options.root.string();
    return;
  }
  impl_->site = std::make_shared<const Site>(Site{std::move(root), std::move(log),
                                                  std::make_shared<Relay>("cairnfall-selfhost"), options.relayOnly,
                                                  options.requestTimeout, options.stallTimeout});
  impl_->counts = std::make_shared<ConnectionCounts>(options.maxConnections, options.maxConnectionsPerAddress);
  beast::error_code ec;
  const auto address = net::ip::make_address(options.host, ec);
  if (ec) {
    impl_->error = "bad host address: " + options.host;
    return;
  }
  const tcp::endpoint endpoint{address, options.port};
  impl_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl_->acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(net::socket_base::max_listen_connections, ec);
  if (ec) {
    impl_->error = "cannot listen on " + options.host + ":" + std::to_string(options.port) + ": " + ec.message();
    return;
  }
  impl_->port = impl_->acceptor.local_endpoint().port();
}

HttpServer::~HttpServer() = default;

bool HttpServer::ok() const { return impl_->error.empty(); }
const std::string& HttpServer::error() const { return impl_->error; }
std::uint16_t HttpServer::port() const { return impl_->port; }

bool HttpServer::stopOnSignals(std::initializer_list<int> signalNumbers) {
  for (const int signalNumber : signalNumbers) {
    beast::error_code ec;
    impl_->signals.add(signalNumber, ec);
    if (ec) return false;
  }
  net::post(impl_->strand, [impl = impl_.get()] { impl->waitForSignal(); });
  return true;
}

void HttpServer::run() {
  if (!ok()) return;
  net::post(impl_->strand, [impl = impl_.get()] { impl->accept(); });
  impl_->ioc.run();
}

void HttpServer::stop() {
  net::post(impl_->strand, [impl = impl_.get()] { impl->shutdown(); });
}

}  // namespace cf::server
