/*
 * Drives quick play against a fake network whose clock moves only in runFor: it measures relay
 * health times, lists rooms on the fastest relay and then joins the best room or decides to host,
 * saving the chosen relay in the preferences.
 */
#include "net/quick_play.hpp"

#include <gtest/gtest.h>

#include "../../support/fake_room_network.hpp"
#include "platform/native/memory_storage.hpp"

namespace cf {
namespace {

using testing::FakeRoomNetwork;

const std::vector<std::string> kRelays = {"https://a.test", "https://b.test", "https://c.test", "https://d.test",
                                          "https://e.test"};

// Advances the fake clock 100 ms per tick until an outcome comes or ms runs out, appending the
// status line whenever it changes.
std::optional<QuickPlayOutcome> runFor(FakeRoomNetwork& net, QuickPlay& q, double ms, std::vector<std::string>* lines = nullptr) {
  for (double t = 0; t < ms; t += 100) {
    net.clock += 100;
    const auto out = q.tick();
    if (lines && (lines->empty() || lines->back() != q.status())) lines->push_back(q.status());
    if (out) return out;
  }
  return std::nullopt;
}

TEST(QuickPlay, TheFastestRelayIsChosenAndItsBestRoomJoined) {
  FakeRoomNetwork net;
  MemoryStorage storage;
  RelayPrefs prefs(storage);
  // The last field of each answer is its delay; c's 429 rules it out and d has no answer, so b at
  // 42.4 ms wins and shows as 42 ms.
  net.answers["https://a.test/healthz"] = {200, R"({"ok":true})", false, 180};
  net.answers["https://b.test/healthz"] = {200, R"({"ok":true})", false, 42.4};
  net.answers["https://c.test/healthz"] = {429, "", false, 10};
  net.answers["https://e.test/healthz"] = {200, R"({"ok":true})", false, 1};  // fifth: never measured
  net.answers["https://b.test/rooms"] = {
      200, R"({"ok":true,"rooms":[{"code":"FULL1","members":8,"max":8,"mode":"tdm"},{"code":"BUSY1","members":3,"playing":true},)"
           R"({"code":"TDM01","members":2,"mode":"tdm"}]})", false, 5};
  QuickPlay q(net, prefs, kRelays, "tdm");
  std::vector<std::string> lines{q.status()};
  const auto out = runFor(net, q, 20000, &lines);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->relay, "https://b.test");
  ASSERT_TRUE(out->join);
  EXPECT_EQ(out->join->code, "TDM01") << "2 × 2 + 3 + 4 beats 3 × 2 + 0 + 0; the full room is skipped";
  EXPECT_EQ(lines, (std::vector<std::string>{"PLAY ONLINE — measuring relays for the lowest ping…",
                                             "PLAY ONLINE — b.test at 42 ms · looking for a lobby…",
                                             "PLAY ONLINE — joining room TDM01 (2/8)…"}));
  EXPECT_EQ(prefs.chosen(), "https://b.test");
  EXPECT_EQ(prefs.saved().front().url, "https://b.test");
  // Only the first four relays are probed, so e never appears among the recorded requests.
  for (const std::string& r : net.requests) EXPECT_EQ(r.find("e.test"), std::string::npos) << "four relays at most";
}

TEST(QuickPlay, NoRelayAnsweringTriesTheFirstAnywayAndHostsAfterThreeListings) {
  FakeRoomNetwork net;
  MemoryStorage storage;
  RelayPrefs prefs(storage);
  // No relay answers its health check, so the first is tried anyway; its empty listing is fetched
  // three times before the flow settles on hosting.
  net.answers["https://a.test/rooms"] = {200, R"({"ok":true,"rooms":[]})", false, 5};
  QuickPlay q(net, prefs, {"https://a.test", "https://b.test"}, "ffa");
  std::vector<std::string> lines{q.status()};
  const auto out = runFor(net, q, 30000, &lines);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->relay, "https://a.test");
  EXPECT_FALSE(out->join) << "no room: host one";
  EXPECT_EQ(lines[1], "PLAY ONLINE — no relay answered; trying a.test anyway…");
  int listings = 0;
  for (const std::string& r : net.requests) listings += r == "cors https://a.test/rooms";
  EXPECT_EQ(listings, 3);
  EXPECT_EQ(prefs.chosen(), std::nullopt) << "the first candidate stays as it was";
}

}  // namespace
}  // namespace cf
