// Room clients over the real relay: native members dial cairnfall-server on loopback through
// BeastRoomNetwork, as the tool does.
#include <utility>  // before asio: Boost 1.74 under C++20 needs std::exchange declared first

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <thread>

#include <boost/asio/ip/tcp.hpp>

#include "app/cli/online_sim.hpp"
#include "game/match_net.hpp"
#include "game/match_setup.hpp"
#include "net/relay_client.hpp"
#include "world/map_record.hpp"
#include "platform/native/beast_room_network.hpp"
#include "platform/native/memory_storage.hpp"
#include "support/child_process.hpp"
#include "support/temp_dir.hpp"

namespace cf {
namespace {

// One device: its own network, storage and client.
struct Device {
  // The client's random source is a shared mt19937 seeded per device, so every device draws a
  // different but repeatable stream of doubles in [0, 1). The shared_ptr keeps the engine alive
  // and lets the lambda be copied while all copies advance the same engine. The relay is dialled
  // here, before the test calls host or join.
  explicit Device(const std::string& relay, unsigned seed, RelayClientHooks hooks = {})
      : prefs(storage), client([e = std::make_shared<std::mt19937>(seed)] { return std::uniform_real_distribution<double>(0, 1)(*e); },
                               std::move(hooks)) {
    client.connect(net, prefs, {relay, std::nullopt, false});
  }
  // The declaration order matters: members are built in this order, so storage exists before prefs
  // is made from it, and net and prefs exist before the constructor body passes them to connect.
  BeastRoomNetwork net;
  MemoryStorage storage;
  RelayPrefs prefs;
  RelayClient client;
};

class RoomClients : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tmp_.path() / "site";
    std::filesystem::create_directories(root_);
    std::ofstream(root_ / "index.html") << "<!doctype html>";
    // Port "0" lets the server pick a free port; startServer reads the real one from the banner.
    startServer("0");
  }

  // The port stays a string so that a restart can pass back the port_ read from the first banner.
  // Assigning to server_ replaces any earlier child object.
  void startServer(const std::string& port) {
    server_ = std::make_unique<test::ChildProcess>(
        std::vector<std::string>{CAIRNFALL_SERVER_BIN, "--port", port, "--root", root_.string()});
    ASSERT_TRUE(server_->started());
    const auto banner = server_->readLine();
    ASSERT_TRUE(banner.has_value());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(*banner, m, std::regex("http://127\\.0\\.0\\.1:(\\d+)/")));
    port_ = m[1];
    // Every Device dials this URL, so it must still be valid after a restart on the same port.
    relay_ = "http://127.0.0.1:" + port_;
  }

  // Ticks every device every 10 ms until `done` or `ms` pass.
  template <class Done>
  bool tickUntil(std::vector<Device*> devices, Done done, double ms) {
    // The deadline is fixed once, so slow passes eat into the same budget rather than extending
    // it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (std::chrono::steady_clock::now() < end) {
      for (Device* d : devices) {
        // Devices are served in turn within one thread, so no device waits for another's blocking
        // read.
        d->net.pumpFor(2);
        d->client.tick();
      }
      // done is checked only after every device has had its pass. The function returns true on the
      // first success and false only once the deadline passes.
      if (done()) return true;
    }
    return false;
  }

  test::TempDir tmp_;
  std::filesystem::path root_;
  std::unique_ptr<test::ChildProcess> server_;
  std::string port_;
  std::string relay_;
};

// Gives the roster's names in roster order, so whole rosters can be compared as vectors.
std::vector<std::string> names(const std::vector<RoomMember>& members) {
  std::vector<std::string> out;
  for (const RoomMember& m : members) out.push_back(m.name);
  return out;
}

