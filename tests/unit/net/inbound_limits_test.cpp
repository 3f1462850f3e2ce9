/*
 * Exercises the guards applied to inbound room traffic: per-carrier rate buckets with a size cap
 * and a flood mark, field-by-field checks on a body state that name the first bad field, and the
 * text filter that tidies chat, names and callsigns and masks a blocked word. Each case calls the
 * guard directly with a fixed clock value and compares counts, status text or cleaned strings.
 */
#include "net/inbound_limits.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/text_filter.hpp"

namespace cf {
namespace {

using Json = nlohmann::json;

TEST(InboundLimits, BucketStrikesAndTheFloodedMark) {
  InboundLimits in;
  int passed = 0;
  // 121 frames at one instant against a relay bucket that holds 120, so exactly one is dropped and
  // counted.
  for (int i = 0; i < 121; ++i) passed += in.accept("{}", Carrier::relay, 1000);
  EXPECT_EQ(passed, 120);
  EXPECT_EQ(in.dropped(), 1);
  EXPECT_EQ(in.status(), "1 frames dropped · 0 oversized");
  passed = 0;
  // The bucket was emptied at 1000 ms and has refilled by 60 at 2000 ms; the 40 refused here leave
  // the limiter flooded, while the mesh carrier's bucket is untouched.
  for (int i = 0; i < 100; ++i) passed += in.accept("{}", Carrier::relay, 2000);
  EXPECT_EQ(passed, 60) << "after 1 s, 60 more";
  EXPECT_TRUE(in.flooded()) << "eight strikes and more";
  EXPECT_TRUE(in.accept("{}", Carrier::mesh, 2000)) << "each carrier has its own bucket";
  EXPECT_NE(in.status().find(" · a peer is flooding the room"), std::string::npos) << in.status();

  InboundLimits big;
  // Size is judged apart from rate: one byte over 32768 is refused and counted as oversized, 32768
  // itself passes.
  EXPECT_FALSE(big.accept(std::string(32769, 'x'), Carrier::relay, 0));
  EXPECT_TRUE(big.accept(std::string(32768, 'x'), Carrier::relay, 0));
  EXPECT_EQ(big.oversized(), 1);
}

TEST(InboundLimits, BodyValidationNamesTheFirstOffence) {
  const struct {
    Json state;
    std::optional<std::string> offence;
  } cases[] = {
      {Json::array(), "body"},
      {Json{{"x", 1}, {"y", 4}, {"z", -3}, {"vx", 2}}, std::nullopt},
      {Json{{"x", 5000}}, "x"},
      {Json{{"z", -4097}}, "z"},
      {Json{{"y", 4097}}, "y"},
      {Json{{"vx", 100}, {"vy", 100}, {"vz", 0}}, "speed"},
      {Json{{"vx", "1"}}, "vx"},
      {Json{{"yaw", nullptr}}, "yaw"},
      {Json{{"health", -1}}, "health"},
      {Json{{"health", 10001}}, "health"},
      {Json{{"name", std::string(65, 'n')}}, "name"},
      {Json{{"mt", "iron"}}, std::nullopt},
      {Json{{"mt", nullptr}}, std::nullopt},
      {Json{{"mt", "plastic"}}, "mt"},
  };
  // validateBody returns the offending field, "body" for a non-object, and nothing when all fields
  // pass; y and z fail at 4097 either way, health outside 0..10000, names over 64 characters, and
  // a velocity of 100 on two axes fails as speed.
  for (const auto& c : cases) EXPECT_EQ(validateBody(c.state), c.offence) << c.state.dump();
  // capList keeps the first n entries of an array and turns anything else into an empty array.
  EXPECT_EQ(capList(Json::array({1, 2, 3}), 2), Json::array({1, 2}));
  EXPECT_EQ(capList(Json{{"a", 1}}, 2), Json::array());
}

TEST(TextFilter, MasksBlockedWordsHoweverWritten) {
  // Built from the list's first word (kept in ROT13 in the source): its letters and look-alikes.
  const std::string word = "f" "u" "c" "k";
  const struct {
    std::string in;
    std::string out;
    bool blocked;
  } cases[] = {
      {"hello   there\tfriend\x01", "hello there friend", false},
      {"oh " + word + " it", "oh f**k it", true},
      {"oh F.U.C.K", "oh F*****K", true},  // single dots between letters: 7 characters
      {"ph" "u" "(k off", "p***k off", true},  // look-alikes: ph for f, ( for c
      {word + "ing", word + "ing", false},  // followed directly by a letter
      {"x" + word, "x" + word, false},      // preceded by a letter
  };
  for (const auto& c : cases) {
    const CleanText t = cleanText(c.in);
    EXPECT_EQ(t.text, c.out) << c.in;
    EXPECT_EQ(t.blocked, c.blocked) << c.in;
  }
  // Cleaned text is cut to 240 characters.
  EXPECT_EQ(cleanText(std::string(300, 'a')).text.size(), 240u);
  EXPECT_EQ(cleanName("Ace " + word), "PLAYER");
  // A callsign keeps its first 14 characters, drops control characters, folds whitespace runs to
  // one space and trims the ends.
  EXPECT_EQ(callsign("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMN");
  EXPECT_EQ(callsign("  \x01  "), "");
  EXPECT_EQ(callsign("  Ace \t  of\nSpades "), "Ace of Spades");
}

}  // namespace
}  // namespace cf
