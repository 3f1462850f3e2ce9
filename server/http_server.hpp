// HttpServer: cairnfall-server's listener; serves the built page from one root folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace cf::server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 8080;  // 0 picks a free port
  std::filesystem::path root = ".";
  bool relayOnly = false;  // no page: the relay's endpoints alone
  // Open connections at most, room sockets included: in all, and from one client address. A
  // connection over either cap is closed at once, unanswered.
  std::size_t maxConnections = 512;
  std::size_t maxConnectionsPerAddress = 32;
  // How long a request may take to arrive, counted from when the server starts waiting for it (on a
  // kept-open connection, from the end of the previous response).
  std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
  // How long a response may go without a byte sent; a reader that keeps taking bytes gets the whole
  // response however long it takes.
  std::chrono::milliseconds stallTimeout = std::chrono::seconds(30);
};

class HttpServer {
 public:
  using LogSink = std::function<void(const std::string& line)>;

  // Binds at once; ok() is false (and error() says why) when the root or the address is unusable.
  HttpServer(const ServerOptions& options, LogSink log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool ok() const;
  const std::string& error() const;
  std::uint16_t port() const;  // the bound port

  // Makes these signals stop the server as stop() does; call before run(). False when one cannot be
  // caught.
  bool stopOnSignals(std::initializer_list<int> signalNumbers);

  // Serves until stopped, then returns once every connection has ended.
  void run();
  // Safe from any thread, before or during run(): stops accepting, closes connections waiting for a
  // request, and gives responses under way a short grace to finish.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cf::server
