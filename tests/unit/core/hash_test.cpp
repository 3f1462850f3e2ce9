#include "core/hash.hpp"

#include <gtest/gtest.h>

#include <string>

namespace cf {
namespace {

struct HashCase {
  const char* name;
  std::string utf8;
  std::uint32_t expected;
};

// Expected values are FNV-1a 32 over UTF-16 code units, as a browser computes them.
TEST(HashString, TableOfTexts) {
  const HashCase cases[] = {
      {"empty text is the offset basis", "", 2166136261u},
      {"one ASCII letter", "a", 3826002220u},
      {"ASCII word", "abc", 440920331u},
      {"accented letter is one unit", "caf\xc3\xa9", 856211068u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hashString(c.utf8), c.expected) << c.name;
  }
}

TEST(HashString, Utf8TextHashesItsUtf16Units) {
  const struct {
    const char* utf8;
    std::u16string utf16;
  } cases[] = {
      {"caf\xc3\xa9", u"caf\u00e9"},                 // one unit above 0x7f, XORed in whole
      {"\xe2\x82\xac", u"\u20ac"},                   // euro sign: one unit from three bytes
      {"\xf0\x9f\x99\x82", u"\xD83D\xDE42"},         // emoji: a surrogate pair
      {"a\xf0\x9f\x99\x82z", u"a\xD83D\xDE42z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hashString(std::string_view(c.utf8)), hashString(std::u16string_view(c.utf16))) << c.utf8;
  }
  // Hashing the UTF-8 bytes instead would differ for every non-ASCII text.
  EXPECT_NE(hashString(std::string_view("caf\xc3\xa9")), fnv1aBytes("caf\xc3\xa9", 5));
}

TEST(HashString, AsciiMatchesByteHash) {
  EXPECT_EQ(hashString(std::string_view("cf-abc:structures")), fnv1aBytes("cf-abc:structures", 17));
}

}  // namespace
}  // namespace cf
