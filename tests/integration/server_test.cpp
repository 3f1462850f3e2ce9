// cairnfall-server as a real process on loopback, driven by raw HTTP requests.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "support/child_process.hpp"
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
      {"GET", "/leak.txt", 403, nullptr, nullptr},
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

TEST_F(ServerProcess, LogsOneLinePerRequestWithoutQuery) {
  test::rawHttpRequest(port_, "GET", "/index.html?rk=secret-room-key");
  test::rawHttpRequest(port_, "GET", "/nothing-here");
  const auto first = server_->readLine();
  const auto second = server_->readLine();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, "GET /index.html 200");
  EXPECT_EQ(*second, "GET /nothing-here 404");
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
