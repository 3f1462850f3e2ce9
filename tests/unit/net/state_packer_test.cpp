/*
 * Tests StatePacker, which decides on each tick which body states to send. A changed state goes at
 * once, and an unchanged one repeats on a heartbeat whose gap doubles up to 8 s. A bot outside the
 * urgent set rides only every third tick, and reset forgets everything sent.
 */
#include "net/state_packer.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

// Builds a body with a fixed pose and full health; only x varies between calls.
RemoteState body(int id, double x = 10) {
  RemoteState s;
  s.id = id;
  s.name = "B" + std::to_string(id);
  s.x = x;
  s.y = 20;
  s.z = 30;
  s.health = 100;
  return s;
}

TEST(StatePacker, StillBodiesGoQuieterAndQuieter) {
  StatePacker p;
  const std::vector<RemoteState> one = {body(1)};
  ASSERT_TRUE(p.pack(one, 0));
  std::vector<double> sentAt;
  for (int tick = 1; tick <= 300; ++tick) {
    const double now = tick * kStateTickSec;
    if (const auto out = p.pack(one, now)) {
      ASSERT_EQ(out->size(), 1u);
      // Rounded to tenths because tick times are sums of kStateTickSec and are not exact.
      sentAt.push_back(std::round(now * 10) / 10);
    }
  }
  EXPECT_EQ(sentAt, (std::vector<double>{1, 3, 7, 15, 23}));  // gaps of 1, 2, 4, 8, 8 s
  // A change goes at once and the gap starts again at 1 s.
  const auto moved = p.pack({body(1, 11)}, 30.1);
  ASSERT_TRUE(moved);
  EXPECT_EQ(p.quietGap(), kHeartbeatSec);
}

TEST(StatePacker, WhatCountsAsAChange) {
  // Both sides are rounded as they would be on the wire before comparing.
  const RemoteState base = roundedForWire(body(1));
  const auto with = [&](auto change) {
    RemoteState s = base;
    change(s);
    return stateChanged(base, roundedForWire(s));
  };
  // A 0.014 move in x does not count as a change, while 0.02 does.
  EXPECT_FALSE(with([](RemoteState& s) { s.x += 0.014; }));
  EXPECT_TRUE(with([](RemoteState& s) { s.x += 0.02; }));
  EXPECT_FALSE(with([](RemoteState& s) { s.yaw += 0.003; }));
  EXPECT_TRUE(with([](RemoteState& s) { s.pitch += 0.005; }));
  EXPECT_FALSE(with([](RemoteState& s) { s.vx += 3; })) << "velocity alone is no change";
  EXPECT_TRUE(with([](RemoteState& s) { s.health -= 1; }));
  EXPECT_TRUE(with([](RemoteState& s) { s.sk = "rifle:1"; }));
  EXPECT_TRUE(with([](RemoteState& s) { s.shr = std::array<double, 6>{0, 0, 0, 1, 0, 0}; }));
  EXPECT_TRUE(with([](RemoteState& s) { s.mt = "iron"; }));
  EXPECT_TRUE(with([](RemoteState& s) { s.name = "Renamed"; }));
}

TEST(StatePacker, ABotThatIsNotShootingGoesOnItsSlowCadence) {
  StatePacker p;
  const std::set<int> urgent = {1};
  double x = 0;
  // The first call at time 0 sends every body, whatever the urgent set holds.
  ASSERT_TRUE(p.pack({body(1), body(103, x)}, 0, urgent));  // tick 1: everything, as the first heartbeat
  std::vector<int> ticksWithBot;
  for (int tick = 2; tick <= 10; ++tick) {
    x += 1;
    const auto out = p.pack({body(1), body(103, x)}, tick * kStateTickSec, urgent);
    if (out && std::any_of(out->begin(), out->end(), [](const RemoteState& s) { return s.id == 103; }))
      ticksWithBot.push_back(tick);
  }
  // Body 103 is in the tick only when tick + 103 is divisible by 3, which gives ticks 2, 5 and 8.
  EXPECT_EQ(ticksWithBot, (std::vector<int>{2, 5, 8})) << "(tick + 103) divisible by 3";

  // A pending shot makes it urgent: every tick.
  const std::set<int> shooting = {1, 103};
  int sent = 0;
  for (int tick = 11; tick <= 16; ++tick) {
    x += 1;
    const auto out = p.pack({body(1), body(103, x)}, tick * kStateTickSec, shooting);
    sent += out && std::any_of(out->begin(), out->end(), [](const RemoteState& s) { return s.id == 103; });
  }
  EXPECT_EQ(sent, 6);
}

TEST(StatePacker, NothingToPackAndResets) {
  StatePacker p;
  EXPECT_FALSE(p.pack({}, 0));
  ASSERT_TRUE(p.pack({body(1)}, 0));
  // An unchanged body 0.1 s later is inside its heartbeat gap, so nothing goes.
  EXPECT_FALSE(p.pack({body(1)}, 0.1));
  p.reset();
  EXPECT_TRUE(p.pack({body(1)}, 0.2)) << "after a reset every state is new";
  // A body that left and came back is new again.
  ASSERT_TRUE(p.pack({body(2)}, 0.3));
  // Body 1 was missing from the previous call, so it counts as new again.
  EXPECT_TRUE(p.pack({body(1), body(2)}, 0.4));
}

}  // namespace
}  // namespace cf
