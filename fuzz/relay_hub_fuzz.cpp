// Relay frames: a few members join two rooms, send frames, leave and come back, as the input says.
// Every forwarded frame is a JSON object of a known type stamped with `rf` equal to the sender's
// id, never carries a host key, and reaches only members of the sender's room; the relay's own
// frames carry no `rf`.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/network_limits.hpp"
#include "config/relay.hpp"
#include "net/wire_codec.hpp"
#include "core/utf16.hpp"
#include "fuzz_check.hpp"
#include "net/relay_hub.hpp"

namespace {

using Json = nlohmann::json;

constexpr int kSockets = 5;
constexpr const char* kRooms[] = {"ROOM1", "ROOM2"};

// One line of the input: "<socket 1-5> join" (room 2 when a "2" follows, with the lock key when a
// "k" does), "<socket> leave", "<socket> wait…" (a second for each character after "wait"), or
// "<socket> <frame text>". Every line takes 40 ms.
struct Line {
  cf::RelaySocket socket = 1;
  std::string_view verb;  // "join", "leave", "wait" or "frame"
  std::string_view rest;
};

Line readLine(std::string_view line) {
  Line out;
  if (!line.empty()) out.socket = 1 + static_cast<unsigned char>(line[0] - '1') % kSockets;
  line.remove_prefix(std::min<std::size_t>(2, line.size()));
  for (const std::string_view verb : {"join", "leave", "wait"}) {
    if (line.substr(0, verb.size()) == verb) {
      out.verb = verb;
      out.rest = line.substr(verb.size());
      return out;
    }
  }
  out.verb = "frame";
  out.rest = line;
  return out;
}

struct Sock {
  int room = -1;  // index into kRooms; -1 when not joined
  int id = 0;     // member id, as the relay's welcomes said
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  cf::RelayHub hub("fuzz");
  Sock socks[kSockets + 1];  // sockets 1..kSockets
  double now = 1000;

