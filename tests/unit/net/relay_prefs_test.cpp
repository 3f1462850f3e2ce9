/*
 * Tests RelayPrefs on an in-memory storage. It covers reading the stored relay list, ordering the
 * relays to dial, normalising room and host keys, and handling a relay that arrives in an invite
 * link. Each test seeds a fresh MemoryStorage by key and builds RelayPrefs on it. Some checks read
 * the storage back directly, so every write must reach the storage. The optional second
 * constructor argument is a callback, and one test counts how often it runs.
 */
#include "net/relay_prefs.hpp"

#include <gtest/gtest.h>

#include "platform/native/memory_storage.hpp"

namespace cf {
namespace {

TEST(RelayPrefs, StoredRelaysAreReadForgivingly) {
  const struct {
    const char* stored;
    std::vector<std::string> urls;
  } cases[] = {
      {R"(["relay.example.com/", {"url":"ws://10.0.0.2:9000/join","label":"lan"}, "ftp://x", 5, {"url":""},
          "https://relay.example.com"])",
       {"https://relay.example.com", "ws://10.0.0.2:9000"}},
      {"not json", {}},
      {R"({"url":"https://a.test"})", {}},
  };
  for (const auto& c : cases) {
    MemoryStorage storage;
    storage.set(kRelaysKey, c.stored);
    std::vector<std::string> urls;
    for (const SavedRelay& r : RelayPrefs(storage).saved()) urls.push_back(r.url);
    EXPECT_EQ(urls, c.urls) << c.stored;
  }
  // An object entry takes its own "label"; a plain string entry is labelled from its address
  // without the scheme.
  MemoryStorage storage;
  storage.set(kRelaysKey, R"([{"url":"ws://10.0.0.2:9000","label":"lan"}, "relay.test"])");
  const auto list = RelayPrefs(storage).saved();
  EXPECT_EQ(list[0].label, "lan");
  EXPECT_EQ(list[1].label, "relay.test") << "a plain entry is labelled by its host and path";
}

TEST(RelayPrefs, CandidatesInOrderWithoutRepeatsAndOnlySecureOnAnHttpsPage) {
  MemoryStorage storage;
  int changes = 0;
  // The callback counts notifications; the check at the end expects one for each keep and for
  // choose, and none from candidates.
  RelayPrefs prefs(storage, [&] { ++changes; });
  prefs.keep("ws://lan.test:9000");
  prefs.keep("https://b.test");
  // With nothing chosen, the page origin leads and kept relays follow in the order they were kept.
  EXPECT_EQ(prefs.candidates(std::nullopt, "https://page.test", false),
            (std::vector<std::string>{"https://page.test", "ws://lan.test:9000", "https://b.test"}));
  prefs.choose("b.test");
  EXPECT_EQ(prefs.candidates(std::nullopt, "https://page.test", false),
            (std::vector<std::string>{"https://b.test", "ws://lan.test:9000", "https://page.test"}));
  // The room's relay comes first, with the trailing /join dropped from /relay/join.
  EXPECT_EQ(prefs.candidates("http://q.test/relay/join", "https://page.test", false),
            (std::vector<std::string>{"http://q.test/relay", "ws://lan.test:9000", "https://b.test", "https://page.test"}));
  EXPECT_EQ(prefs.candidates("http://q.test", "https://page.test", true),
            (std::vector<std::string>{"https://b.test", "https://page.test"}))
      << "an https page never dials ws:// or http://";
  EXPECT_EQ(changes, 3);
}

TEST(RelayPrefs, KeysAreUpperCasedInvalidOnesDroppedAndWrittenSorted) {
  MemoryStorage storage;
  // Only the lower-case "abcd" entry survives, upper-cased together with its key. "ab" and the
  // number 7 are refused as keys, and "bad code" is refused as a code.
  storage.set(kRoomKeysKey, R"({"abcd":"key1234x","ZZZZ":"ab","QQQQ":7,"bad code":"GOODKEY1"})");
  RelayPrefs prefs(storage);
  EXPECT_EQ(prefs.roomKeys(), (std::map<std::string, std::string>{{"ABCD", "KEY1234X"}}));
  // Passing nullopt deletes a code. The stored text is rewritten with codes upper-cased and
  // sorted.
  prefs.setRoomKey("wxyz", "NEWKEY99");
  prefs.setRoomKey("abcd", std::nullopt);
  prefs.setRoomKey("mmmm", "NEWKEY98");
  EXPECT_EQ(storage.get(kRoomKeysKey), R"({"MMMM":"NEWKEY98","WXYZ":"NEWKEY99"})");
  prefs.setHostKey("mmmm", "HOSTKEY1");
  EXPECT_EQ(prefs.hostKey("MMMM"), "HOSTKEY1");
  EXPECT_EQ(prefs.roomKey("abcd"), std::nullopt);
  prefs.setLastRoom("abcd");
  EXPECT_EQ(storage.get(kLastRoomKey), "ABCD");
  // An 11-character code is not stored, so buildRoom stays empty; a valid one comes back
  // upper-cased.
  prefs.setBuildRoom("toolongcode");
  EXPECT_EQ(prefs.buildRoom(), std::nullopt);
  prefs.setBuildRoom("bld1");
  EXPECT_EQ(prefs.buildRoom(), "BLD1");
}

TEST(RelayPrefs, ALinksRelayServesOnlyItsRoomAndIsCautionedUntilKept) {
  MemoryStorage storage;
  RelayPrefs prefs(storage);
  prefs.addFromLink("wss://stranger.test/r");
  EXPECT_EQ(prefs.chosen(), std::nullopt) << "never chosen for the player";
  EXPECT_EQ(prefs.candidates(std::nullopt, "https://page.test", false), std::vector<std::string>{"https://page.test"})
      << "other rooms never dial it";
  EXPECT_EQ(prefs.candidates("wss://stranger.test/r", "https://page.test", false),
            (std::vector<std::string>{"wss://stranger.test/r", "https://page.test"}))
      << "the link's own room does";
  // The caution names the relay by host and path, because it came with the link and was never
  // kept.
  const auto caution = linkRelayCaution("wss://stranger.test/r", "https://page.test", "page.test", prefs);
  EXPECT_EQ(caution, "this invite link points the room at stranger.test/r, a relay that came with the link rather than "
                     "one you chose — whoever sent it can see the room's frames.");
  EXPECT_EQ(linkRelayCaution("https://page.test", "https://page.test", "page.test", prefs), std::nullopt);
  // The third argument is the page's host; "stranger.test:443" matches the relay's host on the
  // default wss port, so no caution is given.
  EXPECT_EQ(linkRelayCaution("wss://stranger.test/r", "https://page.test", "stranger.test:443", prefs), std::nullopt)
      << "a relay on the page's own host";
  prefs.keep("wss://stranger.test/r");
  EXPECT_EQ(linkRelayCaution("wss://stranger.test/r", "https://page.test", "page.test", prefs), std::nullopt);
  EXPECT_EQ(prefs.candidates(std::nullopt, "https://page.test", false),
            (std::vector<std::string>{"https://page.test", "wss://stranger.test/r"}))
      << "kept, it is one of the player's relays";

  // A relay from a link does not displace the chosen one; preferFirst moves it to the front of the
  // saved list and makes it the chosen relay.
  MemoryStorage other;
  RelayPrefs chosenFirst(other);
  chosenFirst.choose("https://mine.test");
  chosenFirst.addFromLink("wss://stranger.test");
  EXPECT_EQ(chosenFirst.chosen(), "https://mine.test");
  chosenFirst.preferFirst("wss://stranger.test");
  EXPECT_EQ(chosenFirst.saved().front().url, "wss://stranger.test");
  EXPECT_EQ(chosenFirst.chosen(), "wss://stranger.test");
}

TEST(RelayPrefs, KindLabels) {
  // A trailing slash still matches the page origin. For a self-hosted relay, a last argument of 1
  // gives the bare label and 2 adds host and port.
  EXPECT_EQ(relayKindLabel("https://page.test/", "https://page.test", 3), "CAIRNFALL Cloud");
  EXPECT_EQ(relayKindLabel("ws://lan.test:9000", "https://page.test", 1), "Self-Hosted");
  EXPECT_EQ(relayKindLabel("ws://lan.test:9000", "https://page.test", 2), "Self-Hosted (lan.test:9000)");
  EXPECT_EQ(relayLabel("wss://relay.test:444/cf"), "relay.test:444/cf");
}

}  // namespace
}  // namespace cf
