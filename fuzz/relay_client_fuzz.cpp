// Inbound room messages: one member, host or guest, receives frames from the relay and from the
// same-device channel between its own actions, one line of the input each: "host" or "join"
// (first line only, else it joins), "r <frame>" from the relay, "c <frame>" from the channel,
// "poll", "open", "name <text>", "chat <text>", "deploy", "start", "end", "wait…" (a second for
// each character after "wait"). Every line takes 50 ms. Only the relay's own welcome changes who it is;
// names and chat reach the page cleaned; roster ids stay unique and in range; what it sends is
// a frame the relay takes, and a host key goes to the relay alone.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/wire_codec.hpp"
#include "core/utf16.hpp"
#include "fuzz_check.hpp"
#include "net/relay_client.hpp"

namespace {

using Json = nlohmann::json;

constexpr int kMaxBodyId = 4095;
constexpr int kProvisionalFrom = 1000;
constexpr int kProvisionalEnd = 9000;
constexpr std::size_t kNameUnits = 14;
constexpr std::size_t kChatUnits = 240;

bool cleanName(const std::string& s) {
  return cf::fuzz::validUtf8(s) && cf::utf16Length(s) <= kNameUnits && !cf::fuzz::hasControl(s);
}

bool cleanChat(const std::string& s) {
  return cf::fuzz::validUtf8(s) && cf::utf16Length(s) <= kChatUnits && !cf::fuzz::hasControl(s);
}

void checkSent(const std::vector<std::string>& frames, bool relay) {
  for (const std::string& text : frames) {
    const Json j = Json::parse(text, nullptr, false);
    FUZZ_CHECK(!j.is_discarded() && j.is_object() && j.contains("t") && j["t"].is_string());
    const std::string t = j["t"];
    FUZZ_CHECK(cf::wireKind(t) != nullptr);
    FUZZ_CHECK(t != "welcome" && t != "locked");
    FUZZ_CHECK(!j.contains("rf"));
    if (j.contains("hk")) FUZZ_CHECK(relay && t == "hello");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto nextLine = [&input] {
    const std::size_t newline = input.find('\n');
    const std::string_view line = input.substr(0, newline);
    input = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    return line;
  };
  std::uint32_t state = 12345;
  const auto random = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 16777216.0;
  };
  int localId = 0;  // kept in step with the client, to check every callback against
  cf::RelayClientHooks hooks;
  hooks.onRoster = [](const std::vector<cf::RoomMember>& members) {
    for (const cf::RoomMember& m : members) FUZZ_CHECK(cleanName(m.name));
  };
  hooks.onChat = [](int, const std::string& name, const std::string& text) {
    FUZZ_CHECK(cleanName(name) && cleanChat(text));
  };
  hooks.onDm = [&localId](int from, const std::string& name, const std::string& text) {
    FUZZ_CHECK(cleanName(name) && cleanChat(text));
    FUZZ_CHECK(from != localId);
  };
  cf::RelayClient client(random, hooks);
  double now = 5000;
  if (input.substr(0, 4) == "host") {
    nextLine();
    client.setHostKey("HOSTKEYHOSTKEY16");
    client.setLockKey("LOCKKEY1");
    client.host(std::nullopt, now);
  } else {
    if (input.substr(0, 4) == "join") nextLine();
    client.join("abcd", now);
  }
  localId = client.localId();

  for (int step = 0; step < 200 && !input.empty(); ++step) {
    const std::string_view line = nextLine();
    const auto arg = [&line](std::string_view verb) {
      return line.substr(0, verb.size()) == verb ? std::optional(line.substr(std::min(line.size(), verb.size() + 1)))
                                                 : std::nullopt;
    };
    now += 50;
    const bool wasHost = client.hosting();
    if (const auto wait = arg("wait")) {
      now += static_cast<double>(wait->size()) * 1000;
    } else if (arg("poll")) {
      client.poll(now);
    } else if (arg("open")) {
      client.relayOpened(now);
    } else if (const auto name = arg("name")) {
      client.setName(*name);
    } else if (const auto chat = arg("chat")) {
      FUZZ_CHECK(cleanChat(client.sendChat(*chat)));
    } else if (arg("deploy")) {
      client.requestDeploy();
    } else if (arg("start")) {
      if (client.hosting()) client.matchStarted(Json{{"rules", "ffa"}, {"seed", "s"}});
    } else if (arg("end")) {
      if (client.hosting()) client.matchEnded();
    } else {
      const std::string_view text = line.substr(std::min<std::size_t>(2, line.size()));
      const auto source = line.substr(0, 1) == "c" ? cf::RoomSource::channel : cf::RoomSource::relay;
      client.receive(text, source, now);
      const Json j = Json::parse(text, nullptr, false);
      const bool relayWelcome = source == cf::RoomSource::relay && !j.is_discarded() && j.is_object() &&
                                j.value("t", Json()) == "welcome" && !j.contains("rf");
      // Who this member is changes only by the relay's own welcome.
      if (client.localId() != localId || client.hosting() != wasHost) FUZZ_CHECK(relayWelcome);
    }
    localId = client.localId();

    FUZZ_CHECK(client.playerCount() >= 0 && client.playerCount() <= static_cast<int>(client.members().size()));
    FUZZ_CHECK(client.freeSlots() >= 0 && client.freeSlots() <= 8);
    std::set<int> ids;
    for (const cf::RoomMember& m : client.members()) {
      FUZZ_CHECK(ids.insert(m.id).second);
      // A body id, or the provisional id of a member the relay has not welcomed.
      FUZZ_CHECK(m.id >= 1 && (m.id <= kMaxBodyId || (m.id >= kProvisionalFrom && m.id < kProvisionalEnd)));
      FUZZ_CHECK(cleanName(m.name));
    }
    checkSent(client.takeChannelFrames(), false);
    checkSent(client.takeRelayFrames(), true);
  }
  return 0;
}