TEST_F(RoomClients, HostAndGuestShareARosterAndChatThroughTheRelay) {
  std::vector<std::string> heard;
  Device host(relay_, 1, {.onChat = [&](int, const std::string& who, const std::string& text) { heard.push_back(who + ": " + text); }});
  Device guest(relay_, 2);
  host.client.setName("Hosty");
  guest.client.setName("Ace");
  const std::string code = host.client.host(std::nullopt, host.net.now());
  // The guest joins only once the host reports online, so the code it joins already names a live
  // room.
  ASSERT_TRUE(tickUntil({&host}, [&] { return host.client.status() == RelayState::online; }, 5000));
  guest.client.join(code, guest.net.now());
  ASSERT_TRUE(tickUntil({&host, &guest}, [&] { return guest.client.members().size() == 2; }, 8000));
  EXPECT_EQ(guest.client.localId(), 2) << "the relay's welcome replaced the provisional id";
  EXPECT_EQ(names(guest.client.members()), (std::vector<std::string>{"Hosty", "Ace"}));
  guest.client.sendChat("hello <b>room</b>");
  ASSERT_TRUE(tickUntil({&host, &guest}, [&] { return !heard.empty(); }, 5000));
  // The chat text reaches the hook exactly as sent, markup included.
  EXPECT_EQ(heard[0], "Ace: hello <b>room</b>");
}

TEST_F(RoomClients, ALockedRoomRefusesAStrangerAndTakesTheInviteKey) {
  Device host(relay_, 3);
  const std::string code = host.client.host(std::nullopt, host.net.now());
  ASSERT_TRUE(tickUntil({&host}, [&] { return host.client.status() == RelayState::online; }, 5000));
  const auto key = host.client.setRoomLock(true);
  ASSERT_TRUE(key);
  // A stranger is created only after the relay has confirmed the lock, so its join meets a locked
  // room.
  ASSERT_TRUE(tickUntil({&host}, [&] { return host.client.lockedByRelay(); }, 5000));

  Device stranger(relay_, 4);
  stranger.client.join(code, stranger.net.now());
  std::optional<std::string> refusal;
  // The refusal is taken inside the predicate and kept in refusal, so it can be checked after the
  // wait ends.
  ASSERT_TRUE(tickUntil({&host, &stranger}, [&] { return (refusal = stranger.client.takeLockRefusal()).has_value(); }, 8000));
  EXPECT_EQ(*refusal, "This room is locked. Ask the host for the invite link: it carries the key the relay wants.");
  EXPECT_NE(stranger.client.status(), RelayState::online);

  // The invite link carries the key; a guest that read it gets in.
  const std::string link = host.client.inviteLink(relay_);
  EXPECT_NE(link.find("rk=" + *key), std::string::npos);
  Device invited(relay_, 5);
  // The key is accepted before join. After the join, the test checks that prefs stored the key
  // under this room code.
  invited.client.acceptInviteKey(*key);
  invited.client.join(code, invited.net.now());
  ASSERT_TRUE(tickUntil({&host, &invited}, [&] { return invited.client.members().size() == 2; }, 8000));
  EXPECT_EQ(invited.prefs.roomKey(code), key);
}

TEST_F(RoomClients, ADroppedRelayIsDialledAgainWhenItReturns) {
  Device host(relay_, 6);
  host.client.host(std::nullopt, host.net.now());
  ASSERT_TRUE(tickUntil({&host}, [&] { return host.client.status() == RelayState::online; }, 5000));
  // SIGKILL gives the server no chance to close sockets. waitExit makes sure the old process is
  // gone before a new one binds the same port.
  server_->signal(SIGKILL);
  server_->waitExit(std::chrono::seconds(5));
  ASSERT_TRUE(tickUntil({&host}, [&] { return host.client.status() == RelayState::failed; }, 5000));
  startServer(port_);
  // The bound is longer than the others because the client must notice the failure and dial again
  // on its own.
  ASSERT_TRUE(tickUntil({&host}, [&] { return host.client.status() == RelayState::online; }, 15000));
  EXPECT_EQ(host.client.localId(), 1);
}

TEST_F(RoomClients, TheToolProbesARelay) {
  const struct {
    std::string url;
    std::string kind;
  } cases[] = {{relay_, "online"}, {relay_ + "/join", "online"}, {"http://127.0.0.1:1", "unreachable"}};
  for (const auto& c : cases) {
    // The URL is single-quoted for the shell that popen starts.
    const std::string command = std::string(CAIRNFALL_TOOL_BIN) + " relay-probe '" + c.url + "'";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    // The tool exits 0 even for an unreachable relay; its finding is in the JSON it prints.
    EXPECT_EQ(pclose(p), 0);
    const auto j = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << out;
    EXPECT_EQ(j["kind"], c.kind) << c.url;
    EXPECT_EQ(j["selfHosted"], c.kind == "online") << c.url;
    EXPECT_TRUE(j["ms"].is_number());
  }
}

