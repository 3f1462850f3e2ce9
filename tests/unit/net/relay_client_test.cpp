/*
 * Checks the room client over an in-process relay hub and over a fake room network, from hosting
 * and joining through chat, lobbies, block replays, room keys, relay fail-over, body states and
 * mesh routing. The Room harness routes each client's relay frames into the hub and the hub's
 * deliveries back, while the carrier cases tick clients on a fake clock and raise socket events by
 * hand. A frame's rf field, set by hand in several cases, names the member it came from, 1 being
 * the host.
 */
#include "net/relay_client.hpp"

#include <gtest/gtest.h>

#include <map>

#include "core/rng.hpp"
#include "core/utf16.hpp"
#include "net/relay_hub.hpp"
#include "platform/native/memory_storage.hpp"
#include "../../support/fake_room_network.hpp"

namespace cf {
namespace {

// Members wired through an in-process relay; `pump` moves every frame until the room is quiet.
struct Room {
  // Each client is reached through the socket number it connected with.
  RelayHub hub{"test"};
  std::map<RelaySocket, RelayClient*> clients;
  // Each relayed frame moves this clock 20 ms on, so later frames carry later times.
  double now = 1000;

  void connect(RelaySocket s, RelayClient& c) {
    clients[s] = &c;
    // The hub's greeting deliveries reach clients before this client learns its relay is open; its
    // queued frames are then pumped.
    deliver(hub.join(s, c.roomCode(), now));
    c.relayOpened(now);
    pump();
  }
  void deliver(const std::vector<RelayDelivery>& out) {
    for (const RelayDelivery& d : out) clients[d.to]->receive(d.text, RoomSource::relay, now);
  }
  void pump() {
    for (int round = 0; round < 50; ++round) {
      bool any = false;
      for (auto& [s, c] : clients) {
        // Channel frames are discarded, as if each client sat on a device the channel cannot
        // reach.
        c->takeChannelFrames();  // another device: the channel does not reach it
        for (const std::string& f : c->takeRelayFrames()) {
          any = true;
          now += 20;
          // A round in which no client had relay frames ends the pump; 50 rounds cap it.
          deliver(hub.onFrame(s, f, now).out);
        }
      }
      if (!any) return;
    }
  }
};

// The generator sits behind a shared pointer so copies of the returned function draw from one
// sequence, seeded by name so each run repeats.
std::function<double()> seeded(const char* seed) {
  auto rng = std::make_shared<Rng>(seed);
  return [rng] { return rng->next(); };
}

TEST(RelayClient, HostJoinersUniqueNamesAndTheRoster) {
  Room room;
  std::vector<RoomMember> seenByB;
  RelayClient a(seeded("a")), b(seeded("b"), {.onRoster = [&](const auto& m) { seenByB = m; }}), c(seeded("c"));
  // host trims and upper-cases the code it is given.
  EXPECT_EQ(a.host(std::string_view("  abc "), room.now), "ABC");
  a.setName("Host");
  room.connect(1, a);
  b.setName("Ace");
  b.join("abc", room.now);
  // Before the hub's welcome a joiner uses a provisional id of 1000 or more; the welcome replaces
  // it with its socket number.
  EXPECT_GE(b.localId(), 1000) << "provisional until the welcome";
  room.connect(2, b);
  EXPECT_EQ(b.localId(), 2);
  EXPECT_TRUE(b.identified());
  c.setName("ace");
  c.join("ABC", room.now);
  room.connect(3, c);
  ASSERT_EQ(a.members().size(), 3u);
  EXPECT_EQ(a.members()[1], (RoomMember{2, "Ace", false}));
  // Names clash regardless of case: ace after Ace becomes ace-3, its id appended.
  EXPECT_EQ(a.members()[2], (RoomMember{3, "ace-3", false})) << "a name already in use gets the id";
  EXPECT_EQ(seenByB, a.members()) << "guests take the host's roster";
  EXPECT_EQ(a.playerCount(), 3);
  // Three players and five free slots: a room of eight.
  EXPECT_EQ(a.freeSlots(), 5);
}

TEST(RelayClient, DuplicatesChatDirectMessagesAndDeploys) {
  Room room;
  std::vector<std::string> chatsA, dmsB, dmsC;
  RelayClient a(seeded("a"), {.onChat = [&](int, const std::string& n, const std::string& t) { chatsA.push_back(n + ":" + t); }});
  RelayClient b(seeded("b"), {.onDm = [&](int, const std::string&, const std::string& t) { dmsB.push_back(t); }});
  bool deployed = false;
  RelayClient c(seeded("c"), {.onDm = [&](int, const std::string&, const std::string& t) { dmsC.push_back(t); },
                              .onDeployResult = [&](bool ok) { deployed = ok; }});
  a.host("ROOM", room.now);
  room.connect(1, a);
  b.setName("Bo");
  b.join("ROOM", room.now);
  room.connect(2, b);

  // The same frame by the channel and by the relay is handled once.
  b.sendChat("  hello   there ");
  // sendChat also queues one copy for the channel; the relay copy is pumped first and the channel
  // copy handed to a afterwards.
  const std::vector<std::string> channel = b.takeChannelFrames();
  ASSERT_EQ(channel.size(), 1u);
  room.pump();
  a.receive(channel[0], RoomSource::channel, room.now);
  // Chat text is trimmed and inner runs of spaces folded.
  EXPECT_EQ(chatsA, std::vector<std::string>{"Bo:hello there"});

  // A match runs: a newcomer is a spectator until its deploy request is granted.
  a.matchStarted(nlohmann::json{{"seed", "s"}, {"rules", "tdm"}});
  room.pump();
  c.join("ROOM", room.now);
  room.connect(3, c);
  // Joining while a match runs makes c a spectator.
  EXPECT_TRUE(a.members().back().spec);
  c.requestDeploy();
  room.pump();
  EXPECT_TRUE(deployed);
  EXPECT_FALSE(a.members().back().spec);

  // A direct message reaches its addressee only; a bad address sends nothing.
  EXPECT_EQ(a.sendDm(3, "psst"), "psst");
  // sendDm returns the text it sent, and an empty string when the addressee is not a valid id.
  EXPECT_EQ(a.sendDm(-1, "no"), "");
  room.pump();
  EXPECT_EQ(dmsC, std::vector<std::string>{"psst"});
  EXPECT_TRUE(dmsB.empty());
}

TEST(RelayClient, RelayWelcomesAndRostersKeepOneRecordPerMember) {
  RelayClient c(seeded("w"));
  c.setName("Me");
  c.join("room", 0);
  c.receive(R"({"t":"welcome","id":2,"host":false})", RoomSource::relay, 10);
  // Id 2 appears twice; the first entry, named Me, is the one kept.
  c.receive(R"({"t":"roster","members":[{"id":1,"name":"Host"},{"id":2,"name":"Me"},{"id":2,"name":"Twin"}],"hostId":1,"rf":1})",
            RoomSource::relay, 20);
  ASSERT_EQ(c.members().size(), 2u) << "an id listed twice is one member";
  EXPECT_EQ(c.members()[1].name, "Me");
  // The host left and the relay made us the host: our guest record goes.
  c.receive(R"({"t":"welcome","id":1,"host":true})", RoomSource::relay, 30);
  EXPECT_TRUE(c.hosting());
  std::vector<int> ids;
  for (const RoomMember& m : c.members()) ids.push_back(m.id);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 2), 0) << "no record under the old id";
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 1), 1);
}

