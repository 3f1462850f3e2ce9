/*
 * Checks the peer mesh that opens direct data channels between room members: who dials whom, which
 * signals count, when an attempt fails, is retried or given up, and when the mesh stays off. A
 * Room harness gives each member a PeerMesh on a fake peer network, carries every posted signal to
 * every member in batches, and moves one shared clock only inside at and runTo. Each case is then
 * a fixed script of roster changes and clock steps followed by checks on peer state, session
 * counts, frames and ready reports.
 */
#include "net/peer_mesh.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <utility>

#include "../../support/fake_peer_network.hpp"
#include "config/peer_mesh.hpp"

namespace cf {

// Found by gtest in the type's namespace, so a failing PeerState comparison prints its three
// fields instead of raw bytes.
void PrintTo(const PeerState& s, std::ostream* os) {
  *os << "{open " << s.open << ", attempts " << s.attempts << ", session " << s.hasSession << "}";
}

namespace {

using nlohmann::json;
using testing::FakePeerNetwork;

// What a member holds for a peer whose channel opened: the first dial's attempt count of 1 is back
// to 0 once the channel is open.
constexpr PeerState kOpen{.open = true, .attempts = 0, .hasSession = true};

// Members of one room, each with a mesh, passing every signal to every member as the room's
// carriers do (each mesh picks out its own). Like the room client, a member re-syncs its mesh
// with the roster whenever a channel opens or closes. Time moves only when a test says so.
class Room {
 public:
  // One member's record: the frame hook fills frames and senders in step, and the ready hook
  // appends each (peer, open) report.
  struct Member {
    std::unique_ptr<PeerMesh> mesh;
    std::vector<std::string> frames;
    std::vector<int> senders;  // the peer each frame came from
    std::vector<std::pair<int, bool>> readyCalls;
  };

  FakePeerNetwork net;
  double now = 0;
  std::vector<int> roster;
  std::map<int, Member> members;
  std::vector<json> posted;               // every signal, in order
  bool twice = false;                     // every signal arrives by two carriers
  std::function<bool(const json&)> lose;  // signals lost on the way

  // Builds a member's mesh with hooks that feed the harness: signals go to both the log and the
  // pending wire, frames and ready reports to the member's record. The ready hook also re-syncs
  // the mesh with the current roster, as the room client does, so a channel change can start or
  // drop sessions in the middle of a tick.
  PeerMesh& join(int id, bool enabled = true, std::vector<IceServer> iceServers = {}) {
    PeerMeshHooks hooks{
        .signal =
            [this](const json& message) {
              posted.push_back(message);
              wire_.push_back(message);
            },
        .frame = [this, id](int from, const std::string& text) {
          members[id].frames.push_back(text);
          members[id].senders.push_back(from);
        },
        .ready =
            [this, id](int peer, bool open) {
              members[id].readyCalls.emplace_back(peer, open);
              members[id].mesh->sync(roster, id);
            },
    };
    // std::map keeps references stable, so the hooks can look this member up by id later while
    // other members join.
    Member& m = members[id];
    // The clock lambda reads now, which changes only inside at, so a mesh never sees time pass
    // between two harness calls.
    m.mesh = std::make_unique<PeerMesh>(net.factory(id), PeerMeshOptions{.enabled = enabled, .iceServers = std::move(iceServers)},
                                        std::move(hooks), [this] { return now; });
    return *m.mesh;
  }

  PeerMesh& mesh(int id) { return *members.at(id).mesh; }

  // Every member syncs with the same list, and a dialling member creates its sessions during this
  // call, before any tick.
  void setRoster(std::vector<int> ids) {
    roster = std::move(ids);
    for (auto& [id, m] : members) m.mesh->sync(roster, id);
  }

  // Ticks every mesh at time t and passes signals along until two ticks in a row say nothing (a
  // session a timer made reports its offer on the tick after).
  void at(double t) {
    // Each round ticks every mesh, then delivers what was posted; two quiet rounds in a row end
    // the step, and 16 rounds without that are reported as a failure.
    now = t;
    int quiet = 0;
    for (int round = 0; round < 16; ++round) {
      for (auto& [id, m] : members) m.mesh->tick(now);
      if (wire_.empty() && ++quiet == 2) return;
      if (!wire_.empty()) quiet = 0;
      deliver();
    }
    ADD_FAILURE() << "signals still flowing at " << t;
  }

