// A room of three peers played through the relay's room logic in memory: the terrain replay to a
// late joiner, deaths and claims across peers, and frames that lie about who sent them.
#include "app/cli/online_sim.hpp"

#include <gtest/gtest.h>

#include "core/json_fields.hpp"
#include "world/map_record.hpp"

namespace cf {
namespace {

MatchOptions hostOptions(int bots) {
  MatchOptions o;
  o.seed = "room-test";
  o.theme = "grass";
  o.rules = "tdm";
  o.botCount = bots;
  o.localName = "Host";
  return o;
}

// Writes `count` distinct cells on the host: planks on air in the map's upper layers.
int buildOnHost(Match& m, int count) {
  int done = 0;
  World& w = m.world();
  for (int y = w.sy() - 3; y > 0 && done < count; --y) {
    for (int z = 0; z < w.sz() && done < count; ++z) {
      for (int x = 0; x < w.sx() && done < count; ++x) {
        if (w.getBlock(x, y, z) == AIR && m.edits().commitEdit(x, y, z, PLANK)) ++done;
      }
    }
  }
  return done;
}

const KillRecord* lastKill(const Match& m) {
  return m.killLog().records().empty() ? nullptr : &m.killLog().records().back();
}

TEST(OnlineSim, LateJoinerGetsOneReplayInPiecesAndEveryWorldAgrees) {
  OnlineSim sim;
  OnlinePeer& host = sim.addHost(hostOptions(2), false);
  OnlinePeer& early = sim.addGuest("Early", false);
  sim.startMatch();
  sim.run(1);
  ASSERT_TRUE(early.match);
  ASSERT_EQ(buildOnHost(*host.match, 3000), 3000);
  sim.run(1);
  EXPECT_TRUE(sim.worldsAgree()) << "edits reach the members already there";
  EXPECT_EQ(early.net->tally().replayEdits, 0u);

  OnlinePeer& late = sim.addGuest("Late", false);
  sim.run(3);
  ASSERT_TRUE(late.match);
  EXPECT_TRUE(late.match->spectating()) << "a member who came during the match watches first";
  EXPECT_EQ(late.net->tally().replayEdits, 3000u) << "exactly one replay of every edited cell";
  EXPECT_GT(late.net->tally().replaysTaken, 1u) << "the replay went in pieces";
  EXPECT_EQ(sim.loopback().refused(), 0u) << "no piece broke the relay's limits";
  EXPECT_TRUE(sim.worldsAgree());
  EXPECT_EQ(cellDigest(late.match->world().blocks()), cellDigest(host.match->world().blocks()));

  // Once deployed, the late member is a body everywhere.
  sim.run(10);
  EXPECT_FALSE(late.match->spectating());
  const int lateId = late.client->localId();
  ASSERT_NE(host.match->playerById(lateId), nullptr);
  EXPECT_TRUE(host.match->playerById(lateId)->netRemote);
  ASSERT_NE(early.match->playerById(lateId), nullptr);
}

TEST(OnlineSim, BotsDeathsAndClaimsCrossPeersOnce) {
  OnlineSim sim;
  MatchOptions opts = hostOptions(2);
  opts.stillBots = true;
  OnlinePeer& host = sim.addHost(opts, false);
  OnlinePeer& guest = sim.addGuest("Guest", false);
  sim.startMatch();
  sim.run(2);
  ASSERT_TRUE(guest.match);
  // Sides by room order: the host and bot 102 on one, the guest and bot 101 on the other.
  Player* hostBot = host.match->playerById(102);
  Player* guestView = guest.match->playerById(102);
  ASSERT_NE(hostBot, nullptr);
  ASSERT_NE(guestView, nullptr);
  EXPECT_FALSE(hostBot->netRemote);
  EXPECT_TRUE(guestView->netRemote) << "a client never simulates bots";
  EXPECT_NEAR(guestView->body.pos.x, hostBot->body.pos.x, 0.05) << "the puppet stands where the host's bot does";

  // The host's bot dies on the host; the guest learns it from the death and the state.
  Player& hostBody = host.match->local();
  ASSERT_TRUE(host.match->isHostile(hostBody, *hostBot));
  ASSERT_TRUE(host.match->damageTarget(*hostBot, 500, std::nullopt, &hostBody, "railgun"));
  sim.run(0.5);
  EXPECT_FALSE(guestView->alive);
  ASSERT_NE(lastKill(*guest.match), nullptr);
  EXPECT_EQ(lastKill(*guest.match)->victim.name, hostBot->name);
  EXPECT_EQ(lastKill(*guest.match)->killer.name, "Host");

  // Two claims for one lethal hit on the guest's body: one death.
  Player& guestBody = guest.match->local();
  const int guestId = guest.client->localId();
  const int deathsBefore = guestBody.stats.deaths;
  for (int i = 0; i < 2; ++i)
    host.client->sendMatch("claim", {{"from", 1}, {"to", guestId}, {"dmg", 120}, {"weapon", "railgun"}});
  sim.run(0.2);
  EXPECT_FALSE(guestBody.alive);
  EXPECT_EQ(guestBody.stats.deaths, deathsBefore + 1);
  EXPECT_EQ(guest.net->tally().claimKills, 1u);
  // The guest announced its own death; the host books it for the puppet.
  sim.run(0.5);
  ASSERT_NE(host.match->playerById(guestId), nullptr);
  EXPECT_FALSE(host.match->playerById(guestId)->alive);

  // A claim beyond what the weapon can deal is refused.
  guestBody.respawnAt(guestBody.body.pos, 100);
  host.client->sendMatch("claim", {{"from", 1}, {"to", guestId}, {"dmg", 400}, {"weapon", "pistol"}});
  sim.run(0.2);
  EXPECT_TRUE(guestBody.alive);
  EXPECT_EQ(guestBody.health, 100);
}

TEST(OnlineSim, FramesThatLieAboutTheirSenderAreIgnored) {
  OnlineSim sim;
  OnlinePeer& host = sim.addHost(hostOptions(2), false);
  OnlinePeer& b = sim.addGuest("Bee", false);
  OnlinePeer& c = sim.addGuest("Cee", false);
  sim.startMatch();
  sim.run(2);
  ASSERT_TRUE(b.match && c.match);
  const int bId = b.client->localId(), cId = c.client->localId();
  ASSERT_EQ(bId, 2);
  const std::vector<RoomMember> roster = c.client->members();
  ASSERT_EQ(roster.size(), 3u);
  Player* cOnHost = host.match->playerById(cId);
  ASSERT_NE(cOnHost, nullptr);
  const glm::dvec3 cWhere = cOnHost->body.pos;

  struct Case {
    const char* what;
    std::string frame;
  };
  const Case cases[] = {
      {"a host-only roster from a guest",
       R"({"t":"roster","members":[{"id":2,"name":"Bee"}],"hostId":1})"},
      {"a host-only bank from a guest", R"({"t":"bank","red":99,"blue":0,"n":11})"},
      {"a state for another member's id",
       R"({"t":"states","s":[{"id":)" + std::to_string(cId) + R"(,"x":1,"y":60,"z":1,"alive":true,"health":100}]})"},
      {"a state for the host's bot", R"({"t":"states","s":[{"id":101,"x":1,"y":60,"z":1,"alive":false}]})"},
      {"a death for the host's own bot", R"({"t":"death","victim":101,"killer":2,"weapon":"knife","cause":"weapon","n":12})"},
      {"a claim in another member's name", R"({"t":"claim","from":1,"to":)" + std::to_string(cId) +
                                               R"(,"dmg":90,"weapon":"sniper","n":13})"},
  };
  const std::size_t killsOnC = c.match->killLog().added();
  for (const Case& k : cases) {
    sim.loopback().inject(*b.client, k.frame, sim.nowMs());
    sim.run(0.3);
    EXPECT_EQ(c.client->members(), roster) << k.what;
    EXPECT_TRUE(c.match->playerById(101)->alive) << k.what;
    EXPECT_TRUE(host.match->playerById(101)->alive) << k.what;
    EXPECT_EQ(c.match->killLog().added(), killsOnC) << k.what;
    EXPECT_EQ(c.match->local().health, 100) << k.what;
    EXPECT_NEAR(host.match->playerById(cId)->body.pos.x, cWhere.x, 1.0) << k.what;
  }
}

}  // namespace
}  // namespace cf