// Runs a shell command and gives its standard output and exit status.
std::pair<std::string, int> shell(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return {"", -1};
  std::string out;
  std::array<char, 256> buf{};
  while (fgets(buf.data(), buf.size(), p)) out += buf.data();
  // pclose gives the wait status, which is 0 only when the command exited with status 0.
  return {out, pclose(p)};
}

// Binding port 0 makes the system choose a free port. The acceptor closes on return, which frees
// that port for the server started next.
std::uint16_t freePort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return a.local_endpoint().port();
}

// A TLS web server with a certificate for "localhost" that the system does not know: the probe
// reaches it only when told to trust that certificate.
TEST(RelayProbeTls, TheCertificateIsCheckedAndATrustedRelayAnswers) {
  test::TempDir dir;
  const std::string d = dir.path().string();
  // The certificate is self-signed for localhost (common name and subject alternative name), so no
  // system trust store knows it.
  const auto [gen, genStatus] =
      shell("cd '" + d + "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 "
            "-subj /CN=localhost -addext subjectAltName=DNS:localhost 2>&1");
  ASSERT_EQ(genStatus, 0) << gen;
  // With -WWW, s_server serves files from its working directory, so this file answers GET
  // /healthz.
  std::ofstream(dir.path() / "healthz") << R"({"ok":true,"relay":"tls-selfhost"})";
  const std::uint16_t port = freePort();
  // exec makes the shell's process the s_server itself, so the child handle controls the server.
  test::ChildProcess server({"/bin/sh", "-c",
                             "cd '" + d + "' && exec openssl s_server -quiet -WWW -accept " + std::to_string(port) +
                                 " -cert cert.pem -key key.pem 2>&1"});
  ASSERT_TRUE(server.started());
  // s_server says nothing with -quiet: wait until its port takes connections.
  for (int i = 0; i < 100; ++i) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket s(io);
    boost::system::error_code ec;
    s.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
    if (!ec) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string url = "https://localhost:" + std::to_string(port);
  const struct {
    std::string env;
    std::string kind;
  } cases[] = {{"SSL_CERT_FILE='" + d + "/cert.pem' ", "online"}, {"SSL_CERT_FILE=/dev/null ", "unreachable"}};
  for (const auto& c : cases) {
    const auto [out, status] = shell(c.env + CAIRNFALL_TOOL_BIN + " relay-probe " + url);
    EXPECT_EQ(status, 0);
    const auto j = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << out;
    EXPECT_EQ(j["kind"], c.kind) << c.env;
    EXPECT_EQ(j["selfHosted"], c.kind == "online") << c.env;
  }
}