  // Every 100 ms up to t.
  void runTo(double t) {
    while (now + 100 <= t) at(now + 100);
    // The last step lands exactly on t; for example now 0 and t 250 gives steps at 100, 200 and
    // 250.
    if (now < t) at(t);
  }

  // "kind from>to" of every signal posted.
  std::vector<std::string> signalLog() const {
    std::vector<std::string> log;
    for (const auto& m : posted) {
      log.push_back(m["kind"].get<std::string>() + " " + std::to_string(m["from"].get<int>()) + ">" +
                    std::to_string(m["to"].get<int>()));
    }
    return log;
  }

 private:
  void deliver() {
    // Taking the whole queue first means signals posted while this batch is handled wait for the
    // next round.
    const auto batch = std::exchange(wire_, {});
    for (const auto& message : batch) {
      if (lose && lose(message)) continue;
      for (int copy = 0; copy < (twice ? 2 : 1); ++copy) {
        // Each signal goes to every member, the sender included, so each mesh has to pick out the
        // ones addressed to it.
        for (auto& [id, m] : members) m.mesh->handleSignal(message);
      }
    }
  }

  std::deque<json> wire_;
};

TEST(PeerMesh, TheLowerIdDialsTheHigherWaitsAndARosterWithoutTheHigherClosesBothSides) {
  Room room;
  room.join(2);
  room.join(5);
  room.setRoster({2, 5});
  // The session exists as soon as the roster names both: only the lower id, 2, dials, and 5 keeps
  // no record of 2 until an offer arrives.
  EXPECT_EQ(room.net.factory(2).created, 1);
  EXPECT_EQ(room.net.factory(5).created, 0);
  EXPECT_EQ(room.mesh(2).stateOf(5), (PeerState{.open = false, .attempts = 1, .hasSession = true}));
  EXPECT_EQ(room.mesh(5).stateOf(2), std::nullopt);

  // One step at time 0 carries the whole handshake: offer and candidate from the dialler, then
  // answer and candidate back.
  room.at(0);
  EXPECT_EQ(room.signalLog(), (std::vector<std::string>{"offer 2>5", "ice 2>5", "answer 5>2", "ice 5>2"}));
  const json& offer = room.posted.at(0);
  EXPECT_EQ(offer["t"], "rtc");
  EXPECT_EQ(offer["data"]["type"], "offer");
  EXPECT_EQ(offer["data"]["sdp"], "fake-offer 1");
  const auto dialled = room.net.sessionsOf(2).at(0);
  // The dialler creates the data channel: labelled cf-state, unordered and never retransmitted.
  EXPECT_EQ(dialled->channelLabel, "cf-state");
  EXPECT_FALSE(dialled->channelOrdered);
  EXPECT_EQ(dialled->channelMaxRetransmits, 0);
  EXPECT_EQ(room.net.sessionsOf(5).at(0)->channelLabel, std::nullopt) << "the waiting side takes the dialler's channel";
  for (const auto& [me, other] : {std::pair{2, 5}, std::pair{5, 2}}) {
    SCOPED_TRACE(me);
    EXPECT_EQ(room.mesh(me).stateOf(other), kOpen);
    EXPECT_TRUE(room.mesh(me).ready());
    EXPECT_EQ(room.mesh(me).openCount(), 1);
    EXPECT_EQ(room.members[me].readyCalls, (std::vector<std::pair<int, bool>>{{other, true}}));
    const auto session = room.net.between(me, other);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->candidates.size(), 1u) << "the other side's candidate was added";
  }

  // send returns how many open channels took the frame; delivery shows up only after the next
  // step.
  EXPECT_EQ(room.mesh(2).send("s2"), 1);
  EXPECT_EQ(room.mesh(5).send("s5"), 1);
  room.at(16);
  EXPECT_EQ(room.members[5].frames, std::vector<std::string>{"s2"});
  EXPECT_EQ(room.members[2].frames, std::vector<std::string>{"s5"});
  EXPECT_EQ(room.members[5].senders, std::vector<int>{2}) << "a frame names the peer whose channel it came on";
  EXPECT_EQ(room.members[2].senders, std::vector<int>{5});

