// The relay on cairnfall-server: a real server process on loopback and native WebSocket members.
#include <utility>  // before asio: Boost 1.74 under C++20 needs std::exchange declared first

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>

#include "support/child_process.hpp"
#include "support/raw_http.hpp"
#include "support/temp_dir.hpp"

namespace cf {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Json = nlohmann::json;

// One room member: a blocking WebSocket client whose reads give up after a few seconds.
class Member {
 public:
  // Joins `target` ("/join?room=…"); false when the relay refused the handshake.
  bool join(std::uint16_t port, const std::string& target) {
    beast::error_code ec;
    ws_.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (ec) return false;
    timeval tv{5, 0};
    setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ws_.handshake("127.0.0.1", target, ec);
    return !ec;
  }
  void send(const std::string& text, bool binary = false) {
    ws_.text(!binary);
    beast::error_code ec;
    ws_.write(net::buffer(text), ec);
  }
  // The next frame, or nothing when the socket closed or stayed silent.
  std::optional<Json> next() {
    beast::flat_buffer buf;
    beast::error_code ec;
    ws_.read(buf, ec);
    if (ec) return std::nullopt;
    return Json::parse(beast::buffers_to_string(buf.data()), nullptr, false);
  }
  Json welcome() {
    auto w = next();
    return w ? *w : Json();
  }

 private:
  net::io_context ioc_;
  websocket::stream<tcp::socket> ws_{ioc_};
};

class Relay : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto root = tmp_.path() / "site";
    std::filesystem::create_directories(root);
    std::ofstream(root / "index.html") << "<!doctype html>";
    server_ = std::make_unique<test::ChildProcess>(
        std::vector<std::string>{CAIRNFALL_SERVER_BIN, "--port", "0", "--root", root.string()});
    ASSERT_TRUE(server_->started());
    const auto banner = server_->readLine();
    ASSERT_TRUE(banner.has_value());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(*banner, m, std::regex("http://127\\.0\\.0\\.1:(\\d+)/")));
    port_ = static_cast<std::uint16_t>(std::stoi(m[1]));
  }
  std::unique_ptr<Member> member(const std::string& room, const std::string& rk = "") {
    auto m = std::make_unique<Member>();
    if (!m->join(port_, "/join?room=" + room + (rk.empty() ? "" : "&rk=" + rk))) return nullptr;
    return m;
  }

  test::TempDir tmp_;
  std::unique_ptr<test::ChildProcess> server_;
  std::uint16_t port_ = 0;
};

TEST_F(Relay, WelcomesStampsAndRoutes) {
  auto host = member("R1");
  auto guest = member("R1");
  auto third = member("R1");
  ASSERT_TRUE(host && guest && third);
  EXPECT_EQ(host->welcome(), (Json{{"t", "welcome"}, {"id", 1}, {"host", true}}));
  EXPECT_EQ(guest->welcome(), (Json{{"t", "welcome"}, {"id", 2}, {"host", false}}));
  EXPECT_EQ(third->welcome()["id"], 3);

  // A forged rf is replaced by the sender's id; the host key never leaves the relay.
  guest->send(R"({"t":"hello","id":2,"name":"Ace","rf":1,"hk":"my-host-key"})");
  const auto hello = host->next();
  ASSERT_TRUE(hello);
  EXPECT_EQ((*hello)["rf"], 2);
  EXPECT_FALSE(hello->contains("hk"));
  EXPECT_EQ(third->next()->value("name", ""), "Ace");

  // A direct message reaches its addressee only: the third member's next frame is a later one.
  host->send(R"({"t":"dm","to":2,"text":"psst"})");
  EXPECT_EQ(guest->next()->value("text", ""), "psst");
  host->send(R"({"t":"chat","text":"all"})");
  EXPECT_EQ(third->next()->value("text", ""), "all");

  // The roster answer comes from the relay itself: no rf.
  third->send(R"({"t":"rosterReq","n":1})");
  const auto roster = third->next();
  ASSERT_TRUE(roster);
  EXPECT_EQ((*roster)["t"], "roster");
  EXPECT_FALSE(roster->contains("rf"));
  EXPECT_EQ((*roster)["members"].size(), 3u);
}

TEST_F(Relay, LocksAndCapacityRefuseTheHandshake) {
  auto host = member("LOCK");
  ASSERT_TRUE(host);
  host->welcome();
  host->send(R"({"t":"lock","key":"k3y"})");
  EXPECT_EQ(host->next(), (Json{{"t", "locked"}, {"on", true}}));
  EXPECT_EQ(member("LOCK"), nullptr) << "no key";
  EXPECT_EQ(member("LOCK", "wrong"), nullptr);
  EXPECT_NE(member("LOCK", "k3y"), nullptr);

  std::vector<std::unique_ptr<Member>> full;
  for (int i = 0; i < 16; ++i) {
    full.push_back(member("FULL"));
    ASSERT_NE(full.back(), nullptr) << i;
  }
  EXPECT_EQ(member("FULL"), nullptr) << "the 17th socket";
  EXPECT_EQ(member("bad%20code"), nullptr);
}

