// cairnfall-server as a real process on loopback, driven by raw HTTP requests.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

#include "support/child_process.hpp"
#include "support/raw_connection.hpp"
#include "support/raw_http.hpp"
#include "support/temp_dir.hpp"

namespace cf {
namespace {
namespace fs = std::filesystem;

class ServerProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tmp_.path() / "site";
    fs::create_directories(root_);
    std::ofstream(root_ / "index.html") << "<!doctype html><title>t</title>";
    std::ofstream(root_ / "cairnfall.js") << "export default 1;";
    std::ofstream(root_ / "cairnfall.wasm", std::ios::binary) << std::string("\0asm\1\0\0\0", 8);
    std::ofstream(root_ / "style.css") << "body{}";
    std::ofstream(root_ / "build.json") << "{}";
    std::ofstream(tmp_.path() / "secret.txt") << "outside";
    fs::create_symlink(tmp_.path() / "secret.txt", root_ / "leak.txt");
    fs::create_symlink(tmp_.path() / "no-such-file.txt", root_ / "broken.txt");
    std::ofstream(root_ / ".env") << "SECRET=1";
    startServer();
  }

  // Starts a fresh server over root_ (ending any earlier one) and reads the port from its banner.
  void startServer(const std::vector<std::string>& extraArgs = {}, const test::ChildOptions& childOptions = {}) {
    std::vector<std::string> argv{CAIRNFALL_SERVER_BIN, "--port", "0", "--root", root_.string()};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    server_ = std::make_unique<test::ChildProcess>(argv, childOptions);
    ASSERT_TRUE(server_->started());
    const auto banner = server_->readLine();
    ASSERT_TRUE(banner.has_value());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(*banner, m, std::regex("http://127\\.0\\.0\\.1:(\\d+)/"))) << *banner;
    port_ = static_cast<std::uint16_t>(std::stoi(m[1]));
    ASSERT_NE(port_, 0);
  }

  test::TempDir tmp_;
  fs::path root_;
  std::unique_ptr<test::ChildProcess> server_;
  std::uint16_t port_ = 0;
};