  // Dropping 5 from the roster closes 2's session at once and reports the channel closed through
  // the ready hook.
  room.setRoster({2});
  EXPECT_EQ(room.mesh(2).stateOf(5), std::nullopt);
  EXPECT_EQ(room.members[2].readyCalls.back(), (std::pair{5, false}));
  EXPECT_TRUE(dialled->closed);
  EXPECT_EQ(room.mesh(2).send("s2"), 0);
  // The roster still lists 2 for member 5, so 5 keeps a record, but with no session and no
  // attempts once its side sees the close.
  room.at(32);
  EXPECT_EQ(room.mesh(5).stateOf(2), (PeerState{.open = false, .attempts = 0, .hasSession = false}));
  EXPECT_EQ(room.members[5].readyCalls.back(), (std::pair{2, false}));
  EXPECT_FALSE(room.mesh(5).ready());
  EXPECT_EQ(room.mesh(5).send("s5"), 0);

  // Member 5 only ever waits: its retry makes a session that offers nothing.
  room.at(32 + kPeerMesh.retryDelayMs);
  EXPECT_EQ(room.mesh(5).stateOf(2), (PeerState{.open = false, .attempts = 1, .hasSession = true}));
  for (const auto& m : room.posted) EXPECT_FALSE(m["from"] == 5 && m["kind"] == "offer");
}

TEST(PeerMesh, AChannelThatNeverOpensFailsAfterEightSecondsIsRetriedOnceThenGivenUp) {
  struct Checkpoint {
    double t;
    PeerState peer;  // member 2's record of member 5
    int dials;
    std::vector<int> relayOnly;
  };
  // Member 2's view of 5 over time: an attempt fails 8000 ms after it starts, the retry comes 1200
  // ms later, the second failure at 17200 lists 5 as relay-only for 45000 ms until 62200, and no
  // dial follows.
  const Checkpoint kTimeline[] = {
      {0, {false, 1, true}, 1, {}},
      {7999, {false, 1, true}, 1, {}},
      {8000, {false, 1, false}, 1, {}},  // no open channel within the time limit
      {9199, {false, 1, false}, 1, {}},
      {9200, {false, 2, true}, 2, {}},   // the retry, 1.2 s after the failure
      {17199, {false, 2, true}, 2, {}},
      {17200, {false, 2, false}, 2, {5}},  // the second failure gives up
      {62199, {false, 2, false}, 2, {5}},
      {62200, {false, 2, false}, 2, {}},   // the cool-down is over
      {120000, {false, 2, false}, 2, {}},  // and the peer is not dialled again
  };
  Room room;
  // The fake network never opens a channel between 2 and 5, though their signals still pass.
  room.net.neverConnect(2, 5);
  room.join(2);
  room.join(5);
  room.setRoster({2, 5});
  for (const auto& c : kTimeline) {
    room.at(c.t);
    SCOPED_TRACE(c.t);
    EXPECT_EQ(room.mesh(2).stateOf(5), c.peer);
    EXPECT_EQ(room.net.factory(2).created, c.dials);
    EXPECT_EQ(room.mesh(2).relayOnly(), c.relayOnly);
    EXPECT_FALSE(room.mesh(2).ready());
  }
  for (const auto& s : room.net.sessionsOf(2)) EXPECT_TRUE(s->closed);
  EXPECT_TRUE(room.members[2].readyCalls.empty()) << "a channel that never opened is never reported closed";
  const auto answering = room.net.sessionsOf(5);
  // Member 5 answered both offers, each with a new session, and the first of them is closed.
  ASSERT_EQ(answering.size(), 2u) << "each new offer is answered by a fresh session";
  EXPECT_TRUE(answering[0]->closed);
}

TEST(PeerMesh, OnePairThatCannotConnectSendsOnlyThatPairsFramesByTheRelay) {
  struct Member {
    int id;
    bool ready;
    int open;
    int accepted;  // peers a state frame is handed to
    std::vector<std::string> frames;
  };
  // Only 2 reaches both peers, so only 2 is ready and hands its frame to two channels; 1 and 3
  // each have one open channel but hand over nothing, so only 2's frame arrives anywhere.
  const Member kMembers[] = {
      {1, false, 1, 0, {"from 2"}},
      {2, true, 2, 2, {}},
      {3, false, 1, 0, {"from 2"}},
  };
  Room room;
  room.net.neverConnect(1, 3);
  for (const auto& m : kMembers) room.join(m.id);
  room.setRoster({1, 2, 3});
  room.at(0);
  // At 0 member 1's attempt to 3 is still pending; by 20000 it has given up, yet a relay-only peer
  // still keeps it from being ready.
  for (const double t : {0.0, 20000.0}) {  // before and after member 1 gives up on member 3
    room.runTo(t);
    SCOPED_TRACE(t);
    for (const auto& m : kMembers) {
      SCOPED_TRACE(m.id);
      // Cleared before sending so each pass compares only that pass's frames.
      room.members[m.id].frames.clear();
      EXPECT_EQ(room.mesh(m.id).ready(), m.ready);
      EXPECT_EQ(room.mesh(m.id).openCount(), m.open);
      EXPECT_EQ(room.mesh(m.id).send("from " + std::to_string(m.id)), m.accepted);
    }
    room.at(room.now + 16);
    for (const auto& m : kMembers) EXPECT_EQ(room.members[m.id].frames, m.frames) << m.id;
  }
  EXPECT_EQ(room.mesh(1).relayOnly(), std::vector<int>{3});
}

TEST(PeerMesh, TheMeshOffNeverMakesAPeerConnection) {
  struct Case {
    const char* name;
    bool webrtc;
    const char* query;
    std::optional<std::string> stored;
    int sessions;  // made by both members together
  };
  // The mesh is on only when meshWanted says so and WebRTC is present; an enabled pair makes one
  // session on each side, two in all.
  const Case kCases[] = {
      {"nothing stored", true, "", std::nullopt, 0},
      {"stored off", true, "?room=ABCD", "off", 0},
      {"the query's off beats the stored on", true, "?room=ABCD&p2p=off", "on", 0},
      {"no WebRTC", false, "?p2p=on", "on", 0},
      {"stored on", true, "", "on", 2},
      {"the query's on", true, "?room=ABCD&p2p=on", std::nullopt, 2},
  };
  // An offer as member 1 would send it, given to member 2 by hand as well.
  const json offer = json::parse(R"({"t":"rtc","kind":"offer","to":2,"from":1,"data":{"type":"offer","sdp":"fake-offer 1"}})");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Room room;
    for (const int id : {1, 2}) {
      room.net.factory(id).webrtc = c.webrtc;
      room.join(id, meshWanted(room.net.factory(id).available(), c.query, c.stored));
    }
    room.setRoster({1, 2});
    // Handing the offer straight to member 2 checks that a disabled receiver ignores even an offer
    // addressed to it.
    room.mesh(2).handleSignal(offer);
    room.runTo(20000);
    EXPECT_EQ(room.net.factory(1).created + room.net.factory(2).created, c.sessions);
    EXPECT_EQ(room.mesh(1).ready(), c.sessions > 0);
  }
}

