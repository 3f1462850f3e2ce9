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
#include <chrono>
#include <memory>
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

constexpr auto kIdleTimeout = std::chrono::seconds(30);
// How long a response under way may take to finish once the server is stopping.
constexpr auto kShutdownGrace = std::chrono::seconds(2);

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
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket&& socket, std::shared_ptr<const Site> site)
      : stream_(std::move(socket)), graceTimer_(stream_.get_executor()), site_(std::move(site)) {}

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
    stream_.expires_after(kIdleTimeout);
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
    http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    });
  }

  // Logs the request, writes the response, then reads the next request or closes.
  template <class Body>
  void send(http::response<Body>&& response) {
    site_->log(std::string(req_.method_string()) + " " +
               loggablePath(std::string_view(req_.target().data(), req_.target().size())) + " " +
               std::to_string(response.result_int()));
    auto res = std::make_shared<http::response<Body>>(std::move(response));
    pending_ = res;
    writing_ = true;
    const bool keepAlive = res->keep_alive();
    http::async_write(stream_, *res, [self = shared_from_this(), keepAlive](beast::error_code wec, std::size_t) {
      self->pending_.reset();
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
      const int status = joinRoom(std::move(stream_), std::move(req_), site_->relay);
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
  std::shared_ptr<void> pending_;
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
  net::signal_set signals{strand};
  std::shared_ptr<const Site> site;
  std::vector<std::weak_ptr<Session>> sessions;  // to stop the ones still open
  bool stopping = false;
  std::string error;
  std::uint16_t port = 0;

  void accept() {
    if (stopping) return;
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
      if (stopping || ec == net::error::operation_aborted) return;
      if (!ec) {
        std::erase_if(sessions, [](const std::weak_ptr<Session>& s) { return s.expired(); });
        auto session = std::make_shared<Session>(std::move(socket), site);
        sessions.push_back(session);
        session->start();
      }
      accept();
    });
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
  impl_->site =
      std::make_shared<const Site>(Site{std::move(root), std::move(log), std::make_shared<Relay>("cairnfall-selfhost"),
                                        options.relayOnly});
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