TEST_F(ServerProcess, ServesThePageWithTypesAndRefusesEscapes) {
  const struct {
    const char* method;
    const char* target;
    int status;
    const char* type;  // nullptr: not checked
    const char* body;  // nullptr: not checked
  } cases[] = {
      {"GET", "/", 200, "text/html; charset=utf-8", "<!doctype html><title>t</title>"},
      {"GET", "/index.html?room=ABC", 200, "text/html; charset=utf-8", nullptr},
      {"GET", "/cairnfall.js", 200, "text/javascript; charset=utf-8", "export default 1;"},
      {"GET", "/cairnfall.wasm", 200, "application/wasm", nullptr},
      {"GET", "/style.css", 200, "text/css; charset=utf-8", nullptr},
      {"GET", "/build.json", 200, "application/json", nullptr},
      {"HEAD", "/cairnfall.js", 200, "text/javascript; charset=utf-8", ""},
      {"GET", "/missing.png", 404, nullptr, nullptr},
      {"GET", "/../secret.txt", 403, nullptr, nullptr},
      {"GET", "/%2e%2e/secret.txt", 403, nullptr, nullptr},
      {"GET", "/..%5csecret.txt", 403, nullptr, nullptr},
      // Out of the root by a link: the same answer whether or not the link's target exists.
      {"GET", "/leak.txt", 404, nullptr, nullptr},
      {"GET", "/broken.txt", 404, nullptr, nullptr},
      {"GET", "/index.html/", 404, nullptr, nullptr},  // a file is no folder
      {"GET", "/.env", 404, nullptr, nullptr},         // dot files are never served
      {"HEAD", "/missing.png", 404, nullptr, ""},      // no HEAD answer has a body
      {"GET", "/%zz", 400, nullptr, nullptr},
      {"POST", "/", 405, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto r = test::rawHttpRequest(port_, c.method, c.target);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.target;
    if (c.type) {
      EXPECT_EQ(r.headers["content-type"], c.type) << c.target;
    }
    if (c.body) {
      EXPECT_EQ(r.body, c.body) << c.target;
    }
    EXPECT_EQ(r.body.find("outside"), std::string::npos) << c.target;
  }
  auto wasm = test::rawHttpRequest(port_, "GET", "/cairnfall.wasm");
  EXPECT_EQ(wasm.body, std::string("\0asm\1\0\0\0", 8));
  EXPECT_EQ(wasm.headers["content-length"], "8");
}

// A HEAD answer carries no body, so the next response on a kept-open connection starts clean; a
// target in absolute form for the server's own host is served like its path.
TEST_F(ServerProcess, HeadAnswersLeaveTheConnectionCleanAndAbsoluteTargetsServe) {
  test::RawConnection c(port_);
  ASSERT_TRUE(c.connected());
  ASSERT_TRUE(c.send("HEAD /nope HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nGET /style.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  ASSERT_TRUE(c.readUntil("body{}", std::chrono::seconds(5))) << c.received();
  const std::string& got = c.received();
  const auto second = got.find("HTTP/1.1 200");
  ASSERT_NE(second, std::string::npos) << got;
  EXPECT_EQ(got.rfind("\r\n\r\n", second), second - 4) << "nothing between the HEAD answer's head and the next response";
  EXPECT_EQ(got.find("not found"), std::string::npos) << got;

  const std::string absolute = "http://127.0.0.1:" + std::to_string(port_) + "/style.css";
  test::RawConnection a(port_);
  ASSERT_TRUE(a.send("GET " + absolute + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\nConnection: close\r\n\r\n"));
  ASSERT_TRUE(a.readUntilClosed(std::chrono::seconds(5)));
  EXPECT_EQ(a.received().rfind("HTTP/1.1 200", 0), 0u) << a.received();
}

// Requests that cannot be read get their status line, then the connection closes.
TEST_F(ServerProcess, MalformedRequestsGetTheirStatus) {
  std::string manyHeaders = "GET / HTTP/1.1\r\nHost: x\r\n";
  for (int i = 0; i < 120; ++i) manyHeaders += "X-Filler-" + std::to_string(i) + ": " + std::string(80, 'v') + "\r\n";
  const struct {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"garbage", "GARBAGE\r\n\r\n", "HTTP/1.1 400"},
      {"a bad header line", "GET / HTTP/1.1\r\nHost: x\r\nNo colon here\r\n\r\n", "HTTP/1.1 400"},
      {"conflicting lengths", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello",
       "HTTP/1.1 400"},
      {"a body too large", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5000000\r\n\r\n", "HTTP/1.1 413"},
      {"a target too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 414"},
      {"headers too large", manyHeaders + "\r\n", "HTTP/1.1 431"},
      {"another version", "GET / HTTP/2.0\r\nHost: x\r\n\r\n", "HTTP/1.1 505"},
  };
  for (const auto& c : cases) {
    test::RawConnection conn(port_);
    ASSERT_TRUE(conn.connected()) << c.what;
    conn.send(c.request);
    EXPECT_TRUE(conn.readUntilClosed(std::chrono::seconds(5))) << c.what << ": the connection closes";
    EXPECT_EQ(conn.received().rfind(c.status, 0), 0u) << c.what << ": " << conn.received().substr(0, 40);
  }
}

// The page's larger files go compressed to browsers that take Brotli or gzip.
TEST_F(ServerProcess, SendsTheBestCompressedCopyTheClientAccepts) {
  std::ofstream(root_ / "cairnfall.wasm.br", std::ios::binary) << "BROTLI";
  std::ofstream(root_ / "cairnfall.wasm.gz", std::ios::binary) << "GZIP";
  const struct {
    const char* accept;
    const char* body;
    const char* encoding;  // "" when none
  } cases[] = {
      {"br, gzip", "BROTLI", "br"},
      {"gzip", "GZIP", "gzip"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    test::RawConnection conn(port_);
    std::string req = "GET /cairnfall.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (c.accept) req += std::string("Accept-Encoding: ") + c.accept + "\r\n";
    ASSERT_TRUE(conn.send(req + "\r\n"));
    ASSERT_TRUE(conn.readUntilClosed(std::chrono::seconds(5)));
    const std::string& got = conn.received();
    std::string head = got.substr(0, got.find("\r\n\r\n"));
    for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string body = got.substr(got.find("\r\n\r\n") + 4);
    EXPECT_NE(head.find("vary: accept-encoding"), std::string::npos) << head;
    EXPECT_NE(head.find("content-type: application/wasm"), std::string::npos) << head;
    if (*c.encoding) {
      EXPECT_NE(head.find(std::string("content-encoding: ") + c.encoding), std::string::npos) << head;
      EXPECT_EQ(body, c.body);
    } else {
      EXPECT_EQ(head.find("content-encoding"), std::string::npos) << head;
      EXPECT_EQ(body, std::string("\0asm\1\0\0\0", 8));
    }
  }
}

TEST_F(ServerProcess, LogsOneLinePerRequestWithoutQuery) {
  test::rawHttpRequest(port_, "GET", "/index.html?rk=secret-room-key");
  test::rawHttpRequest(port_, "GET", "/nothing-here");
  const auto first = server_->readLine();
  const auto second = server_->readLine();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, "GET /index.html 200");
  EXPECT_EQ(*second, "GET /nothing-here 404");
}

// What a client is doing when the server is told to stop.
enum class InFlight {
  Nothing,          // the signal comes as soon as the server says it is listening
  IdleKeepAlive,    // a kept-alive connection waiting for its next request
  HalfSentRequest,  // a kept-alive connection with its next request's head only partly sent
  ResponseRead,     // a large response under way, and the client reads on after the signal
  ResponseUnread,   // a large response under way to a client that has stopped reading
};

TEST_F(ServerProcess, StopSignalsEndTheServerWithoutLeavingConnectionsHanging) {
  // Larger than what the two socket buffers hold, so its response is still being written.
  std::ofstream(root_ / "big.bin", std::ios::binary) << std::string(16 << 20, 'x');
  constexpr auto kBound = std::chrono::seconds(5);
  const struct {
    int signal;
    InFlight inFlight;
    const char* name;
  } cases[] = {
      {SIGTERM, InFlight::Nothing, "SIGTERM, nothing in flight"},
      {SIGINT, InFlight::Nothing, "SIGINT, nothing in flight"},
      {SIGTERM, InFlight::IdleKeepAlive, "SIGTERM, idle kept-alive connection"},
      {SIGTERM, InFlight::HalfSentRequest, "SIGTERM, half-sent request"},
      {SIGINT, InFlight::HalfSentRequest, "SIGINT, half-sent request"},
      {SIGTERM, InFlight::ResponseRead, "SIGTERM, large response read on"},
      {SIGINT, InFlight::ResponseRead, "SIGINT, large response read on"},
      {SIGTERM, InFlight::ResponseUnread, "SIGTERM, large response never read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startServer();
    if (HasFatalFailure()) return;
    std::optional<test::RawConnection> client;
    if (c.inFlight != InFlight::Nothing) {
      client.emplace(port_);
      ASSERT_TRUE(client->connected());
      const bool large = c.inFlight == InFlight::ResponseRead || c.inFlight == InFlight::ResponseUnread;
      const std::string target = large ? "/big.bin" : "/";
      ASSERT_TRUE(client->send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
      // A response that has begun shows the connection is in the server's hands, not its backlog.
      ASSERT_TRUE(client->readUntil(large ? "\r\n\r\n" : "</title>", kBound)) << client->received();
      if (c.inFlight == InFlight::HalfSentRequest) {
        ASSERT_TRUE(client->send("GET /style.css HTTP/1.1\r\nHost: 127."));
      }
    }
    server_->signal(c.signal);
    if (c.inFlight == InFlight::ResponseRead) {
      EXPECT_TRUE(client->readUntilClosed(kBound));
      EXPECT_TRUE(test::holdsCompleteResponse(client->received()))
          << "cut short after " << client->received().size() << " bytes";
    }
    EXPECT_EQ(server_->waitExit(kBound), std::optional<int>(0));
    if (client && c.inFlight != InFlight::ResponseRead) {
      EXPECT_TRUE(client->readUntilClosed(kBound));
    }
  }
}

// Calls `attempt` until it returns true, every 50 ms for at most `bound`; false when it never did.
template <class Attempt>
bool within(std::chrono::milliseconds bound, Attempt attempt) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!attempt()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// How a client treats its request and the response, against a server with one-second deadlines.
enum class Pace {
  SlowReader,     // reads a large response steadily, little and often, over three seconds
  StalledReader,  // reads the head of a large response, then nothing for two seconds
  SlowHead,       // sends its request head a byte every 50 ms, over two seconds
};

TEST_F(ServerProcess, DeadlinesCutStalledReadersAndSlowHeadsButNotSteadySlowReaders) {
  // Far more than the socket buffers hold (the client keeps its own small), so the server is still
  // writing two deadlines after the request began.
  constexpr std::size_t kSize = 16 << 20;
  std::ofstream(root_ / "big.bin", std::ios::binary) << std::string(kSize, 'x');
  startServer({"--request-timeout", "1", "--stall-timeout", "1"});
  if (HasFatalFailure()) return;
  constexpr auto kBound = std::chrono::seconds(5);
  const struct {
    Pace pace;
    bool whole;  // the whole response arrives; else the server closes the connection before it
    const char* name;
  } cases[] = {
      {Pace::SlowReader, true, "a steady reader slower than the deadlines"},
      {Pace::StalledReader, false, "a reader that stops reading"},
      {Pace::SlowHead, false, "a request head trickled slowly"},
  };
  const std::string bigRequest = "GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::RawConnection conn(port_, {.receiveBuffer = 256 << 10});
    ASSERT_TRUE(conn.connected());
    const auto start = std::chrono::steady_clock::now();
    switch (c.pace) {
      case Pace::SlowReader: {
        ASSERT_TRUE(conn.send(bigRequest));
        const double bytesPerSecond = kSize / 3.0;
        while (!test::holdsCompleteResponse(conn.received())) {
          const std::chrono::duration<double> due(conn.received().size() / bytesPerSecond);
          std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(due));
          if (conn.readAtMost(16 << 10, kBound) != test::RawConnection::Read::Data) break;
        }
        break;
      }
      case Pace::StalledReader:
        ASSERT_TRUE(conn.send(bigRequest));
        ASSERT_TRUE(conn.readUntil("\r\n\r\n", kBound));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        break;
      case Pace::SlowHead:
        ASSERT_TRUE(conn.send("GET /style.css HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
        for (const char ch : std::string(40, 'z')) {
          if (!conn.send(std::string(1, ch))) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        break;
    }
    if (c.whole) {
      EXPECT_TRUE(test::holdsCompleteResponse(conn.received()))
          << "cut short after " << conn.received().size() << " bytes";
    } else {
      EXPECT_TRUE(conn.readUntilClosed(kBound)) << "still open";
      EXPECT_FALSE(test::holdsCompleteResponse(conn.received()));
    }
  }
}

// A connection a client holds open: a kept-alive one, or a room socket.
enum class Held { Http, RoomSocket };

TEST_F(ServerProcess, ConnectionCapsCloseTheConnectionOverThemWhileOthersAreServed) {
  constexpr auto kBound = std::chrono::seconds(5);
  const struct {
    const char* name;
    std::vector<std::pair<const char*, Held>> held;
    const char* probeFrom;
    bool probeServed;
  } cases[] = {
      {"a third from one address", {{"127.0.0.1", Held::Http}, {"127.0.0.1", Held::Http}}, "127.0.0.1", false},
      {"one from another address", {{"127.0.0.1", Held::Http}, {"127.0.0.1", Held::Http}}, "127.0.0.2", true},
      {"a third from one address beside a room socket",
       {{"127.0.0.1", Held::RoomSocket}, {"127.0.0.1", Held::Http}}, "127.0.0.1", false},
      {"a fourth in all",
       {{"127.0.0.1", Held::Http}, {"127.0.0.2", Held::RoomSocket}, {"127.0.0.3", Held::Http}}, "127.0.0.4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startServer({"--max-connections", "3", "--max-connections-per-address", "2"});
    if (HasFatalFailure()) return;
    std::vector<std::unique_ptr<test::RawConnection>> held;
    for (const auto& [from, kind] : c.held) {
      held.push_back(std::make_unique<test::RawConnection>(port_, test::ConnectOptions{.from = from}));
      test::RawConnection& conn = *held.back();
      ASSERT_TRUE(conn.connected());
      if (kind == Held::Http) {
        ASSERT_TRUE(conn.send("GET /style.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        ASSERT_TRUE(conn.readUntil("body{}", kBound)) << conn.received();
      } else {
        ASSERT_TRUE(conn.send("GET /join?room=CAPS HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                              "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                              "Sec-WebSocket-Version: 13\r\n\r\n"));
        ASSERT_TRUE(conn.readUntil("\r\n\r\n", kBound)) << conn.received();
        ASSERT_EQ(conn.received().rfind("HTTP/1.1 101", 0), 0u) << conn.received();
      }
    }
    const auto probe = [&] {
      test::RawConnection conn(port_, {.from = c.probeFrom});
      if (!conn.connected() || !conn.send("GET /style.css HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")) {
        return false;
      }
      conn.readUntilClosed(kBound);
      return test::holdsCompleteResponse(conn.received());
    };
    EXPECT_EQ(probe(), c.probeServed);
    // The connections within the caps are served all the while.
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (c.held[i].second != Held::Http) continue;
      ASSERT_TRUE(held[i]->send("GET /cairnfall.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
      EXPECT_TRUE(held[i]->readUntil("export default 1;", kBound)) << "held connection " << i;
    }
    if (c.probeServed) continue;
    // Once the first held connection goes, its place is free again.
    held.front().reset();
    EXPECT_TRUE(within(kBound, probe)) << "not served after a held connection closed";
  }
}

// Out of file descriptors, the server waits between tries to accept rather than spinning, says so
// once, and serves again once connections end.
TEST_F(ServerProcess, OutOfDescriptorsTheServerIdlesAndServesAgainOnceConnectionsEnd) {
  constexpr auto kBound = std::chrono::seconds(5);
  startServer({}, {.openFileLimit = 32});
  if (HasFatalFailure()) return;
  // First a request served and a kept-open connection ended, as on any server that has been up a
  // while: under the sanitizers a type check made for the first time needs descriptors of its own,
  // which this test takes away.
  {
    test::RawConnection warm(port_);
    ASSERT_TRUE(warm.send("GET /style.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(warm.readUntil("body{}", kBound));
  }
  ASSERT_EQ(test::rawHttpRequest(port_, "GET", "/style.css").status, 200);
  // More connections than descriptors, spread over addresses so that no cap stops them first.
  std::vector<std::unique_ptr<test::RawConnection>> held;
  for (int i = 0; i < 48; ++i) {
    const std::string from = "127.0.0." + std::to_string(1 + i % 4);
    held.push_back(std::make_unique<test::RawConnection>(port_, test::ConnectOptions{.from = from.c_str()}));
    ASSERT_TRUE(held.back()->connected());
  }
  const std::regex outOfDescriptors("cannot accept connections");
  int said = 0;
  within(kBound, [&] {
    const auto line = server_->readLine(std::chrono::milliseconds(100));
    if (line && std::regex_search(*line, outOfDescriptors)) ++said;
    return said > 0;
  });
  EXPECT_EQ(said, 1) << "the condition is logged";

  const auto cpuBefore = server_->cpuTime();
  const auto wallBefore = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const auto cpuAfter = server_->cpuTime();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
  ASSERT_TRUE(cpuBefore && cpuAfter);
  EXPECT_LT((*cpuAfter - *cpuBefore) / wall, 0.2) << "processor time while out of descriptors";
  while (const auto line = server_->readLine(std::chrono::milliseconds(100))) {
    if (std::regex_search(*line, outOfDescriptors)) ++said;
  }
  EXPECT_EQ(said, 1) << "logged once, not once a try";

  held.clear();
  EXPECT_TRUE(within(kBound, [&] { return test::rawHttpRequest(port_, "GET", "/style.css").status == 200; }))
      << "served again once the held connections closed";
}

TEST(ServerOptions, BadArgumentsExitWithTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--port", "70000"}, {"--port", "http"}, {"--port"}, {"--bogus"}, {"--port", "-1"}}) {
    std::vector<std::string> argv{CAIRNFALL_SERVER_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    test::ChildProcess p(argv);
    ASSERT_TRUE(p.started());
    EXPECT_FALSE(p.readLine(std::chrono::seconds(5)).has_value());  // nothing on stdout
    // The process has already exited; stop() reaps it and reports its status.
    EXPECT_EQ(p.stop(), 2) << args[0];
  }
}

TEST(ServerOptions, MissingRootFails) {
  test::ChildProcess p({CAIRNFALL_SERVER_BIN, "--port", "0", "--root", "/nonexistent/cairnfall-site"});
  ASSERT_TRUE(p.started());
  EXPECT_FALSE(p.readLine(std::chrono::seconds(5)).has_value());
  EXPECT_EQ(p.stop(), 1);
}

}  // namespace
}  // namespace cf