TEST_F(Relay, RefusesBadFramesWithoutHarmingTheRoom) {
  auto a = member("BAD");
  auto b = member("BAD");
  ASSERT_TRUE(a && b);
  a->welcome();
  b->welcome();
  for (const std::string& bad :
       {std::string("not json"), std::string(R"({"x":1})"), std::string(R"({"t":"nuke"})"),
        std::string(R"({"t":"chat","pad":")") + std::string(32760, 'x') + "\"}"}) {
    a->send(bad);
  }
  a->send(R"({"t":"chat","text":"after"})");
  EXPECT_EQ(b->next()->value("text", ""), "after") << "nothing refused came through";

  // Invalid UTF-8 ends that socket only.
  auto c = member("BAD");
  ASSERT_TRUE(c);
  c->welcome();
  c->send(std::string("{\"t\":\"chat\",\"text\":\"\xff\xfe\"}"));
  a->send(R"({"t":"chat","text":"still"})");
  EXPECT_EQ(b->next()->value("text", ""), "still");
}

TEST_F(Relay, FloodersGoAndTheOthersPlayOn) {
  auto a = member("FLOOD");
  auto b = member("FLOOD");
  ASSERT_TRUE(a && b);
  a->welcome();
  b->welcome();
  // 121 frames at once: the burst of 120 comes through, and only the tokens the sending took
  // time to earn on top (60 a second).
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 121; ++i) a->send(R"({"t":"states","s":[],"i":)" + std::to_string(i) + "}");
  a->send(R"({"t":"states","s":[],"i":"last"})");
  int got = 0;
  bool last = false;
  while (auto f = b->next()) {
    if ((*f)["i"] == "last") {
      last = true;
      break;
    }
    ++got;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(got, 120);
  EXPECT_LE(got, 120 + static_cast<int>(seconds * 60) + 1) << seconds << " s";
  EXPECT_TRUE(last);
  // Far more than the bucket holds: the flooder is let go, the room goes on.
  for (int i = 0; i < 300; ++i) a->send(R"({"t":"states","s":[]})");
  // The relay closes the flooder's socket (its reads end) once its strikes are spent.
  while (a->next()) {
  }
  auto c = member("FLOOD");
  ASSERT_TRUE(c);
  c->welcome();
  c->send(R"({"t":"chat","text":"alive"})");
  std::optional<Json> f;
  do {
    f = b->next();
  } while (f && (*f)["t"] != "chat");
  ASSERT_TRUE(f);
  EXPECT_EQ((*f)["text"], "alive");
  c->send(R"({"t":"rosterReq"})");
  std::optional<Json> roster;
  do {
    roster = c->next();
  } while (roster && (*roster)["t"] != "roster");
  ASSERT_TRUE(roster);
  EXPECT_EQ((*roster)["members"].size(), 2u) << "the flooder left the room";
}

TEST_F(Relay, AnswersTheRoomQuestionsAcrossOrigins) {
  auto host = member("LIST");
  ASSERT_TRUE(host);
  host->welcome();
  host->send(R"({"t":"lobby","rules":"tdm","bots":3})");
  host->send(R"({"t":"rosterReq"})");
  host->next();  // the lobby frame has reached the relay once the roster answer is back
  const struct {
    const char* target;
    Json want;
  } cases[] = {
      {"/healthz", Json{{"ok", true}, {"relay", "cairnfall-selfhost"}}},
      {"/roominfo?room=LIST", Json{{"ok", true}, {"locked", false}, {"members", 1}, {"max", 16}}},
      {"/rooms", Json{{"ok", true},
                      {"rooms", Json::array({{{"code", "LIST"}, {"mode", "tdm"}, {"members", 1}, {"max", 16}, {"playing", false}}})}}},
  };
  for (const auto& c : cases) {
    const auto r = test::rawHttpRequest(port_, "GET", c.target);
    EXPECT_EQ(r.status, 200) << c.target;
    EXPECT_EQ(r.headers.at("access-control-allow-origin"), "*") << c.target;
    EXPECT_EQ(Json::parse(r.body, nullptr, false), c.want) << c.target;
  }
}

TEST(RelayOnly, ServesTheRelayAndNoPage) {
  test::ChildProcess server({CAIRNFALL_SERVER_BIN, "--port", "0", "--relay-only"});
  ASSERT_TRUE(server.started());
  const auto banner = server.readLine();
  ASSERT_TRUE(banner.has_value());
  std::smatch m;
  ASSERT_TRUE(std::regex_search(*banner, m, std::regex("http://127\\.0\\.0\\.1:(\\d+)/")));
  const auto port = static_cast<std::uint16_t>(std::stoi(m[1]));
  EXPECT_EQ(test::rawHttpRequest(port, "GET", "/").status, 404);
  EXPECT_EQ(test::rawHttpRequest(port, "GET", "/healthz").status, 200);
  Member a;
  ASSERT_TRUE(a.join(port, "/join?room=SOLO"));
  EXPECT_EQ(a.welcome()["host"], true);
}

}  // namespace
}  // namespace cf
