#include "net/relay_client.hpp"

#include <gtest/gtest.h>

#include <map>

#include "core/rng.hpp"
#include "net/relay_hub.hpp"

namespace cf {
namespace {

// Members wired through an in-process relay; `pump` moves every frame until the room is quiet.
struct Room {
  RelayHub hub{"test"};
  std::map<RelaySocket, RelayClient*> clients;
  double now = 1000;

  void connect(RelaySocket s, RelayClient& c) {
    clients[s] = &c;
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
        c->takeChannelFrames();  // another device: the channel does not reach it
        for (const std::string& f : c->takeRelayFrames()) {
          any = true;
          now += 20;
          deliver(hub.onFrame(s, f, now).out);
        }
      }
      if (!any) return;
    }
  }
};

std::function<double()> seeded(const char* seed) {
  auto rng = std::make_shared<Rng>(seed);
  return [rng] { return rng->next(); };
}

TEST(RelayClient, HostJoinersUniqueNamesAndTheRoster) {
  Room room;
  std::vector<RoomMember> seenByB;
  RelayClient a(seeded("a")), b(seeded("b"), {.onRoster = [&](const auto& m) { seenByB = m; }}), c(seeded("c"));
  EXPECT_EQ(a.host(std::string_view("  abc "), room.now), "ABC");
  a.setName("Host");
  room.connect(1, a);
  b.setName("Ace");
  b.join("abc", room.now);
  EXPECT_GE(b.localId(), 1000) << "provisional until the welcome";
  room.connect(2, b);
  EXPECT_EQ(b.localId(), 2);
  EXPECT_TRUE(b.identified());
  c.setName("ace");
  c.join("ABC", room.now);
  room.connect(3, c);
  ASSERT_EQ(a.members().size(), 3u);
  EXPECT_EQ(a.members()[1], (RoomMember{2, "Ace", false}));
  EXPECT_EQ(a.members()[2], (RoomMember{3, "ace-3", false})) << "a name already in use gets the id";
  EXPECT_EQ(seenByB, a.members()) << "guests take the host's roster";
  EXPECT_EQ(a.playerCount(), 3);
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
  const std::vector<std::string> channel = b.takeChannelFrames();
  ASSERT_EQ(channel.size(), 1u);
  room.pump();
  a.receive(channel[0], RoomSource::channel, room.now);
  EXPECT_EQ(chatsA, std::vector<std::string>{"Bo:hello there"});

  // A match runs: a newcomer is a spectator until its deploy request is granted.
  a.matchStarted(nlohmann::json{{"seed", "s"}, {"rules", "tdm"}});
  room.pump();
  c.join("ROOM", room.now);
  room.connect(3, c);
  EXPECT_TRUE(a.members().back().spec);
  c.requestDeploy();
  room.pump();
  EXPECT_TRUE(deployed);
  EXPECT_FALSE(a.members().back().spec);

  // A direct message reaches its addressee only; a bad address sends nothing.
  EXPECT_EQ(a.sendDm(3, "psst"), "psst");
  EXPECT_EQ(a.sendDm(-1, "no"), "");
  room.pump();
  EXPECT_EQ(dmsC, std::vector<std::string>{"psst"});
  EXPECT_TRUE(dmsB.empty());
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
  a.poll(room.now + 9000);
  EXPECT_EQ(a.members().size(), 2u);
  // Once the relay drops it, the next roster from the relay removes it.
  a.receive(R"({"t":"roster","members":[{"id":1,"name":""}],"hostId":1})", RoomSource::relay, room.now + 14000);
  EXPECT_EQ(a.members().size(), 1u);
}

}  // namespace
}  // namespace cf
