// Boost.Beast is heavy to compile; it is kept to this one translation unit.
#include <utility>  // before asio: Boost 1.74 under C++20 needs std::exchange declared first

#include "http_server.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/version.hpp>
#include <chrono>
#include <memory>

#include "static_files.hpp"

namespace cf::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr auto kIdleTimeout = std::chrono::seconds(30);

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
};

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket&& socket, std::shared_ptr<const Site> site)
      : stream_(std::move(socket)), site_(std::move(site)) {}

  void start() {
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::read, shared_from_this()));
  }

 private:
  void read() {
    req_ = {};
    stream_.expires_after(kIdleTimeout);
    http::async_read(stream_, buffer_, req_, beast::bind_front_handler(&Session::onRead, shared_from_this()));
  }

  void onRead(beast::error_code ec, std::size_t) {
    if (ec) {
      stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
      return;
    }
    respond();
  }

  // Logs the request, writes the response, then reads the next request or closes.
  template <class Body>
  void send(http::response<Body>&& response) {
    site_->log(std::string(req_.method_string()) + " " +
               loggablePath(std::string_view(req_.target().data(), req_.target().size())) + " " +
               std::to_string(response.result_int()));
    auto res = std::make_shared<http::response<Body>>(std::move(response));
    pending_ = res;
    const bool keepAlive = res->keep_alive();
    http::async_write(stream_, *res, [self = shared_from_this(), keepAlive](beast::error_code wec, std::size_t) {
      self->pending_.reset();
      if (wec || !keepAlive) {
        self->stream_.socket().shutdown(tcp::socket::shutdown_send, wec);
        return;
      }
      self->read();
    });
  }

  void respond() {
    const unsigned version = req_.version();
    const bool keepAlive = req_.keep_alive();
    if (req_.method() != http::verb::get && req_.method() != http::verb::head) {
      auto res = textResponse(http::status::method_not_allowed, version, keepAlive, "method not allowed\n");
      res.set(http::field::allow, "GET, HEAD");
      return send(std::move(res));
    }
    const Lookup found = resolveStatic(site_->root, std::string_view(req_.target().data(), req_.target().size()));
    switch (found.status) {
      case LookupStatus::BadRequest:
        return send(textResponse(http::status::bad_request, version, keepAlive, "bad request\n"));
      case LookupStatus::Forbidden:
        return send(textResponse(http::status::forbidden, version, keepAlive, "forbidden\n"));
      case LookupStatus::NotFound:
        return send(textResponse(http::status::not_found, version, keepAlive, "not found\n"));
      case LookupStatus::Found:
        break;
    }
    http::file_body::value_type body;
    beast::error_code ec;
    body.open(found.file.c_str(), beast::file_mode::scan, ec);
    if (ec) return send(textResponse(http::status::not_found, version, keepAlive, "not found\n"));
    const auto size = body.size();
    const std::string_view type = mimeTypeFor(found.file);
    if (req_.method() == http::verb::head) {
      http::response<http::empty_body> res{http::status::ok, version};
      setCommonHeaders(res, type, keepAlive);
      res.set(http::field::cache_control, "no-cache");
      res.content_length(size);
      return send(std::move(res));
    }
    http::response<http::file_body> res{std::piecewise_construct, std::make_tuple(std::move(body)),
                                        std::make_tuple(http::status::ok, version)};
    setCommonHeaders(res, type, keepAlive);
    res.set(http::field::cache_control, "no-cache");
    res.content_length(size);
    return send(std::move(res));
  }

  beast::tcp_stream stream_;
  std::shared_ptr<const Site> site_;
  std::shared_ptr<void> pending_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> req_;
};

}  // namespace

struct HttpServer::Impl {
  net::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  std::shared_ptr<const Site> site;
  std::string error;
  std::uint16_t port = 0;

  void accept() {
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
      if (ec == net::error::operation_aborted) return;
      if (!ec) std::make_shared<Session>(std::move(socket), site)->start();
      accept();
    });
  }
};

HttpServer::HttpServer(const ServerOptions& options, LogSink log) : impl_(std::make_unique<Impl>()) {
  std::error_code fec;
  auto root = std::filesystem::canonical(options.root, fec);
  if (fec || !std::filesystem::is_directory(root)) {
    impl_->error = "root folder not found: " + options.root.string();
    return;
  }
  impl_->site = std::make_shared<const Site>(Site{std::move(root), std::move(log)});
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

void HttpServer::run() {
  if (!ok()) return;
  impl_->accept();
  impl_->ioc.run();
}

void HttpServer::stop() { net::post(impl_->ioc, [this] { impl_->ioc.stop(); }); }

}  // namespace cf::server