// A room's match over the real relay: the host with bots and two guests, every local body driven
// by a bot brain, each match stepped at 60 Hz of wall-clock time. The host builds; everyone digs
// and fights; every world ends the same.
TEST_F(RoomClients, PeersOverRealSocketsPlayOneMatchAndAgreeOnTheWorld) {
  struct Peer {
    std::unique_ptr<Device> device;
    std::optional<nlohmann::json> start;
    std::unique_ptr<Match> match;
    std::unique_ptr<MatchNet> net;
    std::unique_ptr<BorrowedInput> input;
  };
  std::vector<std::unique_ptr<Peer>> peers;
  for (unsigned i = 0; i < 3; ++i) {
    auto p = std::make_unique<Peer>();
    // The raw pointer is taken before the unique_ptr moves into the vector. The Peer stays at the
    // same heap address, so the onStart hook can still write to it.
    Peer* raw = p.get();
    p->device = std::make_unique<Device>(relay_, 40 + i, RelayClientHooks{.onStart = [raw](const nlohmann::json& f) { raw->start = f; }});
    p->device->client.setName(i == 0 ? "Host" : "Guest" + std::to_string(i));
    peers.push_back(std::move(p));
  }
  // The match's bodies are given bot brains first, then MatchNet ties this match to the device's
  // relay client.
  const auto drive = [](Peer& p) {
    driveByBrains(*p.match, p.input);
    p.net = std::make_unique<MatchNet>(*p.match, p.device->client);
  };
  std::vector<Device*> devices;
  for (auto& p : peers) devices.push_back(p->device.get());

  const std::string code = peers[0]->device->client.host(std::nullopt, peers[0]->device->net.now());
  ASSERT_TRUE(tickUntil({devices[0]}, [&] { return devices[0]->client.status() == RelayState::online; }, 5000));
  for (int i = 1; i < 3; ++i) devices[i]->client.join(code, devices[i]->net.now());
  ASSERT_TRUE(tickUntil(devices, [&] { return devices[0]->client.members().size() == 3; }, 8000));
  // Every joiner's hellos in before the start: one that came after would make it a spectator.
  tickUntil(devices, [] { return false; }, 1000);

  MatchOptions opts;
  opts.mode = "host";
  opts.seed = "sockets";
  opts.theme = "grass";
  opts.rules = "tdm";
  opts.botCount = 3;
  opts.localName = "Host";
  peers[0]->match = makeMatch(opts);
  drive(*peers[0]);
  devices[0]->client.broadcastStart(opts.seed, opts.botDifficulty, opts.botCount, 0, opts.rules, opts.theme);
  ASSERT_TRUE(tickUntil(devices, [&] { return peers[1]->start && peers[2]->start; }, 5000));
  for (int i = 1; i < 3; ++i) {
    // Guest i's name comes from roster entry i, which relies on the roster listing the host first
    // and then the guests in join order.
    peers[i]->match = makeMatch(clientOptionsFrom(*peers[i]->start, devices[i]->client.members()[i].name));
    drive(*peers[i]);
  }
  // The host builds a wall of 300 cells the others must see.
  World& w = peers[0]->match->world();
  int built = 0;
  // Three rows per column (sy-4 to sy-2) at z = 5, so 300 cells need 100 columns. If sx is under
  // 100 the count stops short and the assert fails. built adds what each commitEdit returns.
  for (int x = 0; x < w.sx() && built < 300; ++x) {
    for (int y = w.sy() - 4; y < w.sy() - 1 && built < 300; ++y) built += peers[0]->match->edits().commitEdit(x, y, 5, PLANK);
  }
  ASSERT_EQ(built, 300);

  // Twelve seconds of play, each match stepped as wall-clock time allows.
  const auto begin = std::chrono::steady_clock::now();
  std::uint64_t stepsDone = 0;
  const auto play = [&] {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    // Steps catch up to floor(ms × 60 / 1000). At 1000 ms that is 60 steps, each taken by all
    // three matches, so the matches stay in step.
    for (; stepsDone < static_cast<std::uint64_t>(ms * 60 / 1000); ++stepsDone) {
      for (auto& p : peers) p->match->fixedUpdate(1.0 / 60);
    }
  };
  // The predicate is always false, so this plays for the full twelve seconds while pumping the
  // network.
  tickUntil(devices, [&] { play(); return false; }, 12000);
  // Then quiet: the last frames arrive.
  for (auto& p : peers) p->match->setInput(nullptr);
  const auto digest = [](const Peer& p) { return cellDigest(p.match->world().blocks()); };
  // Digests are compared after every pass, so agreement ends the wait early. Disagreement waits
  // the full five seconds.
  const bool agree = tickUntil(devices, [&] {
    return digest(*peers[0]) == digest(*peers[1]) && digest(*peers[0]) == digest(*peers[2]);
  }, 5000);
  EXPECT_TRUE(agree) << "every peer's cells the same";
  EXPECT_GE(peers[1]->net->tally().editsApplied, 300u);
  EXPECT_GT(peers[1]->net->tally().statesSent, 20u);
  // 101 is the id the test expects the host's first bot to have on every peer.
  EXPECT_NE(peers[1]->match->playerById(101), nullptr);
  EXPECT_TRUE(peers[1]->match->playerById(101)->netRemote) << "the guests show the host's bots";
  EXPECT_NE(peers[0]->match->playerById(devices[2]->client.localId()), nullptr) << "the host shows the guests";
}

}  // namespace
}  // namespace cf
