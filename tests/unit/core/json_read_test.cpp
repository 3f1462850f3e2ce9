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

}  // namespace
}  // namespace cf