TEST(RelayClient, TheHostsLobbyAndRematchRequests) {
  std::vector<LobbyInfo> lobbies;
  std::vector<std::string> rematches;
  RelayClient guest(seeded("lg"), {.onLobby = [&](const LobbyInfo& l) { lobbies.push_back(l); },
                                   .onRematchRequest = [&](int from, const std::string& name) {
                                     rematches.push_back(std::to_string(from) + " " + name);
                                   }});
  guest.join("room", 0);
  guest.receive(R"({"t":"welcome","id":3,"host":false})", RoomSource::relay, 1);
  RelayClient host(seeded("lh"));
  host.host(std::string_view("room"), 0);
  LobbyInfo lobby;
  lobby.bots = 6;
  lobby.rules = "tdm";
  // Each field is sanitised on receipt: a control character in pick, a level name over 24
  // characters and a thumbnail over 16384 characters.
  lobby.pick = "village\x07";
  lobby.levelName = "A name longer than twenty-four";
  lobby.thumbnail = std::string(16385, 'x');
  host.broadcastLobby(lobby);
  const auto frames = host.takeRelayFrames();
  ASSERT_EQ(frames.size(), 1u);
  nlohmann::json sent = nlohmann::json::parse(frames[0]);
  sent["rf"] = 1;
  guest.receive(sent.dump(), RoomSource::relay, 2);
  ASSERT_EQ(lobbies.size(), 1u);
  EXPECT_EQ(lobbies[0].bots, 6);
  EXPECT_EQ(lobbies[0].pick, "village") << "control characters stripped";
  EXPECT_EQ(lobbies[0].levelName, "A name longer than twent");
  EXPECT_EQ(lobbies[0].thumbnail, "") << "an over-long picture is replaced";
  // The same lobby stamped as coming from member 2 is ignored.
  sent["rf"] = 2;
  sent["n"] = 77;
  guest.receive(sent.dump(), RoomSource::relay, 3);
  EXPECT_EQ(lobbies.size(), 1u) << "a lobby from a guest is not the host's";

  host.setName("Hosty");
  host.requestRematch();
  // The rematch request is the last frame the host queued; the guest hears it with the asker's id
  // and name.
  nlohmann::json ask = nlohmann::json::parse(host.takeRelayFrames().back());
  ask["rf"] = 1;
  guest.receive(ask.dump(), RoomSource::relay, 4);
  EXPECT_EQ(rematches, std::vector<std::string>{"1 Hosty"});
}

