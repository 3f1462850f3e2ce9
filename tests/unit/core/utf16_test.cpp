#include "core/utf16.hpp"

#include <gtest/gtest.h>

#include "core/json_fields.hpp"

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
      {"\xe2\x82", 1},             // a truncated sequence: one replacement for the whole of it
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

// Broken input is replaced as a browser's decoder does: each maximal part of a sequence that could
// still have become a character gives one U+FFFD, and the byte that broke it is read afresh.
TEST(Utf16, ReplacesBrokenSequencesAsBrowsersDo) {
  const std::u16string r(1, u'\uFFFD');
  const struct {
    const char* utf8;
    std::u16string utf16;
  } cases[] = {
      {"\xc3", r},                                       // truncated two-byte sequence
      {"\xe2\x82", r},                                   // truncated three-byte sequence
      {"\xe0\xa0", r},
      {"\xf0\x9f\x99", r},                               // truncated four-byte sequence
      {"\xf0\x9f", r},
      {"\xc0\x80", r + r},                                // overlong NUL: C0 never starts a sequence
      {"\xc1\xbf", r + r},
      {"\xe0\x80\x80", r + r + r},                        // overlong: E0 needs A0..BF next
      {"\xe0\x9f\x80", r + r + r},
      {"\xf0\x80\x80\x80", r + r + r + r},                 // overlong: F0 needs 90..BF next
      {"\xed\xa0\x80", r + r + r},                        // an encoded surrogate: ED needs 80..9F next
      {"\xf4\x90\x80\x80", r + r + r + r},                 // past U+10FFFF: F4 needs 80..8F next
      {"\xf5\x80\x80\x80", r + r + r + r},                 // F5 and above never start a sequence
      {"\xf8\x88\x80\x80", r + r + r + r},
      {"\xfe", r},
      {"\xff", r},
      {"\x80\xbf", r + r},                                // lone continuation bytes
      {"a\xe2\x82z", u"a" + r + u"z"},                    // mixed with valid text
      {"\xe2\x82" "A", r + u"A"},                          // the breaking byte is read again
      {"\xe2\x82\xe2\x82\xac", r + u"\u20AC"},
      {"\xf0\x9f\x99\xe2\x82\xac", r + u"\u20AC"},
      {"\xed\x9f\xbf", u"\uD7FF"},                        // the edges of what is valid
      {"\xee\x80\x80", u"\uE000"},
      {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
      {"\xef\xbb\xbf" "A", u"\uFEFFA"},                   // a string keeps a leading byte-order mark
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(utf16Length(c.utf8), c.utf16.size()) << c.utf8;
    EXPECT_EQ(truncateUtf16(c.utf8, c.utf16.size()), utf16ToUtf8(c.utf16)) << c.utf8;
    // Writing JSON replaces broken text the same way.
    EXPECT_EQ(dumpJson(nlohmann::json(c.utf8)), '"' + utf16ToUtf8(c.utf16) + '"') << c.utf8;
  }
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
