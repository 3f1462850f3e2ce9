/*
 * Tests the wire form of a single RemoteState and the RemoteStates store that merges incoming
 * "states" frames. toWire rounds and trims a state, and fromWire reads it back, filling defaults.
 * RemoteStates is built with the receiver's own id and keeps the last accepted state for each id,
 * along with a version stamp. receive returns the shots announced by a new sequence in sk.
 */
#include "net/remote_state.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

using Json = nlohmann::json;

// Wraps a list of body objects in a "states" frame, the shape receive reads.
Json states(std::vector<Json> list) { return Json{{"t", "states"}, {"s", list}}; }

// x 1.23456 rounds to two places, 1.23, and yaw 3.14159 to three, 3.142. Team 6 keeps its low two
// bits, 0b10, which is 2. An unset mt is written as null, while an unset sp is omitted.
TEST(RemoteState, RoundedOnTheWireAndReadBackWithDefaults) {
  RemoteState s;
  s.id = 3;
  s.name = "Ace";
  s.x = 1.23456;
  s.vy = -0.005;
  s.yaw = 3.14159;
  s.health = 57;
  s.tm = 6;
  s.sk = "rifle:4";
  const Json w = toWire(s);
  EXPECT_EQ(w["x"], 1.23);
  EXPECT_EQ(w["yaw"], 3.142);
  EXPECT_EQ(w["tm"], 2) << "the low 2 bits of the team";
  EXPECT_TRUE(w["mt"].is_null());
  EXPECT_FALSE(w.contains("sp")) << "optional members without a value are left out";
  EXPECT_EQ(fromWire(w), roundedForWire(s));
  EXPECT_EQ(fromWire(Json{{"id", 3}, {"st", "x"}}).st, kStanceOnGround) << "a non-number stance reads as on the ground";
}

TEST(RemoteStates, MergedMemberByMemberWithinTheLimits) {
  RemoteStates r(1);
  // The second frame carries only x, so sp and name from the first frame must stay.
  r.receive(states({{{"id", 2}, {"x", 5}, {"sp", "jetpack"}, {"name", "Bee"}}}));
  r.receive(states({{{"id", 2}, {"x", 6}}}));
  const auto s = r.state(2);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->x, 6);
  EXPECT_EQ(s->sp, "jetpack") << "a state without sp leaves the stored one";
  EXPECT_EQ(s->name, "Bee");

  std::vector<Json> many;
  // Forty ids from 10 to 49 are sent, but receive reads at most 32 entries of one frame.
  for (int id = 10; id < 50; ++id) many.push_back({{"id", id}, {"x", 1}});
  RemoteStates forty(1);
  forty.receive(states(many));
  EXPECT_EQ(forty.ids().size(), 32u) << "only the first 32 are looked at";

  RemoteStates bad(1);
  bad.receive(states({{{"id", 1}, {"x", 1}},            // the receiver's own
                      {{"id", 4096}, {"x", 1}},         // outside 1..4095
                      {{"id", 2.5}, {"x", 1}},          // not an integer
                      {{"id", 3}, {"x", "far"}},        // fails the body check
                      {{"id", 4}, {"health", 100000}},  // likewise
                      {{"id", 5}, {"x", 2}}}));
  EXPECT_EQ(bad.ids(), std::vector<int>{5});
  // A single "state" frame whose s is one object is accepted as well.
  bad.receive(Json{{"t", "state"}, {"s", {{"id", 6}, {"y", 3}}}});
  EXPECT_EQ(bad.ids(), (std::vector<int>{5, 6}));

  // With the relay's mark, a member's states are its own; the host's also its bodies above 100.
  RemoteStates marked(3);
  // The relay's mark 2 is the sender; a guest's frame may carry only its own id, so 4 and 101 are
  // refused.
  marked.receive(states({{{"id", 2}, {"x", 1}}, {{"id", 4}, {"x", 1}}, {{"id", 101}, {"x", 1}}}), 2);
  EXPECT_EQ(marked.ids(), std::vector<int>{2});
  // Sender 1 is the host: its own id and bodies 101 and 230 are accepted, but its entry for member
  // 2 is ignored.
  marked.receive(states({{{"id", 1}, {"x", 1}}, {{"id", 101}, {"x", 1}}, {{"id", 230}, {"x", 1}}, {{"id", 2}, {"x", 9}}}), 1);
  EXPECT_EQ(marked.ids(), (std::vector<int>{1, 2, 101, 230}));
  EXPECT_EQ(marked.state(2)->x, 1) << "the host does not speak for member 2";
  const std::uint64_t stamp = marked.version(2);
  marked.receive(states({{{"id", 2}, {"x", 3}}}), 2);
  EXPECT_GT(marked.version(2), stamp) << "a stored state moves its stamp";
  marked.forget(2);
  marked.receive(states({{{"id", 2}, {"x", 4}}}), 2);
  // Stamps keep rising across forget, so a consumer never mistakes a rejoined member's state for
  // an old one.
  EXPECT_GT(marked.version(2), stamp) << "stamps never come back after a member left";
}

TEST(RemoteStates, AShotFiresOncePerNewSequenceWithItsRayWhenValid) {
  RemoteStates r(1);
  const auto shot = [&](Json s) { return r.receive(states({std::move(s)})); };
  // sk is "weapon:sequence". shr holds an origin and then a direction, and the direction (0,0,2)
  // is normalised to (0,0,1).
  auto fired = shot({{"id", 2}, {"sk", "rifle:6"}, {"shr", {0, 1, 0, 0, 0, 2}}});
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].weapon, "rifle");
  ASSERT_TRUE(fired[0].ray);
  EXPECT_EQ((*fired[0].ray)[5], 1) << "the direction is normalised";
  // Sequence 6 again, no sk at all, and the older 5 fire nothing; only 7, above the last seen,
  // fires.
  EXPECT_TRUE(shot({{"id", 2}, {"sk", "rifle:6"}}).empty()) << "a repeated sequence fires nothing";
  EXPECT_TRUE(shot({{"id", 2}, {"x", 3}}).empty()) << "nor does the stored one again";
  EXPECT_EQ(shot({{"id", 2}, {"sk", "rifle:7"}}).size(), 1u);
  EXPECT_TRUE(shot({{"id", 2}, {"sk", "rifle:5"}}).empty()) << "an older one neither";

  const struct {
    const char* what;
    Json shr;
  } badRays[] = {
      {"five numbers", {0, 1, 0, 0, 0}},
      {"a non-number", {0, 1, 0, "x", 0, 1}},
      {"a direction of length 0.4", {0, 1, 0, 0, 0.4, 0}},
  };
  // The sequences start at 11, above the 7 already seen, so each bad ray still fires a shot.
  long long seq = 10;
  for (const auto& b : badRays) {
    const auto f = shot({{"id", 2}, {"sk", "launcher:" + std::to_string(++seq)}, {"shr", b.shr}});
    ASSERT_EQ(f.size(), 1u) << b.what;
    EXPECT_EQ(f[0].weapon, "launcher");
    EXPECT_FALSE(f[0].ray) << b.what << ": drawn from the body's pose";
  }
  // sequenceOf reads the number after the last colon; zero, a negative number or no colon give
  // nothing.
  EXPECT_EQ(sequenceOf("a:b:12"), 12);
  EXPECT_EQ(sequenceOf("rifle:0"), std::nullopt);
  EXPECT_EQ(sequenceOf("rifle:-3"), std::nullopt);
  EXPECT_EQ(sequenceOf("rifle"), std::nullopt);
}

}  // namespace
}  // namespace cf