TEST(PeerMesh, AnEnabledMeshStaysOffWithoutWebRtc) {
  Room room;
  room.net.factory(1).webrtc = false;
  // Asking for the mesh is not enough without WebRTC, so member 2, the higher id, only waits and
  // never becomes ready.
  EXPECT_FALSE(room.join(1).enabled());
  room.join(2);
  room.setRoster({1, 2});
  room.runTo(1000);
  EXPECT_EQ(room.net.factory(1).created, 0);
  EXPECT_FALSE(room.mesh(2).ready());
}

TEST(PeerMeshWanted, QueryThenStoredValue) {
  struct Case {
    bool webrtc;
    const char* query;
    std::optional<std::string> stored;
    bool wanted;
  };
  // The query beats storage, the last p2p in the query wins, only the exact lowercase on counts,
  // p2p as a value is no setting, and no WebRTC means no mesh.
  const Case kCases[] = {
      {true, "", std::nullopt, false},
      {true, "", "on", true},
      {true, "", "off", false},
      {true, "", "ON", false},
      {true, "", "on ", false},
      {true, "?p2p=on", std::nullopt, true},
      {true, "?room=ABCD&p2p=on", "off", true},
      {true, "?p2p=off", "on", false},
      {true, "?p2p=on&p2p=off", "on", false},
      {true, "?seed=p2p", "on", true},
      {true, "?p2p=yes", std::nullopt, false},
      {false, "?p2p=on", "on", false},
      {false, "", "on", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(meshWanted(c.webrtc, c.query, c.stored), c.wanted)
        << c.webrtc << " '" << c.query << "' " << c.stored.value_or("(none)");
  }
}

TEST(PeerMeshWanted, OnlyTheStoredTurnServerAndOnlyATurnAddress) {
  struct Case {
    std::optional<std::string> stored;
    std::vector<std::string> urls;  // of the one server, none when empty
  };
  // Only an address starting with lowercase turn: or turns: makes one server; surrounding
  // whitespace is trimmed, while an empty host, an inner space or more than kTurnAddressMax
  // characters after the prefix gives none.
  const Case kCases[] = {
      {std::nullopt, {}},
      {"", {}},
      {"turn:turn.example.org:3478", {"turn:turn.example.org:3478"}},
      {"turns:turn.example.org:5349?transport=tcp", {"turns:turn.example.org:5349?transport=tcp"}},
      {"  turn:10.0.0.2\n", {"turn:10.0.0.2"}},
      {"turn:", {}},
      {"stun:stun.example.org", {}},
      {"https://turn.example.org", {}},
      {"TURN:turn.example.org", {}},
      {"turn:turn example.org", {}},
      {"turn:" + std::string(kTurnAddressMax, 'a'), {}},
  };
  for (const auto& c : kCases) {
    const auto servers = meshIceServers(c.stored);
    SCOPED_TRACE(c.stored.value_or("(none)"));
    if (c.urls.empty()) {
      EXPECT_TRUE(servers.empty());
    } else {
      ASSERT_EQ(servers.size(), 1u);
      EXPECT_EQ(servers[0].urls, c.urls);
    }
  }
}

TEST(PeerMesh, EverySessionUsesTheMeshsIceServers) {
  Room room;
  room.join(1, true, meshIceServers("turn:turn.example.org"));
  room.join(2);
  room.setRoster({1, 2});
  room.at(0);
  const auto dialled = room.net.sessionsOf(1);
  ASSERT_EQ(dialled.size(), 1u);
  ASSERT_EQ(dialled[0]->iceServers.size(), 1u);
  EXPECT_EQ(dialled[0]->iceServers[0].urls, std::vector<std::string>{"turn:turn.example.org"});
  // Member 2 was given no servers, so its answering session has none.
  EXPECT_TRUE(room.net.sessionsOf(2).at(0)->iceServers.empty());
}

TEST(PeerMeshSignals, OnlyWellFormedSignalsToMeFromAnotherMemberCount) {
  struct Case {
    const char* name;
    const char* message;
    int sessions;  // made by member 5 on hearing it
  };
  // Member 5 alone hears each message with 2 and 5 on the roster: to must equal 5 as a number,
  // from must be a positive whole id below 5, data an SDP text or an object holding one, and
  // answers or candidates need an existing session.
  const Case kCases[] = {
      {"an offer from the member below", R"({"t":"rtc","kind":"offer","to":5,"from":2,"data":{"type":"offer","sdp":"v=0"}})", 1},
      {"my id written 5.0", R"({"t":"rtc","kind":"offer","to":5.0,"from":2,"data":{"type":"offer","sdp":"v=0"}})", 1},
      {"a bare SDP text", R"({"t":"rtc","kind":"offer","to":5,"from":2,"data":"v=0"})", 1},
      {"to another member", R"({"t":"rtc","kind":"offer","to":3,"from":2,"data":"v=0"})", 0},
      {"from myself", R"({"t":"rtc","kind":"offer","to":5,"from":5,"data":"v=0"})", 0},
      {"from 0", R"({"t":"rtc","kind":"offer","to":5,"from":0,"data":"v=0"})", 0},
      {"from a negative id", R"({"t":"rtc","kind":"offer","to":5,"from":-2,"data":"v=0"})", 0},
      {"from a fraction", R"({"t":"rtc","kind":"offer","to":5,"from":2.5,"data":"v=0"})", 0},
      {"from as text", R"({"t":"rtc","kind":"offer","to":5,"from":"2","data":"v=0"})", 0},
      {"to missing", R"({"t":"rtc","kind":"offer","from":2,"data":"v=0"})", 0},
      {"to as null", R"({"t":"rtc","kind":"offer","to":null,"from":2,"data":"v=0"})", 0},
      {"an offer from above, who should wait for mine", R"({"t":"rtc","kind":"offer","to":5,"from":7,"data":"v=0"})", 0},
      {"an unknown kind", R"({"t":"rtc","kind":"hello","to":5,"from":2,"data":"v=0"})", 0},
      {"an offer without SDP", R"({"t":"rtc","kind":"offer","to":5,"from":2,"data":42})", 0},
      {"an answer with no session", R"({"t":"rtc","kind":"answer","to":5,"from":2,"data":{"type":"answer","sdp":"v=0"}})", 0},
      {"a candidate with no session", R"({"t":"rtc","kind":"ice","to":5,"from":2,"data":{"candidate":"c"}})", 0},
      {"not an object", R"([5,2])", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Room room;
    room.join(5);
    room.setRoster({2, 5});
    room.mesh(5).handleSignal(json::parse(c.message));
    EXPECT_EQ(room.net.factory(5).created, c.sessions);
    // A record for 2 exists exactly when a session was made.
    EXPECT_EQ(room.mesh(5).stateOf(2).has_value(), c.sessions > 0);
  }
}

TEST(PeerMeshSignals, ASignalArrivingByBothCarriersIsTakenOnce) {
  Room room;
  room.twice = true;
  room.join(2);
  room.join(5);
  room.setRoster({2, 5});
  room.at(0);
  EXPECT_EQ(room.mesh(2).stateOf(5), kOpen);
  EXPECT_EQ(room.mesh(5).stateOf(2), kOpen);
  // Every signal arrived twice, yet 5 answered with a single session.
  EXPECT_EQ(room.net.factory(5).created, 1);
}

TEST(PeerMeshSignals, ALostAnswerIsRecoveredByTheRetry) {
  Room room;
  // Every answer is dropped, so 2's first attempt cannot open.
  room.lose = [](const json& m) { return m["kind"] == "answer"; };
  room.join(2);
  room.join(5);
  room.setRoster({2, 5});
  room.at(0);
  EXPECT_FALSE(room.mesh(2).ready());
  room.lose = nullptr;
  // The attempt fails at the offer time limit, and the retry's offer a retry delay later goes
  // through now that nothing is lost.
  room.at(kPeerMesh.offerTimeLimitMs);
  room.at(kPeerMesh.offerTimeLimitMs + kPeerMesh.retryDelayMs);
  EXPECT_EQ(room.mesh(2).stateOf(5), kOpen);
  EXPECT_EQ(room.mesh(5).stateOf(2), kOpen);
  const auto answering = room.net.sessionsOf(5);
  ASSERT_EQ(answering.size(), 2u) << "the second offer replaces the session that answered the first";
  EXPECT_TRUE(answering[0]->closed);
}

TEST(PeerMesh, ConnectionStatesAndErrorsThatFailAnAttempt) {
  struct Case {
    const char* name;
    bool connected;  // the channel is open when the event comes
    PeerEventKind kind;
    const char* text;
    bool fails;
  };
  // Once open, a disconnected state is tolerated while failed or closed ends the attempt; before
  // the channel opens, disconnected also ends it, and so does an error event.
  const Case kCases[] = {
      {"disconnected while open", true, PeerEventKind::state, "disconnected", false},
      {"failed while open", true, PeerEventKind::state, "failed", true},
      {"closed while open", true, PeerEventKind::state, "closed", true},
      {"connecting", false, PeerEventKind::state, "connecting", false},
      {"disconnected before the channel opened", false, PeerEventKind::state, "disconnected", true},
      {"failed before the channel opened", false, PeerEventKind::state, "failed", true},
      {"an error", false, PeerEventKind::error, "setRemoteDescription failed", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Room room;
    if (!c.connected) room.net.neverConnect(2, 5);
    room.join(2);
    room.join(5);
    room.setRoster({2, 5});
    room.at(0);
    ASSERT_EQ(room.mesh(2).ready(), c.connected);
    // Raised on the dialler's session after the step at 0 and handled in the step at 100.
    room.net.sessionsOf(2).at(0)->raise(c.kind, c.text);
    room.at(100);
    EXPECT_EQ(room.mesh(2).stateOf(5)->hasSession, !c.fails);
    EXPECT_EQ(room.mesh(2).ready(), c.connected && !c.fails);
    // A channel that opened reports true, then false if the event failed it; one that never opened
    // reports nothing.
    EXPECT_EQ(room.members[2].readyCalls.size(), c.connected ? (c.fails ? 2u : 1u) : 0u);
    room.at(100 + kPeerMesh.retryDelayMs);
    // A failed attempt is retried a retry delay later, which creates a second session.
    EXPECT_EQ(room.net.factory(2).created, c.fails ? 2 : 1);
  }
}

TEST(PeerMesh, ACreateThatFailsGivesThePeerUpAtOnce) {
  struct Case {
    const char* name;
    int failing;  // the member whose factory fails
    bool throws;
  };
  // Whether the factory refuses or throws, on the dialling or the answering side, that member
  // drops the peer at once with no attempt counted and keeps it relay-only for the cool-down
  // counted from time 0.
  const Case kCases[] = {
      {"the dialler's is refused", 2, false},
      {"the dialler's throws", 2, true},
      {"the answerer's is refused", 5, false},
      {"the answerer's throws", 5, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Room room;
    (c.throws ? room.net.factory(c.failing).throwOnCreate : room.net.factory(c.failing).refuseCreate) = true;
    room.join(2);
    room.join(5);
    room.setRoster({2, 5});
    room.at(0);
    room.lose = [](const json&) { return true; };  // the dialler's later offers go nowhere
    const int other = c.failing == 2 ? 5 : 2;
    EXPECT_EQ(room.mesh(c.failing).stateOf(other), (PeerState{.open = false, .attempts = 0, .hasSession = false}));
    room.at(kPeerMesh.giveUpCooldownMs - 1);
    EXPECT_EQ(room.mesh(c.failing).relayOnly(), std::vector<int>{other});
    room.at(kPeerMesh.giveUpCooldownMs);
    EXPECT_TRUE(room.mesh(c.failing).relayOnly().empty());
    // A failing factory has no created session to its name.
    EXPECT_EQ(room.net.factory(c.failing).created, 0);
  }
}

TEST(PeerMesh, DisposeClosesEverySessionWithoutCallingHooks) {
  Room room;
  room.join(2);
  room.join(5);
  room.setRoster({2, 5});
  room.at(0);
  ASSERT_TRUE(room.mesh(2).ready());
  // Dispose closes the open session and forgets the peer without a ready(false) report, so
  // readyCalls keeps only the open report.
  room.mesh(2).dispose();
  EXPECT_TRUE(room.net.sessionsOf(2).at(0)->closed);
  EXPECT_EQ(room.members[2].readyCalls.size(), 1u);
  EXPECT_EQ(room.mesh(2).stateOf(5), std::nullopt);
  EXPECT_EQ(room.mesh(2).send("x"), 0);
  room.setRoster({2, 5});
  room.runTo(10000);
  // Neither a later sync nor ticks make a disposed mesh dial again, so 5, which only waits, stays
  // without a channel.
  EXPECT_EQ(room.net.factory(2).created, 1) << "a disposed mesh dials nobody";
  EXPECT_FALSE(room.mesh(5).ready());
}

}  // namespace
}  // namespace cf