TEST(RelayClient, FramesOutsideTheMessageTableAreDroppedWhole) {
  std::vector<std::string> heard;
  RelayClient c(seeded("mt"), {.onChat = [&](int, const std::string&, const std::string& text) { heard.push_back(text); }});
  c.join("room", 0);
  const std::string longText(241, 'x');
  // Each frame breaks one rule: text over 240 characters, from given as text, a negative n, or an
  // unknown type; none reaches onChat, while the valid frame after them does.
  for (const std::string& f : {R"({"t":"chat","from":2,"name":"A","text":")" + longText + R"(","n":1,"rf":2})",
                               std::string(R"({"t":"chat","from":"two","text":"hi","n":2,"rf":2})"),
                               std::string(R"({"t":"chat","from":2,"text":"hi","n":-4,"rf":2})"),
                               std::string(R"({"t":"chatter","from":2,"text":"hi","n":3,"rf":2})")}) {
    c.receive(f, RoomSource::relay, 10);
  }
  EXPECT_TRUE(heard.empty());
  c.receive(R"({"t":"chat","from":2,"name":"A","text":"hi","n":5,"rf":2})", RoomSource::relay, 20);
  EXPECT_EQ(heard, std::vector<std::string>{"hi"});
}

TEST(RelayClient, EditedCellsGoInFramesWithinBothCapsAndOwnOnesAreIgnored) {
  RelayClient host(seeded("bh"));
  host.host(std::string_view("room"), 0);
  std::vector<WireEdit> edits;
  for (int i = 0; i < 3000; ++i) edits.push_back({i, 1, 2, 5});  // short edits: the 2048 cap binds
  for (int i = 0; i < 3000; ++i) edits.push_back({-100000 - i, 250, 100000 + i, 4095});  // long ones: the frame cap
  host.sendBlocks(edits, true);
  // A later edit waits behind the replay, so a cell's last word arrives last.
  host.sendBlocks({{7, 7, 7, 1}});
  // The replay goes out paced: never two pieces within 50 ms.
  std::vector<std::string> frames;
  double lastAt = -1000;
  for (double t = 0; t < 3000; t += 10) {
    host.pace(t);
    for (std::string& f : host.takeRelayFrames()) {
      EXPECT_GE(t - lastAt, 50) << "pieces at " << lastAt << " and " << t;
      lastAt = t;
      frames.push_back(std::move(f));
    }
  }
  // The last frame is the single later edit, sent outside the replay and so not marked full.
  ASSERT_GE(frames.size(), 5u);
  EXPECT_EQ(nlohmann::json::parse(frames.back())["edits"][0]["x"], 7);
  EXPECT_FALSE(nlohmann::json::parse(frames.back()).contains("full"));
  frames.pop_back();

  std::vector<WireEdit> got;
  std::vector<int> senders;
  int replays = 0;
  RelayClient guest(seeded("bg"), {.onBlocks = [&](int from, const std::string&, const std::vector<WireEdit>& e, bool full) {
                                     replays += full;
                                     senders.push_back(from);
                                     got.insert(got.end(), e.begin(), e.end());
                                   }});
  guest.join("room", 0);
  guest.receive(R"({"t":"welcome","id":2,"host":false})", RoomSource::relay, 1);
  for (const std::string& f : frames) {
    nlohmann::json j = nlohmann::json::parse(f);
    EXPECT_LE(j["edits"].size(), 2048u);
    EXPECT_LE(utf16Length(f), 32768u);
    // rf 1 marks each piece as the host's.
    j["rf"] = 1;
    guest.receive(j.dump(), RoomSource::relay, 2);
  }
  EXPECT_EQ(got, edits) << "every edit, in order, across the frames";
  EXPECT_EQ(senders, std::vector<int>(frames.size(), 1));
  EXPECT_EQ(replays, static_cast<int>(frames.size())) << "every piece says it is the replay";

  got.clear();
  // rf 2 is the guest's own id, so its echoed edits are dropped.
  guest.receive(R"({"t":"blocks","edits":[{"x":1,"y":2,"z":3,"b":4}],"from":2,"n":77,"rf":2})", RoomSource::relay, 3);
  EXPECT_TRUE(got.empty()) << "our own edits come back through the relay and are ignored";
  // A channel frame carries no rf, so the sender comes from from, 3.9 read as 3; the edit with x
  // as text and the one with b of -1 are skipped, the good one kept.
  guest.receive(R"({"t":"blocks","edits":[{"x":1,"y":2,"z":3,"b":4},{"x":"a"},{"x":1,"y":1,"z":1,"b":-1}],"from":3.9,"n":78})",
                RoomSource::channel, 4);
  EXPECT_EQ(got, (std::vector<WireEdit>{{1, 2, 3, 4}})) << "unreadable edits are skipped";
  EXPECT_EQ(senders.back(), 3) << "from truncated to an integer";
}

