/*
 * Hashes UTF-8 text as FNV-1a over UTF-16 code units, matching the u16string_view overload; pure
 * ASCII skips conversion because each byte equals its code unit.
 */
#include "core/hash.hpp"

#include <cstdint>

#include "core/utf16.hpp"

namespace cf {

std::uint32_t hashString(std::string_view utf8) {
  // ASCII texts are the common case (seeds); they need no conversion.
  std::uint32_t h = kFnvOffsetBasis;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Any byte at or above 0x80 sends the whole text through the UTF-16 overload instead.
    if (static_cast<unsigned char>(utf8[i]) >= 0x80) return hashString(std::u16string_view(utf8ToUtf16(utf8)));
  }
  for (const char c : utf8) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnvPrime;
  }
  return h;
}

std::uint32_t fnv1aBytes(const void* data, std::size_t size, std::uint32_t h) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= kFnvPrime;
  }
  return h;
}

}  // namespace cf
