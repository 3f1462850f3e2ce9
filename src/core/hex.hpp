// Hexadecimal digits and "#rrggbb" colour texts, read the same way everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cf {

// The value of one hexadecimal digit (either case), or -1.
constexpr int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" (the "#" optional) as 0xRRGGBB; 0 for a text that is not six hex digits.
constexpr std::uint32_t parseHexColour(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return 0;
  std::uint32_t rgb = 0;
  for (const char c : text) {
    const int d = hexDigitValue(c);
    if (d < 0) return 0;
    rgb = rgb * 16 + static_cast<std::uint32_t>(d);
  }
  return rgb;
}

// Eight lower-case hex digits, as digests and hashes are printed.
inline std::string hexWord(std::uint32_t v) {
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = "0123456789abcdef"[v & 15];
  return out;
}

}  // namespace cf