TEST(RelayClient, PruningTrustsTheRelaysList) {
  Room room;
  RelayClient a(seeded("a")), b(seeded("b"));
  a.host("PRUNE", room.now);
  room.connect(1, a);
  b.join("PRUNE", room.now);
  room.connect(2, b);
  ASSERT_EQ(a.members().size(), 2u);
  // b falls silent, but the relay still lists its socket: it stays.
  room.clients.erase(2);
  a.receive(R"({"t":"roster","members":[{"id":1,"name":""},{"id":2,"name":""}],"hostId":1})", RoomSource::relay,
            room.now + 7000);
  // Polling 2 s after a roster that still lists b keeps b: the relay's list counts, not silence.
  a.poll(room.now + 9000);
  EXPECT_EQ(a.members().size(), 2u);
  // Once the relay drops it, the next roster from the relay removes it.
  a.receive(R"({"t":"roster","members":[{"id":1,"name":""}],"hostId":1})", RoomSource::relay, room.now + 14000);
  EXPECT_EQ(a.members().size(), 1u);
}

}  // namespace
}  // namespace cf

namespace cf {
namespace {

TEST(RelayClientCarriers, HostKeyStoredLockSentAndAFrameOnBothCarriersHandledOnce) {
  testing::FakeRoomNetwork net;
  MemoryStorage storage;
  RelayPrefs prefs(storage);
  // A key stored for ROOM1 before hosting becomes the room's lock key.
  prefs.setRoomKey("ROOM1", "LOCKKEY1");
  std::vector<std::string> chat;
  RelayClient host(seeded("h"));
  RelayClient guest(seeded("g"), {.onChat = [&](int, const std::string& who, const std::string& text) {
                      chat.push_back(who + ": " + text);
                    }});
  const RelayRoute route{"http://page.test:8080", std::nullopt, false};
  host.connect(net, prefs, route);
  guest.connect(net, prefs, route);
  host.setName("Hosty");
  host.host(std::string_view("room1"), net.now());
  ASSERT_EQ(net.dials.size(), 1u);
  // An http page route dials ws on the same host, with the code upper-cased and the stored key as
  // rk.
  EXPECT_EQ(net.dials[0]->url, "ws://page.test:8080/join?room=ROOM1&rk=LOCKKEY1");
  EXPECT_EQ(prefs.hostKey("ROOM1"), host.hostKey()) << "a fresh host key is kept for the room";
  EXPECT_EQ(storage.get(kLastRoomKey), "ROOM1");
  // Once the socket opens, a tick brings the client online and flushes its opening frames: the
  // first carries the host key, the third the lock with the stored key.
  net.dials[0]->raise(SocketEventKind::opened);
  host.tick();
  EXPECT_EQ(host.status(), RelayState::online);
  const auto& sent = net.dials[0]->sent;
  ASSERT_GE(sent.size(), 3u);
  EXPECT_NE(sent[0].find("\"hk\":\"" + host.hostKey() + "\""), std::string::npos);
  EXPECT_NE(sent[2].find(R"({"key":"LOCKKEY1","t":"lock"})"), std::string::npos);
  EXPECT_EQ(host.inviteLink("http://page.test:8080"), "http://page.test:8080/?room=ROOM1&rk=LOCKKEY1")
      << "the default relay is not named in the link";

  // The guest shares the device: the channel carries the room without the relay.
  guest.setName("Ace");
  // The guest's socket never opens here; 3 s of ticks carry the roster over the channel alone.
  guest.join("room1", net.now());
  for (int i = 0; i < 30; ++i) {
    net.clock += 100;
    host.tick();
    guest.tick();
  }
  ASSERT_EQ(guest.members().size(), 2u);
  EXPECT_EQ(guest.members()[0].name, "Hosty");
  const std::string line = R"({"t":"chat","from":1,"name":"Hosty","text":"twice","n":4242,"rf":1})";
  net.dials[1]->raise(SocketEventKind::opened);
  net.dials[1]->raise(SocketEventKind::message, line);
  // The same chat line arrives over the guest's now-open socket and over the channel, yet onChat
  // fires once.
  guest.receive(line, RoomSource::channel, net.now());
  guest.tick();
  EXPECT_EQ(chat, std::vector<std::string>{"Hosty: twice"});

  // Dispose sends a bye as the last frame, closes the socket and leaves the client off.
  host.dispose();
  EXPECT_EQ(host.status(), RelayState::off);
  EXPECT_TRUE(net.dials[0]->closedByClient);
  EXPECT_NE(net.dials[0]->sent.back().find(R"("t":"bye")"), std::string::npos) << "a goodbye before the socket closes";
}

TEST(RelayClientCarriers, OnOneDeviceWithoutTheRelayAProvisionalMemberJoinsTheRoster) {
  testing::FakeRoomNetwork net;
  MemoryStorage storage;
  RelayPrefs prefs(storage);
  RelayClient host(seeded("h3"));
  RelayClient guest([] { return 0.9; });  // a provisional id of 8200, above every body id
  host.connect(net, prefs, {"https://page.test", std::nullopt, false});
  guest.connect(net, prefs, {"https://page.test", std::nullopt, false});
  host.host(std::string_view("solo"), net.now());
  guest.join("solo", net.now());
  EXPECT_EQ(guest.localId(), 8200);
  // With no socket ever opened, 3 s of ticks over the channel put the provisional id into the
  // host's roster and the two rosters match.
  for (int i = 0; i < 30; ++i) {
    net.clock += 100;
    host.tick();
    guest.tick();
  }
  ASSERT_EQ(host.members().size(), 2u);
  EXPECT_EQ(host.members()[1].id, 8200);
  EXPECT_EQ(guest.members(), host.members());
}

TEST(RelayClientCarriers, AStartReachesTheRoomAndALateJoinerSpectatesWithTheMatchInfo) {
  testing::FakeRoomNetwork net;
  MemoryStorage storage;
  RelayPrefs prefs(storage);
  std::vector<nlohmann::json> starts, infos;
  RelayClient host(seeded("h4"));
  RelayClient early(seeded("e4"), {.onStart = [&](const nlohmann::json& f) { starts.push_back(f); }});
  RelayClient late(seeded("l4"), {.onMatchInfo = [&](const nlohmann::json& f) { infos.push_back(f); }});
  const RelayRoute route{"https://page.test", std::nullopt, false};
  for (RelayClient* c : {&host, &early, &late}) c->connect(net, prefs, route);
  const auto settle = [&] {
    for (int i = 0; i < 30; ++i) {
      net.clock += 100;
      for (RelayClient* c : {&host, &early, &late}) c->tick();
    }
  };
  host.host(std::string_view("game"), net.now());
  early.join("game", net.now());
  settle();
  // The start carries seed and rules to the joined member, and its fourth argument becomes the
  // host's match epoch.
  host.broadcastStart(12345, "veteran", 6, 99000, "tdm", "village");
  settle();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["seed"], 12345);
  EXPECT_EQ(starts[0]["rules"], "tdm");
  EXPECT_EQ(host.matchEpoch(), 99000);
  late.join("game", net.now());
  settle();
  // A member joining after the start gets match info marked live with the theme, and the host
  // lists it as a spectator.
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(infos.back()["live"], true);
  EXPECT_EQ(infos.back()["theme"], "village");
  const auto& members = host.members();
  const auto lateMember = std::find_if(members.begin(), members.end(), [&](const RoomMember& m) { return m.id == late.localId(); });
  ASSERT_NE(lateMember, members.end());
  EXPECT_TRUE(lateMember->spec) << "a member joining a live match spectates";
  // Dispose resets the match epoch to 0.
  host.dispose();
  EXPECT_EQ(host.matchEpoch(), 0);
}

TEST(RelayClientCarriers, TheRelayAsPanelsShowItAfterALinkAndAFailOver) {
  testing::FakeRoomNetwork net;
  MemoryStorage storage;
  RelayPrefs prefs(storage);
  // A relay added from a link is the one dialled, flagged as from a link and carrying a warning.
  prefs.addFromLink("https://stranger.test/r");  // the page was opened from an invite link naming it
  net.answers["https://stranger.test/r/healthz"] = {429, "", false, 5};
  RelayClient c(seeded("ri"));
  c.connect(net, prefs, {"https://page.test", "https://stranger.test/r", false, "page.test"});
  c.join("abcd", net.now());
  RelayInfo info = c.relayInfo();
  EXPECT_EQ(info.current, "https://stranger.test/r");
  EXPECT_EQ(info.label, "stranger.test/r");
  EXPECT_EQ(info.host, "stranger.test");
  EXPECT_TRUE(info.fromLink);
  EXPECT_TRUE(info.linkWarning.has_value());
  EXPECT_EQ(info.status, RelayState::connecting);
  // A socket error, with that relay's health check answering 429, moves the client to the page's
  // relay within 500 ms of ticks.
  net.last()->raise(SocketEventKind::error);
  for (int i = 0; i < 5; ++i) {
    net.clock += 100;
    c.tick();
  }
  ASSERT_TRUE(c.takeRelayNotice());
  info = c.relayInfo();
  EXPECT_EQ(info.current, "https://page.test");
  EXPECT_EQ(info.spent, std::vector<std::string>{"stranger.test/r"});
  // The notice stays in relayInfo after takeRelayNotice has returned it.
  EXPECT_EQ(info.notice, "relay stranger.test/r is out of quota — trying page.test") << "kept after it was taken";
  EXPECT_FALSE(info.fromLink);
  EXPECT_FALSE(info.linkWarning.has_value()) << "the default relay needs no caution";
}

TEST(RelayClientCarriers, BodyStatesReachTheOthersMergedAndShotsFireOnce) {
  testing::FakeRoomNetwork net;
  MemoryStorage storage;
  RelayPrefs prefs(storage);
  std::vector<std::string> shots;
  RelayClient host(seeded("sh"));
  RelayClient guest(seeded("sg"), {.onRemoteShot = [&](const RemoteStates::Shot& s) {
                                     shots.push_back(std::to_string(s.id) + " " + s.weapon);
                                   }});
  const RelayRoute route{"https://page.test", std::nullopt, false};
  host.connect(net, prefs, route);
  guest.connect(net, prefs, route);
  host.host(std::string_view("play"), net.now());
  guest.join("play", net.now());
  const auto settle = [&] {
    for (int i = 0; i < 3; ++i) {
      net.clock += 100;
      host.tick();
      guest.tick();
    }
  };
  net.dials[1]->raise(SocketEventKind::opened);
  // The guest's socket is the second dial; this welcome gives it id 2.
  net.dials[1]->raise(SocketEventKind::message, R"({"t":"welcome","id":2,"host":false})");
  settle();
  ASSERT_EQ(guest.localId(), 2);
  RemoteState me;
  me.id = 1;
  me.x = 4.567;
  me.sk = "rifle:1";
  RemoteState bot;
  bot.id = 103;
  bot.z = 9;
  RemoteState forged;
  forged.id = guest.localId();  // a state for the guest's own body is not the host's to give
  forged.x = 50;
  // The host sends its own body, a bot and a state for the guest's id; the guest keeps only 1 and
  // 103.
  host.sendStates({me, bot, forged});
  settle();
  ASSERT_EQ(guest.remoteStates().ids(), (std::vector<int>{1, 103}));
  // Coordinates arrive rounded to two places: 4.567 becomes 4.57.
  EXPECT_EQ(guest.remoteStates().state(1)->x, 4.57);
  // sk rifle:1 yields a single remote shot reported as weapon rifle.
  EXPECT_EQ(shots, std::vector<std::string>{"1 rifle"});
  RemoteState moved;
  moved.id = 103;
  moved.z = 10;
  // A second state for 103 replaces the first, and body 1's unchanged sk fires no new shot.
  host.sendStates({me, moved});
  settle();
  EXPECT_EQ(guest.remoteStates().state(103)->z, 10);
  EXPECT_EQ(shots.size(), 1u) << "the same shot sequence fires once";
}

TEST(RelayClientCarriers, LockingAndInviteKeys) {
  testing::FakeRoomNetwork net;
  MemoryStorage storage;
  RelayPrefs prefs(storage);
  RelayClient host(seeded("h2"));
  host.connect(net, prefs, {"https://page.test", std::nullopt, false});
  host.host(std::string_view("abcd"), net.now());
  net.last()->raise(SocketEventKind::opened);
  host.tick();
  // Locking makes a 16-character key, stores it under the upper-cased code and sends it in a lock
  // frame on the next tick.
  const auto key = host.setRoomLock(true);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->size(), 16u);
  EXPECT_EQ(prefs.roomKey("ABCD"), key);
  host.tick();
  EXPECT_EQ(net.last()->sent.back(), R"({"key":")" + *key + R"(","t":"lock"})");
  EXPECT_EQ(host.setRoomLock(true), key) << "locking again keeps the key";
  // Unlocking sends an empty key and removes the stored one.
  EXPECT_EQ(host.setRoomLock(false), std::nullopt);
  host.tick();
  EXPECT_EQ(net.last()->sent.back(), R"({"key":"","t":"lock"})");
  EXPECT_EQ(prefs.roomKey("ABCD"), std::nullopt);
  host.forgetHostKey();
  EXPECT_EQ(prefs.hostKey("ABCD"), std::nullopt);

