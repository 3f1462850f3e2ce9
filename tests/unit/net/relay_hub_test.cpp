/*
 * Tests for RelayHub, the relay's room logic with no sockets of its own: join and leave return
 * deliveries (a target socket and a text), onFrame checks one client frame and returns deliveries
 * plus refused and disconnect flags, and canJoin, rooms, roomInfo and healthz build the relay's
 * HTTP answers. Time is passed in as milliseconds on each call, which drives the rate bucket and
 * lock expiry. Sockets are plain numbers the tests choose.
 */
#include "net/relay_hub.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace cf {
namespace {

using Json = nlohmann::json;

// The frames one socket received.
std::vector<Json> framesTo(const std::vector<RelayDelivery>& out, RelaySocket s) {
  // Picks out one socket's deliveries and parses each, so a test can compare whole JSON objects.
  std::vector<Json> got;
  for (const RelayDelivery& d : out)
    if (d.to == s) got.push_back(Json::parse(d.text));
  return got;
}

TEST(RelayHub, WelcomeIdsHostAndRosterAnswer) {
  RelayHub hub("test-selfhost");
  ASSERT_TRUE(hub.canJoin("ROOM1", "", 0).ok);
  // The first joiner gets id 1 and is the host; later joiners get the next ids and are not.
  EXPECT_EQ(framesTo(hub.join(10, "ROOM1", 0), 10).at(0), (Json{{"t", "welcome"}, {"id", 1}, {"host", true}}));
  EXPECT_EQ(framesTo(hub.join(11, "ROOM1", 0), 11).at(0), (Json{{"t", "welcome"}, {"id", 2}, {"host", false}}));
  EXPECT_EQ(framesTo(hub.join(12, "ROOM1", 0), 12).at(0)["id"], 3);
  hub.leave(11);
  // After id 2 leaves, the lowest free id is given to the next joiner.
  EXPECT_EQ(framesTo(hub.join(13, "ROOM1", 0), 13).at(0)["id"], 2) << "a freed id is given again";

  hub.onFrame(13, R"({"t":"hello","id":2,"name":"Ace"})", 10);
  const RelayFrameResult r = hub.onFrame(12, R"({"t":"rosterReq","n":1})", 10);
  ASSERT_EQ(r.out.size(), 1u) << "answered to its sender only, not forwarded";
  const Json roster = Json::parse(r.out[0].text);
  EXPECT_EQ(r.out[0].to, 12u);
  EXPECT_EQ(roster["t"], "roster");
  EXPECT_FALSE(roster.contains("rf")) << "the relay's own frames carry no rf";
  EXPECT_EQ(roster["members"].size(), 3u);
  // Socket 13 (id 2) joined last and is the third member listed; its name comes from its hello.
  EXPECT_EQ(roster["members"][2], (Json{{"id", 2}, {"name", "Ace"}}));
}

TEST(RelayHub, ForwardingStampsRfStripsHkAndRoutesTo) {
  RelayHub hub("t");
  for (RelaySocket s : {1, 2, 3}) hub.join(s, "R", 0);
  // A forged rf is replaced by the sender's id; the sender gets nothing back.
  RelayFrameResult r = hub.onFrame(2, R"({"t":"states","s":[],"rf":1})", 1);
  EXPECT_TRUE(framesTo(r.out, 2).empty());
  ASSERT_EQ(framesTo(r.out, 1).size(), 1u);
  EXPECT_EQ(framesTo(r.out, 1)[0]["rf"], 2);
  EXPECT_EQ(framesTo(r.out, 3)[0]["rf"], 2);
  // The host key stays with the relay.
  r = hub.onFrame(1, R"({"t":"hello","id":1,"name":"Host","hk":"secret-host-key"})", 2);
  for (const RelayDelivery& d : r.out) EXPECT_EQ(d.text.find("secret-host-key"), std::string::npos);
  EXPECT_FALSE(framesTo(r.out, 2).at(0).contains("hk"));
  r = hub.onFrame(1, R"({"t":"chat","text":"x","hk":"secret-host-key"})", 2);
  EXPECT_FALSE(framesTo(r.out, 2).at(0).contains("hk")) << "whatever frame carries it";
  // A direct message reaches its addressee only.
  r = hub.onFrame(1, R"({"t":"dm","to":3,"text":"hi"})", 3);
  ASSERT_EQ(r.out.size(), 1u);
  EXPECT_EQ(r.out[0].to, 3u);
  // The host leaves; the longest-present member becomes the host, and the host comes back by its key.
  const auto after = hub.leave(1);
  // Socket 2 (id 2) has been present longest, so it takes id 1 and the host role.
  EXPECT_EQ(framesTo(after, 2).at(0), (Json{{"t", "welcome"}, {"id", 1}, {"host", true}}));
  hub.join(4, "R", 4);
  r = hub.onFrame(4, R"({"t":"hello","name":"Host","hk":"secret-host-key"})", 5);
  // Presenting the host key does not win back the host role while id 1 is taken.
  EXPECT_TRUE(framesTo(r.out, 4).empty()) << "id 1 is taken: no second host";
}

// The nesting limit lies between depth 30 and 40; depth is measured before parsing, so a depth of
// 16300 is refused without being read.
TEST(RelayHub, AFrameNestedDeepIsRefusedBeforeItIsRead) {
  RelayHub hub("t");
  hub.join(1, "R", 0);
  hub.join(2, "R", 0);
  const auto nested = [](int depth) {
    return R"({"t":"chat","text":"x","pad":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  EXPECT_FALSE(hub.onFrame(2, nested(30), 0).refused);
  EXPECT_TRUE(hub.onFrame(2, nested(40), 0).refused);
  // Deep enough to overflow a recursive reader's stack, and within the frame size.
  const RelayFrameResult r = hub.onFrame(2, nested(16300), 0);
  EXPECT_TRUE(r.refused);
  EXPECT_TRUE(r.out.empty());
  EXPECT_FALSE(hub.onFrame(2, R"({"t":"chat","text":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", 0).refused)
      << "brackets inside strings do not count";
}

// Each bad frame is refused with no deliveries and counts as a strike against its sender.
TEST(RelayHub, RefusesWhatIsNotARoomFrame) {
  RelayHub hub("t");
  hub.join(1, "R", 0);
  hub.join(2, "R", 0);
  const struct {
    const char* what;
    std::string text;
  } bad[] = {
      {"not JSON", "hello there"},
      {"not an object", "[1,2]"},
      {"no t", R"({"x":1})"},
      {"t not a string", R"({"t":5})"},
      {"unknown type", R"({"t":"nuke"})"},
      {"the relay's own type", R"({"t":"welcome","id":1,"host":true})"},
      {"a callsign too long", R"({"t":"hello","name":"ABCDEFGHIJKLMNO"})"},
      {"chat too long", R"({"t":"chat","text":")" + std::string(241, 'x') + R"("})"},
      {"a lock from a guest", R"({"t":"lock","key":"k"})"},
      {"a frame over 32768 units", R"({"t":"chat","pad":")" + std::string(32760, 'x') + R"("})"},
  };
  for (const auto& b : bad) {
    const RelayFrameResult r = hub.onFrame(2, b.text, 0);
    EXPECT_TRUE(r.refused) << b.what;
    EXPECT_TRUE(r.out.empty()) << b.what;
  }
  // Ten strikes: the sender is told to go; the room still forwards the host's frames.
  EXPECT_TRUE(hub.onFrame(2, "{}", 0).disconnect);
  EXPECT_EQ(hub.onFrame(1, R"({"t":"chat","text":"still here"})", 0).out.size(), 1u);
  // Exactly at the limits is fine.
  hub.join(3, "R", 0);
  // 14 characters is the callsign limit and 240 the chat limit; one more is refused.
  EXPECT_FALSE(hub.onFrame(3, R"({"t":"hello","name":"ABCDEFGHIJKLMN"})", 0).refused);
  EXPECT_FALSE(hub.onFrame(3, R"({"t":"chat","text":")" + std::string(240, 'x') + R"("})", 0).refused);
  // Replacing three x with é gives 238 UTF-16 units but 239 bytes; only the unit count is checked
  // against the limit.
  EXPECT_FALSE(hub.onFrame(3, R"({"t":"chat","text":")" + std::string(240, 'x').replace(0, 3, "é") + R"("})", 0).refused)
      << "counted in UTF-16 units, not bytes";
}

// Each socket has a bucket of 120 tokens that refills one token every 1000/60 ms. At a single
// instant 120 of 121 frames pass; just over 16.7 ms later one more does.
TEST(RelayHub, TokenBucketAndFlooding) {
  RelayHub hub("t");
  hub.join(1, "R", 0);
  hub.join(2, "R", 0);
  int passed = 0;
  for (int i = 0; i < 121; ++i) passed += !hub.onFrame(1, R"({"t":"states","s":[]})", 1000).refused;
  EXPECT_EQ(passed, 120) << "121 frames at once: the burst of 120 passes";
  EXPECT_FALSE(hub.onFrame(1, R"({"t":"states","s":[]})", 1000 + 1000.0 / 60 + 1).refused) << "one more token a 60th";
  // A flooder goes after its strikes; the others play on.
  bool gone = false;
  // Rate refusals also count as strikes, so a sender that keeps flooding is told to disconnect
  // within 50 frames.
  for (int i = 0; i < 50 && !gone; ++i) gone = hub.onFrame(1, R"({"t":"states","s":[]})", 1100).disconnect;
  EXPECT_TRUE(gone);
  // Buckets are per socket: socket 2 is untouched by socket 1's flood.
  EXPECT_FALSE(hub.onFrame(2, R"({"t":"states","s":[]})", 1100).refused);
}

TEST(RelayHub, LocksCapacityAndTheRoomList) {
  RelayHub hub("t");
  // Empty codes and codes with spaces or punctuation are rejected.
  EXPECT_FALSE(hub.canJoin("", "", 0).ok);
  EXPECT_FALSE(hub.canJoin("bad code!", "", 0).ok);
  for (RelaySocket s = 1; s <= 16; ++s) {
    ASSERT_TRUE(hub.canJoin("FULL", "", 0).ok) << s;
    hub.join(s, "FULL", 0);
  }
  const RelayJoinCheck full = hub.canJoin("FULL", "", 0);
  EXPECT_FALSE(full.ok);
  // A room holds 16; the 17th gets status 503.
  EXPECT_EQ(full.status, 503);

  hub.join(100, "L", 0);
  // Socket 100 is alone in L and so is its host, which may lock it; the host is told with a locked
  // frame.
  const RelayFrameResult lock = hub.onFrame(100, R"({"t":"lock","key":"abc"})", 0);
  EXPECT_EQ(framesTo(lock.out, 100).at(0), (Json{{"t", "locked"}, {"on", true}}));
  EXPECT_FALSE(hub.canJoin("L", "", 1).ok);
  // A wrong key gets 403; the matching key lets the joiner in.
  EXPECT_EQ(hub.canJoin("L", "xyz", 1).status, 403);
  EXPECT_TRUE(hub.canJoin("L", "abc", 1).ok);
  // A lobby frame from the host sets the mode that the room list shows.
  hub.onFrame(100, R"({"t":"lobby","rules":"ctf"})", 2);
  const Json rooms = Json::parse(hub.rooms(2));
  ASSERT_EQ(rooms["rooms"].size(), 2u);
  EXPECT_EQ(rooms["rooms"][1], (Json{{"code", "L"}, {"mode", "ctf"}, {"members", 1}, {"max", 16}, {"playing", false}}));
  EXPECT_EQ(Json::parse(hub.roomInfo("L", 2)), (Json{{"ok", true}, {"locked", true}, {"members", 1}, {"max", 16}}));
  EXPECT_EQ(Json::parse(hub.healthz())["relay"], "t");
  // Just after 12 hours the lock has lapsed and no key is needed.
  EXPECT_TRUE(hub.canJoin("L", "", 12 * 3600 * 1000.0 + 1).ok) << "a lock lasts 12 hours";
  hub.leave(100);
  EXPECT_EQ(Json::parse(hub.rooms(3))["rooms"].size(), 1u) << "an empty room is not listed";
}

}  // namespace
}  // namespace cf
