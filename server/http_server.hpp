// HttpServer: cairnfall-server's listener; serves the built page from one root folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace cf::server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 8080;  // 0 picks a free port
  std::filesystem::path root = ".";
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

  void run();   // serves until stop()
  void stop();  // safe from any thread

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cf::server