  RelayClient guest(seeded("g2"));
  guest.connect(net, prefs, {"https://page.test", std::nullopt, false});
  // Before join there is no room code to file the key under.
  guest.acceptInviteKey("zzzz");  // no room yet: kept for the dial only
  guest.join("wxyz", net.now());
  guest.acceptInviteKey("fresh123");
  // A key accepted after join is stored upper-cased under the room's code.
  EXPECT_EQ(prefs.roomKey("WXYZ"), "FRESH123");
}

}  // namespace
}  // namespace cf

#include "net/room_loopback.hpp"
#include "support/fake_peer_network.hpp"

namespace cf {
namespace {

// Three members with the mesh on: state frames ride the direct channels while every peer of a
// member is open, and the relay otherwise; a channel speaks only for its own member.
TEST(RelayClientMesh, StatesRideTheMeshWhereEveryPairIsOpenAndSpeakOnlyForTheirPeer) {
  RoomLoopback room;
  testing::FakePeerNetwork peers;
  // Members 2 and 3 never open a channel, so only member 1, the host, reaches everyone.
  peers.neverConnect(2, 3);
  std::vector<std::unique_ptr<RelayClient>> clients;
  double now = 1000;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(std::make_unique<RelayClient>(seeded(("m" + std::to_string(i)).c_str())));
    RelayClient& c = *clients.back();
    c.setName("M" + std::to_string(i + 1));
    if (i == 0) {
      c.host(std::string_view("MESH"), now);
    } else {
      c.join("MESH", now);
    }
    // Each client joins the loopback relay before its mesh is enabled on the factory numbered with
    // the id it will be given.
    room.connect(c, now);
    c.enableMesh(peers.factory(i + 1), {.enabled = true});
  }
  // 400 steps of 50 ms, 20 s in all, give member 2 time to give up on 3.
  for (int step = 0; step < 400; ++step) {
    now += 50;
    for (auto& c : clients) c->poll(now);
    room.pump(now);
  }
  RelayClient &one = *clients[0], &two = *clients[1], &three = *clients[2];
  ASSERT_EQ(one.localId(), 1);
  ASSERT_EQ(two.localId(), 2);
  ASSERT_EQ(three.localId(), 3);
  EXPECT_TRUE(one.mesh()->stateOf(2)->open);
  EXPECT_TRUE(one.mesh()->stateOf(3)->open);
  EXPECT_FALSE(two.mesh()->ready()) << "2 and 3 cannot reach each other";
  EXPECT_EQ(two.mesh()->relayOnly(), std::vector<int>{3});
  // meshPeak is 2, matching member 1's two open channels.
  EXPECT_EQ(one.meshPeak(), 2);

