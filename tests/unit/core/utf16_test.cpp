#include "core/utf16.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(Utf16, LengthsCountCodeUnits) {
  const struct {
    const char* utf8;
    std::size_t units;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"caf\xc3\xa9", 4},          // é is one unit
      {"\xe2\x82\xac", 1},         // € is one unit from three bytes
      {"\xf0\x9f\x99\x82", 2},     // an emoji is a surrogate pair
      {"\xff", 1},                 // a bad byte becomes one U+FFFD
      {"\xe2\x82", 2},             // a truncated sequence: one replacement per byte
  };
  for (const auto& c : cases) EXPECT_EQ(utf16Length(c.utf8), c.units) << c.utf8;
}

TEST(Utf16, RoundTripsAndReplacesBadInput) {
  const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82z";
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(text)), text);
  EXPECT_EQ(utf8ToUtf16("\xed\xa0\x80"), std::u16string(3, u'\uFFFD'));  // an encoded surrogate
  EXPECT_EQ(utf8ToUtf16("\xc0\xaf"), std::u16string(2, u'\uFFFD'));      // overlong "/"
  EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

TEST(Utf16, TruncateNeverSplitsACharacter) {
  const std::string smile = "\xf0\x9f\x99\x82";
  EXPECT_EQ(truncateUtf16("abcdef", 3), "abc");
  EXPECT_EQ(truncateUtf16("ab" + smile, 3), "ab");        // the pair would need units 3 and 4
  EXPECT_EQ(truncateUtf16("ab" + smile, 4), "ab" + smile);
  EXPECT_EQ(truncateUtf16("caf\xc3\xa9!", 4), "caf\xc3\xa9");
  EXPECT_EQ(truncateUtf16("abc", 0), "");
}

}  // namespace
}  // namespace cf