  // Welcomes name ids; nothing else from the relay may.
  const auto takeWelcome = [&](const cf::RelayDelivery& d, const Json& j) {
    FUZZ_CHECK(!j.contains("rf"));
    FUZZ_CHECK(j.contains("id") && j["id"].is_number_integer() && j.contains("host") && j["host"].is_boolean());
    const int id = j["id"].get<int>();
    FUZZ_CHECK(id >= 1 && id <= cf::kRelayMaxMemberId && j["host"].get<bool>() == (id == 1));
    socks[d.to].id = id;
  };
  const auto parse = [](const cf::RelayDelivery& d) {
    FUZZ_CHECK(d.to >= 1 && d.to <= kSockets);
    FUZZ_CHECK(cf::fuzz::validUtf8(d.text));
    const Json j = Json::parse(d.text, nullptr, false);
    FUZZ_CHECK(!j.is_discarded() && j.is_object() && j.contains("t") && j["t"].is_string());
    FUZZ_CHECK(!j.contains("hk"));
    return j;
  };
  // Ids are unique within a room, and a room with members has its host.
  const auto checkIds = [&] {
    for (int r = 0; r < 2; ++r) {
      std::vector<int> ids;
      for (int s = 1; s <= kSockets; ++s) {
        if (socks[s].room == r) ids.push_back(socks[s].id);
      }
      std::sort(ids.begin(), ids.end());
      FUZZ_CHECK(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
      FUZZ_CHECK(ids.empty() || ids.front() == 1);
    }
  };

  for (int step = 0; step < 200 && !input.empty(); ++step) {
    const std::size_t newline = input.find('\n');
    const Line line = readLine(input.substr(0, newline));
    input = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    now += 40;
    const cf::RelaySocket socket = line.socket;
    Sock& me = socks[socket];
    if (line.verb == "wait") {
      now += static_cast<double>(line.rest.size()) * 1000;
      continue;
    }
    switch (line.verb == "join" ? 0 : line.verb == "leave" ? 1 : 2) {
      case 0: {  // join
        const int room = line.rest.find('2') != std::string_view::npos ? 1 : 0;
        const std::string_view key = line.rest.find('k') != std::string_view::npos ? "LOCKKEY1" : "";
        if (me.room >= 0 || !hub.canJoin(kRooms[room], key, now).ok) break;
        const auto out = hub.join(socket, kRooms[room], now);
        FUZZ_CHECK(out.size() == 1 && out[0].to == socket);
        me.room = room;
        takeWelcome(out[0], parse(out[0]));
        break;
      }
      case 1: {  // leave
        if (me.room < 0) {
          FUZZ_CHECK(hub.leave(socket).empty());
          break;
        }
        const int room = me.room;
        const bool wasHost = me.id == 1;
        me = {};
        for (const cf::RelayDelivery& d : hub.leave(socket)) {
          const Json j = parse(d);
          FUZZ_CHECK(wasHost && j["t"] == "welcome" && socks[d.to].room == room);
          takeWelcome(d, j);
        }
        break;
      }
      default: {  // a frame
        const std::string_view text = line.rest;
        const Json sent = Json::parse(text, nullptr, false);
        const cf::RelayFrameResult result = hub.onFrame(socket, text, now);
        if (me.room < 0) {
          FUZZ_CHECK(result.out.empty() && !result.refused);
          break;
        }
        if (result.refused) {
          FUZZ_CHECK(result.out.empty());
          break;
        }
        // Only JSON objects of a known type that members may send get through.
        FUZZ_CHECK(!sent.is_discarded() && sent.is_object() && sent["t"].is_string());
        const std::string type = sent["t"];
        FUZZ_CHECK(cf::wireKind(type) != nullptr);
        FUZZ_CHECK(type != "welcome" && type != "locked");
        FUZZ_CHECK(cf::utf16Length(text) <= static_cast<std::size_t>(cf::kSecurity.frameMaxBytes));
        std::size_t forwarded = 0;
        for (const cf::RelayDelivery& d : result.out) {
          const Json j = parse(d);
          FUZZ_CHECK(socks[d.to].room == me.room);
          if (j["t"] == "welcome") {
            FUZZ_CHECK(d.to == socket && type == "hello");
            takeWelcome(d, j);
            continue;
          }
          if (type == "rosterReq" || type == "lock") {
            // Answered by the relay itself.
            FUZZ_CHECK(!j.contains("rf"));
            FUZZ_CHECK(j["t"] == (type == "lock" ? "locked" : "roster"));
            if (type == "rosterReq") FUZZ_CHECK(d.to == socket);
            continue;
          }
          FUZZ_CHECK(j["t"] == type);
          FUZZ_CHECK(d.to != socket);
          FUZZ_CHECK(j.contains("rf") && j["rf"].is_number_integer() && j["rf"].get<int>() == me.id);
          // Forwarded as sent, but for rf and hk.
          Json expected = sent;
          expected.erase("hk");
          expected["rf"] = me.id;
          FUZZ_CHECK(j == expected);
          if (sent.contains("to") && sent["to"].is_number_integer())
            FUZZ_CHECK(socks[d.to].id == sent["to"].get<std::int64_t>());
          ++forwarded;
        }
        // Without a `to`, a forwarded frame reaches every other member of the room once.
        if (type != "rosterReq" && type != "lock" && !(sent.contains("to") && sent["to"].is_number_integer())) {
          std::size_t others = 0;
          for (int s = 1; s <= kSockets; ++s) others += s != static_cast<int>(socket) && socks[s].room == me.room;
          FUZZ_CHECK(forwarded == others);
        }
        break;
      }
    }
    checkIds();
  }
  // The relay's own answers stay JSON.
  for (const std::string& answer : {hub.healthz(), hub.rooms(now), hub.roomInfo(kRooms[0], now)}) {
    const Json j = Json::parse(answer, nullptr, false);
    FUZZ_CHECK(!j.is_discarded() && j.is_object() && j.value("ok", false));
  }
  return 0;
}
