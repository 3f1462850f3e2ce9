// A seeded random-mutation pass over the relay's frame reader (run under the sanitizers): frames
// built from valid ones by flipping, cutting, repeating and retyping. Whatever comes in, what goes
// out is a JSON object of a known type carrying the sender's id, never a host key.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/relay.hpp"
#include "core/rng.hpp"
#include "net/relay_hub.hpp"

namespace cf {
namespace {

using Json = nlohmann::json;

TEST(RelayHubFuzz, MutatedFramesNeverLeakOrCrash) {
  const std::vector<std::string> seeds = {
      R"({"t":"hello","id":2,"name":"Ace","hk":"key","spec":true})",
      R"({"t":"chat","text":"hi there","name":"Bo"})",
      R"({"t":"dm","to":3,"text":"psst"})",
      R"({"t":"lock","key":"abc"})",
      R"({"t":"rosterReq","n":4})",
      R"({"t":"matchInfo","live":true,"rules":"tdm","seed":"x"})",
      R"({"t":"states","s":[{"id":2,"x":1.5,"y":4,"z":-3}],"rf":9})",
      R"({"t":"blocks","edits":[{"x":1,"y":2,"z":3,"b":4}],"to":"2"})",
  };
  const std::vector<std::string> pieces = {"{", "}", "[", "]", "\"", ":", ",", "null", "true", "1e309", "-0",
                                           "\"t\"", "\"hk\"", "\"rf\"", "\"to\"", "\\u0000", "\xc3\x28", "\xff"};
  Rng rng("relay-fuzz");
  RelayHub hub("fuzz");
  for (RelaySocket s = 1; s <= 4; ++s) hub.join(s, "FUZZ", 0);
  int forwarded = 0, refused = 0;
  double now = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string f = seeds[static_cast<std::size_t>(rng.integer(0, static_cast<int>(seeds.size()) - 1))];
    const int edits = rng.integer(0, 4);
    for (int e = 0; e < edits && !f.empty(); ++e) {
      const auto at = static_cast<std::size_t>(rng.integer(0, static_cast<int>(f.size()) - 1));
      switch (rng.integer(0, 4)) {
        case 0: f[at] = static_cast<char>(rng.integer(0, 255)); break;
        case 1: f.erase(at, static_cast<std::size_t>(rng.integer(1, 6))); break;
        case 2: f.insert(at, pieces[static_cast<std::size_t>(rng.integer(0, static_cast<int>(pieces.size()) - 1))]); break;
        case 3: f = f.substr(0, at); break;
        default: f += f.substr(at, 10); break;
      }
    }
    const auto sender = static_cast<RelaySocket>(rng.integer(1, 4));
    now += 20;  // slower than the bucket refills: no frame is refused for its rate
    const RelayFrameResult r = hub.onFrame(sender, f, now);
    if (r.refused) {
      ++refused;
      EXPECT_TRUE(r.out.empty()) << f;
      if (r.disconnect) {  // a sender out of strikes comes back as a new socket
        hub.leave(sender);
        hub.join(sender, "FUZZ", now);
      }
      continue;
    }
    for (const RelayDelivery& d : r.out) {
      const Json j = Json::parse(d.text, nullptr, false);
      ASSERT_TRUE(j.is_object()) << d.text;
      ASSERT_TRUE(j.contains("t") && j["t"].is_string()) << d.text;
      EXPECT_FALSE(j.contains("hk")) << d.text;
      const std::string t = j["t"];
      if (t == "roster" && !j.contains("rf")) continue;     // the relay's own answer
      if (t == "locked" || t == "welcome") continue;        // the relay's own frames
      EXPECT_TRUE(j.contains("rf")) << d.text;
      ++forwarded;
    }
  }
  // The run reached both sides of the reader.
  EXPECT_GT(forwarded, 1000);
  EXPECT_GT(refused, 1000);
  std::printf("relay frame reader: 20000 mutated frames, %d forwarded deliveries, %d refused\n", forwarded, refused);
}

}  // namespace
}  // namespace cf