  // Member 1's states go on its channels only; member 2's through the relay.
  const std::uint64_t relayBefore = one.bytesSent();
  // Member 1 has both channels open, so sendStates puts nothing on the relay; member 2 has 3
  // relay-only and falls back to it.
  one.sendStates({RemoteState{.id = 1, .x = 5, .health = 100}});
  EXPECT_EQ(one.bytesSent(), relayBefore) << "nothing went to the relay";
  two.sendStates({RemoteState{.id = 2, .x = 6, .health = 100}});
  for (int step = 0; step < 4; ++step) {
    now += 20;
    room.pump(now);
  }
  ASSERT_TRUE(three.remoteStates().state(1));
  EXPECT_EQ(three.remoteStates().state(1)->x, 5);
  ASSERT_TRUE(three.remoteStates().state(2));
  EXPECT_EQ(three.remoteStates().state(2)->x, 6);

  // A frame on member 1's channel claiming member 2's body, or carrying anything but states.
  three.receiveFromPeer(1, R"({"t":"states","s":[{"id":2,"x":40}]})", now);
  three.receiveFromPeer(2, R"({"t":"death","victim":2,"n":5})", now);
  // Neither frame changed body 2, so it keeps the x of 6 that came by the relay.
  EXPECT_EQ(three.remoteStates().state(2)->x, 6);
  three.receiveFromPeer(1, R"({"t":"states","s":[{"id":101,"x":41}]})", now);
  EXPECT_EQ(three.remoteStates().state(101)->x, 41) << "the host's channel speaks for its bots";
}

}  // namespace
}  // namespace cf
