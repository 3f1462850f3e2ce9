/*
 * Tests the pure room helpers. They normalise relay addresses, draw room codes, validate keys,
 * write and read invite links, make roster names unique, pick a room to join and classify relay
 * probe replies.
 */
#include "net/room_rules.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

// Normalising trims spaces, lower-cases the host and adds https to a bare host. It drops a
// trailing slash and a trailing /join, /healthz or /roominfo, including any query. Other schemes,
// an empty host, user info, a port over 65535 and control characters are refused.
TEST(RoomRules, RelayAddressesHaveOneForm) {
  const struct {
    const char* in;
    std::optional<std::string> out;
  } cases[] = {
      {"relay.example.org", "https://relay.example.org"},
      {"  wss://Relay.Example.org:8443/rooms/  ", "wss://relay.example.org:8443/rooms"},
      {"https://host/join", "https://host"},
      {"http://127.0.0.1:8080/HEALTHZ/", "http://127.0.0.1:8080"},
      {"ws://host/a/roominfo?room=X", "ws://host/a"},
      {"ftp://host", std::nullopt},
      {"https://", std::nullopt},
      {"https://user@host", std::nullopt},
      {"https://host:99999", std::nullopt},
      {"", std::nullopt},
      {"https://host/a/join/join", "https://host/a"},
      {"https://host/re\nlay", std::nullopt},
      {"https://ho\tst", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalizeRelayAddress(c.in), c.out) << c.in;
    // Normalising an output again must return it unchanged.
    if (c.out) EXPECT_EQ(normalizeRelayAddress(*c.out), c.out) << "one form: " << c.in;
  }
}

TEST(RoomRules, CodesKeysAndInviteLinks) {
  double r = 0;
  // The draw steps by 0.137 and wraps past 1, so the six draws land across the alphabet.
  const std::string code = drawRoomCode(6, [&] { return r = r + 0.137 > 1 ? r + 0.137 - 1 : r + 0.137; });
  EXPECT_EQ(code.size(), 6u);
  EXPECT_EQ(code.find_first_of("ILO01"), std::string::npos);
  // A draw near 1 picks the alphabet's last character, '9', each time.
  EXPECT_EQ(drawRoomCode(3, [] { return 0.9999; }), "999");
  EXPECT_TRUE(validRoomKey("ABCD"));
  EXPECT_FALSE(validRoomKey("abc1"));
  // Keys are upper case and at most 32 characters.
  EXPECT_FALSE(validRoomKey(std::string(33, 'A')));

  EXPECT_EQ(inviteLink("https://play.example", "ABC23", std::nullopt, "K3YK3Y"), "https://play.example/?room=ABC23&rk=K3YK3Y");
  // The key "bad key" is refused and left out, while the relay is percent-encoded.
  EXPECT_EQ(inviteLink("https://play.example", "ABC23", "wss://r.example", "bad key"),
            "https://play.example/?room=ABC23&relay=wss%3A%2F%2Fr.example");
  // The aliases code, relay and key are read. The room is upper-cased, the dash and space are
  // removed and it is cut to ABC23XYZ. The relay is normalised, dropping /join.
  const InviteLink link = readInviteLink({{"code", "ab-c2 3xyz99"}, {"relay", "r.example/join"}, {"key", "K3YK3Y"}});
  EXPECT_EQ(link.room, "ABC23XYZ");
  EXPECT_EQ(link.relay, "https://r.example");
  EXPECT_EQ(link.key, "K3YK3Y");
  // "a-b" becomes only two characters, and the lower-case key is refused.
  const InviteLink bad = readInviteLink({{"room", "a-b"}, {"rk", "k3y"}});
  EXPECT_FALSE(bad.room) << "fewer than 4 characters";
  EXPECT_FALSE(bad.key);
}

TEST(RoomRules, UniqueNamesInTheRoster) {
  EXPECT_EQ(uniqueName("Ace", 5, {"Bo"}), "Ace");
  // The clash is case-insensitive; the suffix number rises until the name is free, and a long name
  // is shortened to fit the suffix.
  EXPECT_EQ(uniqueName("Ace", 5, {"ace"}), "Ace-5");
  EXPECT_EQ(uniqueName("Ace", 5, {"Ace", "Ace-5"}), "Ace-6");
  EXPECT_EQ(uniqueName("ABCDEFGHIJKLMN", 5, {"abcdefghijklmn"}), "ABCDEFGHIJKL-5");
}

TEST(RoomRules, ChoosingARoomAndReadingAProbe) {
  // The trailing numbers are each room's score; a full room is never picked, and a mode match adds
  // to TEAMS's score for tdm.
  const std::vector<ListedRoom> rooms = {
      {"FULL", "tdm", 8, 8, false},
      {"BUSY", "ffa", 3, 8, true},   // 6
      {"QUIET", "ffa", 1, 8, false},  // 5
      {"TEAMS", "tdm", 1, 8, false},  // 9 for tdm
  };
  EXPECT_EQ(pickRoom(rooms, "tdm")->code, "TEAMS");
  EXPECT_EQ(pickRoom(rooms, "ctf")->code, "BUSY");
  EXPECT_FALSE(pickRoom({rooms[0]}, "tdm"));

  const struct {
    int status;
    const char* text;
    bool opaque;
    ProbeKind kind;
    bool self;
  } probes[] = {
      {200, R"({"ok":true,"relay":"cairnfall-selfhost"})", false, ProbeKind::online, true},
      {200, R"({"relay":"far"})", false, ProbeKind::online, false},
      {200, "relay up", false, ProbeKind::online, false},
      {200, "<!doctype html><p>relay</p>", false, ProbeKind::notRelay, false},
      {429, "", false, ProbeKind::outOfQuota, false},
      {500, "Error  1027: worker exceeded", false, ProbeKind::outOfQuota, false},
      {200, "You have reached their plan limits", false, ProbeKind::outOfQuota, false},
      {404, "not found", false, ProbeKind::notRelay, false},
      {0, "", true, ProbeKind::opaque, false},
      {0, "", false, ProbeKind::unreachable, false},
  };
  for (const auto& p : probes) {
    // Among other cases, a 429 status and the quota texts count as out of quota, an HTML page is
    // no relay, and status 0 is opaque or unreachable depending on the flag.
    const ProbeResult r = classifyProbe(p.status, p.text, p.opaque, 42);
    EXPECT_EQ(r.kind, p.kind) << p.status << " " << p.text;
    EXPECT_EQ(r.selfHosted, p.self) << p.text;
  }
}

}  // namespace
}  // namespace cf
