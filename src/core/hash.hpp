// hashString: the 32-bit FNV-1a hash of a text, over its UTF-16 code units.
#pragma once

#include <cstdint>
#include <string_view>

namespace cf {

inline constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
inline constexpr std::uint32_t kFnvPrime = 16777619u;

// Hash of a UTF-16 text, unit by unit.
constexpr std::uint32_t hashString(std::u16string_view text) {
  std::uint32_t h = kFnvOffsetBasis;
  for (const char16_t c : text) {
    h ^= static_cast<std::uint32_t>(c);
    h *= kFnvPrime;
  }
  return h;
}

// Hash of a UTF-8 text: converted to UTF-16 first, so peers agree on every character.
std::uint32_t hashString(std::string_view utf8);

// FNV-1a 32 over raw bytes (digests of cell arrays and images, not texts).
std::uint32_t fnv1aBytes(const void* data, std::size_t size, std::uint32_t h = kFnvOffsetBasis);

}  // namespace cf
