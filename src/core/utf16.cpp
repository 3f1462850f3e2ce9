/*
 * Converts between UTF-8 and UTF-16, and measures or cuts UTF-8 text in UTF-16 code units. Every
 * routine decodes through decodeUtf8, which consumes at least the lead byte on each call, so each
 * decoding loop always advances and ends. Code points at or above U+10000 count as two units and
 * all others as one.
 */
#include "core/utf16.hpp"

#include <cstdint>

namespace cf {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

char32_t decodeUtf8(std::string_view utf8, std::size_t& i) {
  const auto b0 = static_cast<std::uint8_t>(utf8[i++]);
  if (b0 < 0x80) return b0;
  // The lead byte fixes how many bytes follow and the range the first of them must fall in, which
  // rules out overlong forms, surrogates and values past U+10FFFF without decoding them first.
  int extra = 0;
  char32_t cp = 0;
  std::uint8_t lower = 0x80, upper = 0xBF;
  // C0 and C1 could only spell overlong two-byte forms, so they fall to the else branch along with
  // stray continuation bytes 80–BF and with F5–FF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
    // After E0 the second byte must be A0 or more, which rules out overlong three-byte forms;
    // after ED it must be 9F or less, which rules out encoded surrogates.
    if (b0 == 0xE0) lower = 0xA0;
    if (b0 == 0xED) upper = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
    // F0 needs a second byte of 90 or more to rule out overlong four-byte forms, and F4 caps it at
    // 8F so nothing passes U+10FFFF.
    if (b0 == 0xF0) lower = 0x90;
    if (b0 == 0xF4) upper = 0x8F;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // A byte out of range ends the broken part without being taken: it may start the next character.
    if (i >= utf8.size()) return kReplacement;
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    if (b < lower || b > upper) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
    // Only the first continuation byte has the narrowed range; every later one takes the full
    // 80–BF.
    lower = 0x80;
    upper = 0xBF;
    ++i;
  }
  return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = decodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // Example: U+1F600 gives v = 0xF600, so the pair is 0xD83D then 0xDE00.
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    char32_t cp = u;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
        ++i;
      } else {
        cp = kReplacement;
      }
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      cp = kReplacement;
    }
    appendUtf8(out, cp);
  }
  return out;
}

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < utf8.size()) units += decodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
  return units;
}

std::string truncateUtf16(std::string_view utf8, std::size_t maxUnits) {
  std::size_t units = 0;
  std::size_t i = 0;
  std::string out;
  while (i < utf8.size()) {
    std::size_t next = i;
    const char32_t cp = decodeUtf8(utf8, next);
    const std::size_t w = cp >= 0x10000 ? 2 : 1;
    // Decoding into a separate index means a character that would pass the limit is left
    // unconsumed; broken bytes are written out as U+FFFD rather than copied.
    if (units + w > maxUnits) break;
    units += w;
    appendUtf8(out, cp);
    i = next;
  }
  return out;
}

}  // namespace cf
