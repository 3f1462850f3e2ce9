// cairnfall-server as a real process on loopback, driven by raw HTTP requests.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <regex>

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
  void startServer() {
    server_ = std::make_unique<test::ChildProcess>(
        std::vector<std::string>{CAIRNFALL_SERVER_BIN, "--port", "0", "--root", root_.string()});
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
