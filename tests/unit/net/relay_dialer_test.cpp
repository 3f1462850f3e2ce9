/*
 * Tests for RelayDialer, RelayProbe and the relay answer readers, driven through a FakeRoomNetwork
 * whose clock the tests move by hand, whose dials list records every socket the dialer opens and
 * whose answers maps give canned HTTP replies by full URL. The dialer acts only inside tick():
 * events raised on a recorded socket, probe replies and retry pauses are all noticed at the next
 * tick. A test configures relays with setRelays, begins with start(room, key), advances the clock
 * through run and ends with stop. The last tests call readRoomList and readRoomInfo directly on
 * HttpAnswer values.
 */
#include "net/relay_dialer.hpp"

#include <gtest/gtest.h>

#include "../../support/fake_room_network.hpp"

namespace cf {
namespace {

using testing::FakeRoomNetwork;

// An http relay with a port and an https relay with a path, so the tests can check both the ws/wss
// scheme swap and that the path is kept.
constexpr const char* kA = "http://relay-a.test:8080";
constexpr const char* kB = "https://relay-b.test/cf";

// Ticks every 100 ms for `ms`.
void run(FakeRoomNetwork& net, RelayDialer& d, double ms) {
  // Counts in 100 ms steps until `ms` is reached, so 5900 gives 59 ticks and a value that is not a
  // multiple of 100 rounds up to the next step.
  for (double t = 0; t < ms; t += 100) {
    // The clock moves before each tick so every tick sees a later time.
    net.clock += 100;
    d.tick();
  }
}

TEST(RelayDialer, DialsTheFirstRelayWithTheRoomAndKeyAndGoesOnline) {
  FakeRoomNetwork net;
  RelayDialer d(net);
  std::vector<std::string> states;
  // Records each status change as its display word, giving the order of states across the whole
  // run.
  d.onStatus = [&](RelayState s, const std::string&) { states.emplace_back(relayStatusWord(s)); };
  d.setRelays({kA, kB});
  d.start("ABC", "KEY1234");
  ASSERT_EQ(net.dials.size(), 1u);
  // http becomes ws, the relay's own path is followed by /join, and the key rides as rk.
  EXPECT_EQ(net.last()->url, "ws://relay-a.test:8080/join?room=ABC&rk=KEY1234");
  EXPECT_EQ(d.state(), RelayState::connecting);
  net.last()->raise(SocketEventKind::opened);
  net.last()->raise(SocketEventKind::message, R"({"t":"welcome","id":2})");
  // The open and the welcome raised above appear only now, as this tick's arrivals.
  const auto arrivals = d.tick();
  EXPECT_TRUE(arrivals.opened);
  EXPECT_EQ(arrivals.frames, std::vector<std::string>{R"({"t":"welcome","id":2})"});
  EXPECT_EQ(d.liveRelay(), kA);
  d.send("x");
  EXPECT_EQ(net.last()->sent, std::vector<std::string>{"x"});
  d.stop();
  EXPECT_TRUE(net.last()->closedByClient);
  // One word per change: connecting on start, "IN USE" once open, "IDLE" after stop.
  EXPECT_EQ(states, (std::vector<std::string>{"CONNECTING…", "IN USE", "IDLE"}));
}

TEST(RelayDialer, WssForHttpsRelaysAndNothingSentBeforeTheSocketOpens) {
  FakeRoomNetwork net;
  RelayDialer d(net);
  d.setRelays({kB});
  // With no key the URL has no rk parameter.
  d.start("ROOM7", std::nullopt);
  EXPECT_EQ(net.last()->url, "wss://relay-b.test/cf/join?room=ROOM7");
  // A send before the socket opens is dropped rather than queued: nothing is sent even after the
  // open is seen.
  d.send("early");
  net.last()->raise(SocketEventKind::opened);
  d.tick();
  EXPECT_TRUE(net.last()->sent.empty());
}

// Timeline: the dial is abandoned between 5900 and 6100 ms, the first retry comes about 3000 ms
// later, the second 4500 ms after that first retry errs, and a third failure ends retrying.
TEST(RelayDialer, ADialStillConnectingAfterSixSecondsFailsThenTwoRetriesAndItStays) {
  FakeRoomNetwork net;
  // Both the health probe and the room lock check get answers here, so neither waits out a timeout
  // and only the retry pause sets the timing.
  net.answers[std::string(kA) + "/healthz"] = {200, R"({"ok":true,"relay":"x"})", false, 5};
  net.answers[std::string(kA) + "/roominfo?room=ABC"] = {200, R"({"ok":true,"locked":false,"members":1,"max":16})", false, 5};
  RelayDialer d(net);
  d.setRelays({kA});
  d.start("ABC", std::nullopt);
  run(net, d, 5900);
  EXPECT_EQ(d.state(), RelayState::connecting);
  run(net, d, 200);
  EXPECT_EQ(d.state(), RelayState::failed);
  // On the timeout the dialer closes the stalled socket itself.
  EXPECT_TRUE(net.dials[0]->closedByClient);
  // Probe and lock check, then the first retry 1500 + 1 × 1500 ms later.
  run(net, d, 2900);
  EXPECT_EQ(net.dials.size(), 1u);
  run(net, d, 300);
  ASSERT_EQ(net.dials.size(), 2u);
  EXPECT_EQ(d.retries(), 1);
  net.last()->raise(SocketEventKind::error);
  // 4800 ms covers the 4500 ms pause for the second retry.
  run(net, d, 4800);
  ASSERT_EQ(net.dials.size(), 3u) << "the second retry waits 1500 + 2 × 1500 ms";
  net.last()->raise(SocketEventKind::closed);
  run(net, d, 20000);
  EXPECT_EQ(net.dials.size(), 3u) << "after two failed retries the client stays off the relay";
  EXPECT_EQ(d.state(), RelayState::failed);
  EXPECT_EQ(relayStatusWord(d.state()), "NOT CONNECTED");
}

// Four drops in a row each get the first-retry pause, which only holds if every successful open
// sets the retry count back to 0.
TEST(RelayDialer, ADropIsRetriedAndTheOpenResetsTheCount) {
  FakeRoomNetwork net;
  RelayDialer d(net);
  d.setRelays({kA});
  d.start("ABC", std::nullopt);
  for (int drop = 0; drop < 4; ++drop) {
    net.last()->raise(SocketEventKind::opened);
    d.tick();
    ASSERT_EQ(d.state(), RelayState::online);
    EXPECT_EQ(d.retries(), 0);
    net.last()->raise(SocketEventKind::error);  // error then close, as browsers report a lost socket
    net.last()->raise(SocketEventKind::closed);
    const std::size_t before = net.dials.size();
    // With no answers configured, the probe (tried twice) and the lock check each take 5000 ms to
    // give up, then the 3000 ms pause of a first retry: 18200 ms, or 182 ticks.
    run(net, d, 5000 + 5000 + 5000 + 3000 + 200);  // unanswered probe (twice) and lock check, then the pause
    EXPECT_EQ(net.dials.size(), before + 1) << "drop " << drop;
  }
}

// Four ways a relay reports it is over quota: status 429, status 503 with a plan-limit text, or
// status 200 whose body has a known rate-limit text.
TEST(RelayDialer, ARelayOutOfQuotaIsSpentAndTheNextIsDialledWithANotice) {
  const struct {
    int status;
    const char* text;
  } cases[] = {{429, ""}, {200, "Error 1027: worker exceeded"}, {503, "account has reached their plan limits"},
               {200, "You are TEMPORARILY RATE LIMITED"}};
  for (const auto& c : cases) {
    FakeRoomNetwork net;
    net.answers[std::string(kA) + "/healthz"] = {c.status, c.text, false, 40};
    RelayDialer d(net);
    d.setRelays({kA, kB});
    d.start("ABC", std::nullopt);
    net.last()->raise(SocketEventKind::error);
    // The socket error is seen on this tick; the health answer is read within the following 100
    // ms.
    d.tick();
    run(net, d, 100);
    ASSERT_EQ(net.dials.size(), 2u) << c.text;
    EXPECT_EQ(net.last()->url, "wss://relay-b.test/cf/join?room=ABC");
    // The spent relay is remembered, so later dials skip it.
    EXPECT_TRUE(d.spentRelays().contains(kA));
    // Relay names in the notice lose their scheme; takeNotice hands the text out and clears it.
    EXPECT_EQ(d.takeNotice(), "relay relay-a.test:8080 is out of quota — trying relay-b.test/cf");
    EXPECT_EQ(d.takeNotice(), std::nullopt) << "a notice is given once";
  }
}

// When the lock check reports locked, the failed dial is explained, and the wording depends on
// whether a key was sent.
TEST(RelayDialer, ALockedRoomExplainsWhyTheDialFailed) {
  const struct {
    std::optional<std::string> key;
    const char* text;
  } cases[] = {
      {std::nullopt, "This room is locked. Ask the host for the invite link: it carries the key the relay wants."},
      {"OLDKEY12", "This room is locked and your saved key was refused — the host may have re-locked it. Ask for a "
                   "fresh invite link."},
  };
  for (const auto& c : cases) {
    FakeRoomNetwork net;
    net.answers[std::string(kA) + "/healthz"] = {200, R"({"ok":true})", false, 5};
    net.answers[std::string(kA) + "/roominfo?room=ABC"] = {200, R"({"ok":true,"locked":true,"members":3,"max":16})",
                                                           false, 5};
    RelayDialer d(net);
    d.setRelays({kA});
    d.start("ABC", c.key);
    net.last()->raise(SocketEventKind::error);
    run(net, d, 300);
    EXPECT_EQ(d.relayLockState(), true);
    EXPECT_EQ(d.takeLockRefusal(), c.text);
  }
}

// stop() raises dialSeq, so the probe started for the earlier dial is ignored when it ends, and no
// new dial follows.
TEST(RelayDialer, AStoppedDialerIgnoresLateAnswersAndNeverDialsAgain) {
  FakeRoomNetwork net;
  RelayDialer d(net);
  d.setRelays({kA});
  d.start("ABC", std::nullopt);
  const int firstSeq = d.dialSeq();
  net.last()->raise(SocketEventKind::error);
  d.tick();  // probing now
  d.stop();
  run(net, d, 30000);
  EXPECT_EQ(net.dials.size(), 1u);
  EXPECT_EQ(d.state(), RelayState::off);
  EXPECT_GT(d.dialSeq(), firstSeq);
}

// A URL in refuseDial makes opening the socket fail: start leaves the state failed at once and
// nothing is recorded.
TEST(RelayDialer, ASocketThatCannotBeMadeFailsAtOnce) {
  FakeRoomNetwork net;
  net.refuseDial.insert("ws://relay-a.test:8080/join?room=ABC");
  RelayDialer d(net);
  d.setRelays({kA});
  d.start("ABC", std::nullopt);
  EXPECT_EQ(d.state(), RelayState::failed);
  EXPECT_TRUE(net.dials.empty());
}

// The probe first makes a normal request; only when nothing readable comes back does it try a
// second, opaque request. A JSON health body means online, HTML means notRelay, an opaque reply
// means opaque, and no reply at all means unreachable.
TEST(RelayProbe, ClassifiesWithASecondTryWithoutCrossOriginRights) {
  const std::string url = std::string(kA) + "/healthz";
  const struct {
    std::optional<HttpAnswer> cors, noCors;
    ProbeKind kind;
    bool selfHosted;
  } cases[] = {
      {HttpAnswer{200, R"({"ok":true,"relay":"cairnfall-selfhost"})", false, 12}, std::nullopt, ProbeKind::online, true},
      {HttpAnswer{200, "<!doctype html><title>relay</title>", false, 12}, std::nullopt, ProbeKind::notRelay, false},
      {std::nullopt, HttpAnswer{0, "", true, 30}, ProbeKind::opaque, false},
      {std::nullopt, std::nullopt, ProbeKind::unreachable, false},
  };
  for (const auto& c : cases) {
    FakeRoomNetwork net;
    if (c.cors) net.answers[url] = *c.cors;
    if (c.noCors) net.opaqueAnswers[url] = *c.noCors;
    RelayProbe probe(net, kA);
    std::optional<ProbeResult> r;
    // Polls for at most 200 steps of 100 ms, 20 s in all.
    for (int i = 0; i < 200 && !r; ++i) {
      net.clock += 100;
      r = probe.poll();
    }
    ASSERT_TRUE(r);
    EXPECT_EQ(r->kind, c.kind);
    EXPECT_EQ(r->selfHosted, c.selfHosted);
    EXPECT_EQ(net.requests.size(), c.cors ? 1u : 2u) << "a second try only when nothing readable came back";
  }
}

// readRoomList keeps only the entries that pass its code checks: here ABCD and WXYZ9 survive,
// while LOBBY, lowercase abc, TOOLONGCODE and the bare number 7 are dropped. An empty list,
// ok:false, a 404 and no answer each give their own message.
TEST(RelayRequests, RoomListAndRoomInfoAnswers) {
  const struct {
    HttpAnswer answer;
    std::vector<std::string> codes;
    const char* message;
  } cases[] = {
      {{200, R"({"ok":true,"rooms":[{"code":"ABCD","members":3},{"code":"LOBBY"},{"code":"abc"},{"code":"TOOLONGCODE"},)"
             R"({"code":"WXYZ9","mode":"tdm","max":4,"playing":true},7]})"},
       {"ABCD", "WXYZ9"},
       ""},
      {{200, R"({"ok":true,"rooms":[]})"}, {}, "no public rooms right now"},
      {{200, R"({"ok":false,"detail":"listing is off here"})"}, {}, "listing is off here"},
      {{404, "not found"}, {}, "this relay has no room browser"},
      {{0, ""}, {}, "relay unreachable — a room code still works"},
  };
  for (const auto& c : cases) {
    const RoomList list = readRoomList(c.answer);
    std::vector<std::string> codes;
    for (const ListedRoom& r : list.rooms) codes.push_back(r.code);
    EXPECT_EQ(codes, c.codes) << c.answer.text;
    EXPECT_EQ(list.message, c.message) << c.answer.text;
  }
  const RoomList l = readRoomList({200, R"({"ok":true,"rooms":[{"code":"ABCD"}]})"});
  ASSERT_EQ(l.rooms.size(), 1u);
  // A room with only a code gets the defaults: mode lobby, max 8, not playing.
  EXPECT_EQ(l.rooms[0].mode, "lobby");
  EXPECT_EQ(l.rooms[0].max, 8);
  EXPECT_FALSE(l.rooms[0].playing);

  EXPECT_TRUE(readRoomInfo({200, R"({"ok":true,"locked":true,"members":2,"max":16})"}).locked);
  // ok needs both status 200 and ok:true in the body.
  EXPECT_FALSE(readRoomInfo({200, R"({"ok":false,"locked":true})"}).ok);
  EXPECT_FALSE(readRoomInfo({500, R"({"ok":true,"locked":true})"}).ok);
}

}  // namespace
}  // namespace cf
