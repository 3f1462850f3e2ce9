// UTF-16 helpers: the game counts and hashes text in UTF-16 code units, as a browser string does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cf {

// The character at utf8[i] (i < size), advancing i past it. Broken input is read as a browser's
// decoder reads it: the longest start of a sequence that could still have become a character
// (or a byte that starts none) gives one U+FFFD, and the byte that broke the sequence is left to
// be read next. So stray continuation bytes, overlong and truncated sequences, encoded surrogates
// and values past U+10FFFF are all replaced, and nothing is read past the end.
char32_t decodeUtf8(std::string_view utf8, std::size_t& i);

// Appends a code point (at most U+10FFFF, not a surrogate) as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

// Converts UTF-8 to UTF-16, broken input replaced as decodeUtf8 does.
std::u16string utf8ToUtf16(std::string_view utf8);

// Converts UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// Length of a UTF-8 text in UTF-16 code units (a browser's string length).
std::size_t utf16Length(std::string_view utf8);

// Cuts a UTF-8 text to at most maxUnits UTF-16 code units without splitting a character.
std::string truncateUtf16(std::string_view utf8, std::size_t maxUnits);

}  // namespace cf
