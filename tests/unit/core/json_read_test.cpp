#include "core/json_read.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(JsonRead, OverflowingNumbersBecomeNullAndNothingElseChanges) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {R"({"a":1e400,"b":2})", R"({"a":null,"b":2})"},
      {R"([-1E+999, 1.5e308, 0, -0.0])", R"([null, 1.5e308, 0, -0.0])"},
      {R"({"t":"1e400","u":"say \"1e999\" twice"})", R"({"t":"1e400","u":"say \"1e999\" twice"})"},  // strings
      {R"({"x":1e400e5})", R"({"x":1e400e5})"},  // not a number: left for the parser to refuse
      {"", ""},
      {"not json", "not json"},
  };
  for (const auto& c : cases) EXPECT_EQ(nullOverflowingNumbers(c.in), c.out) << c.in;
}

TEST(JsonRead, ForgivingParseKeepsTheOtherFields) {
  const auto j = parseJsonForgiving(R"({"keep":"yes","big":2e308,"n":[1,1e309]})");
  ASSERT_TRUE(j.is_object());
  EXPECT_EQ(j["keep"], "yes");
  EXPECT_TRUE(j["big"].is_null());
  EXPECT_EQ(j["n"][0], 1);
  EXPECT_TRUE(j["n"][1].is_null());
  EXPECT_TRUE(parseJsonForgiving("{\"a\":").is_discarded());
}

std::string nested(std::size_t levels, const std::string& inner = "") {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

// A value nested past the cap is left out together with the innermost object field that holds
// it, so a reader that reads field by field keeps the rest; with no field to drop, nothing is read.
TEST(JsonRead, ValuesPastTheDepthCapAreLeftOutWithTheirField) {
  constexpr JsonCaps caps{.maxBytes = 1000, .maxDepth = 3};
  const struct {
    const char* text;
    const char* expected;  // nullptr: nothing read
  } cases[] = {
      {R"({"a":1,"b":[[2]]})", R"({"a":1,"b":[[2]]})"},           // three levels are allowed
      {R"({"a":1,"b":[[[2]]],"c":3})", R"({"a":1,"c":3})"},       // a fourth level drops its field
      {R"({"a":1,"b":[[{}]],"c":3})", R"({"a":1,"c":3})"},
      {R"({"a":{"b":{"c":{}},"d":4}})", R"({"a":{"b":{},"d":4}})"},  // the innermost field goes
      {R"({"a":[1,[2,[3]]],"e":5})", R"({"e":5})"},               // a list goes whole with its field
      {R"({"a":[{"b":[[1]]},2]})", R"({"a":[{},2]})"},
      {R"([{"a":[[1]]},{"b":2}])", R"([{},{"b":2}])"},
      {R"({"a":[[[1]]],"a":2})", R"({"a":2})"},                   // a repeated name: the last one counts
      {"[[[[1]]]]", nullptr},                                     // no field holds it
      {"[[[1]],[[[2]]]]", nullptr},
  };
  for (const auto& c : cases) {
    const auto j = parseJsonForgiving(c.text, caps);
    if (c.expected) {
      EXPECT_EQ(j, nlohmann::json::parse(c.expected)) << c.text;
    } else {
      EXPECT_TRUE(j.is_discarded()) << c.text;
    }
  }
}

TEST(JsonRead, TextsPastTheCapsAreNotRead) {
  const std::string text = R"({"a":"0123456789"})";
  EXPECT_TRUE(parseJsonForgiving(text, {.maxBytes = text.size() - 1, .maxDepth = 8}).is_discarded());
  EXPECT_EQ(parseJsonForgiving(text, {.maxBytes = text.size(), .maxDepth = 8})["a"], "0123456789");

  // The default caps: a list at the cap is read, one level more is not.
  const std::size_t cap = static_cast<std::size_t>(kJsonReadCaps.maxDepth);
  EXPECT_FALSE(parseJsonForgiving(nested(cap)).is_discarded());
  EXPECT_TRUE(parseJsonForgiving(nested(cap + 1)).is_discarded());

  // Nesting far past the cap is neither built nor a danger to the stack, and what remains can be
  // written again.
  const auto deep = parseJsonForgiving<nlohmann::ordered_json>(R"({"keep":1,"deep":)" + nested(100000, "1e400") +
                                                                R"(,"big":1e400})");
  ASSERT_TRUE(deep.is_object());
  EXPECT_EQ(deep.dump(), R"({"keep":1,"big":null})");
}

}  // namespace
}  // namespace cf
