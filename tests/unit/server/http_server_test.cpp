#include "http_server.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <optional>

#include "support/raw_connection.hpp"
#include "support/temp_dir.hpp"

namespace cf::server {
namespace {

// Caps every wait, so a server that never ends run fails the test instead of hanging it.
constexpr auto kBound = std::chrono::seconds(5);

struct RunningServer {
  test::TempDir tmp;
  std::optional<HttpServer> server;
  std::future<void> running;

  RunningServer() {
    std::ofstream(tmp.path() / "index.html") << "<!doctype html><title>t</title>";
    server.emplace(ServerOptions{"127.0.0.1", 0, tmp.path()}, [](const std::string&) {});
  }
  void start() {
    // run executes on its own thread, so the test thread stays free to call stop.
    running = std::async(std::launch::async, [this] { server->run(); });
  }
  // True only if run returned within kBound.
  bool runEnded() { return running.wait_for(kBound) == std::future_status::ready; }
  ~RunningServer() {
    // Without start there is no thread to end. stop comes before wait so the thread is told to end
    // before the destructor blocks on it.
    if (!running.valid()) return;
    server->stop();
    running.wait();
  }
};

TEST(HttpServer, StopFromAnotherThreadEndsRunAndClosesOpenConnections) {
  RunningServer s;
  ASSERT_TRUE(s.server->ok()) << s.server->error();
  s.start();
  // One connection kept alive after a response, one with its next request only partly sent.
  test::RawConnection idle(s.server->port());
  test::RawConnection halfSent(s.server->port());
  // Both connections finish one full request first, so each is open and idle in the server.
  for (test::RawConnection* c : {&idle, &halfSent}) {
    ASSERT_TRUE(c->connected());
    ASSERT_TRUE(c->send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(c->readUntil("</title>", kBound)) << c->received();
  }
  // The second request stops partway through a header, so the server is mid-read on it.
  ASSERT_TRUE(halfSent.send("GET / HTTP/1.1\r\nHo"));

  s.server->stop();
  EXPECT_TRUE(s.runEnded());
  // Closed by the server itself, while it still exists: nothing is left to its destructor.
  EXPECT_TRUE(idle.readUntilClosed(kBound));
  EXPECT_TRUE(halfSent.readUntilClosed(kBound));
}

TEST(HttpServer, StopBeforeRunStillEndsRun) {
  RunningServer s;
  ASSERT_TRUE(s.server->ok()) << s.server->error();
  // The stop comes before run starts; run must still notice it and return.
  s.server->stop();
  s.start();
  EXPECT_TRUE(s.runEnded());
}

}  // namespace
}  // namespace cf::server
