#include "core/page_query.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(PageQuery, ReadsLikeUrlSearchParams) {
  const struct {
    const char* search;
    std::map<std::string, std::string> expected;
  } cases[] = {
      {"", {}},
      {"?seed=s1&theme=grass", {{"seed", "s1"}, {"theme", "grass"}}},
      {"seed=a+b%20c", {{"seed", "a b c"}}},
      {"?seed=%zz%4", {{"seed", "%zz%4"}}},                       // bad escapes stay as written
      {"?seed=one&seed=two", {{"seed", "one"}}},                  // the first wins
      {"?&&=x&flag&theme=", {{"flag", ""}, {"theme", ""}}},       // empty names skipped
      {"?seed=caf%C3%A9", {{"seed", "caf\xc3\xa9"}}},
      {"?seed=%FF", {{"seed", "\xef\xbf\xbd"}}},                  // a bad byte becomes U+FFFD
      {"?seed=%E2%82z", {{"seed", "\xef\xbf\xbdz"}}},             // a cut sequence: one U+FFFD for it
      {"?seed=%C0%80", {{"seed", "\xef\xbf\xbd\xef\xbf\xbd"}}},
      {"?seed=%F0%9F%99%E2%82%AC", {{"seed", "\xef\xbf\xbd\xe2\x82\xac"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parsePageQuery(c.search), c.expected) << c.search;
}

TEST(PageQuery, CapsLengthsAndCounts) {
  const auto long1 = parsePageQuery("?seed=" + std::string(500, 'x'));
  EXPECT_EQ(long1.at("seed").size(), kMaxQueryValue);
  std::string many = "?";
  for (int i = 0; i < 100; ++i) many += "p" + std::to_string(i) + "=1&";
  EXPECT_EQ(parsePageQuery(many).size(), 32u);
}

}  // namespace
}  // namespace cf
