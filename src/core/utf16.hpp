// UTF-16 helpers: the game counts and hashes text in UTF-16 code units, as a browser string does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cf {

// Converts UTF-8 to UTF-16. Malformed input (stray continuation bytes, overlong or truncated
// sequences, encoded surrogates, values past U+10FFFF) becomes U+FFFD, one per bad byte, so
// nothing is dropped silently or read past its end.
std::u16string utf8ToUtf16(std::string_view utf8);

// Converts UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// Length of a UTF-8 text in UTF-16 code units (a browser's string length).
std::size_t utf16Length(std::string_view utf8);

// Cuts a UTF-8 text to at most maxUnits UTF-16 code units without splitting a character.
std::string truncateUtf16(std::string_view utf8, std::size_t maxUnits);

}  // namespace cf
