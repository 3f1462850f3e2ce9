// Recoil noise: a fixed hash of a shot number to [−1, 1], so the sideways drift of a string of shots is the
// same every time and on every peer.
#pragma once

#include <cstdint>

namespace cf {

// 32-bit wrapping multiplies and logical shifts; the ends of the range are reached exactly.
constexpr double recoilNoise(int n) {
  std::uint32_t t = ((static_cast<std::uint32_t>(n) + 1u) * 668265261u) ^ 374761393u;
  t = (t ^ (t >> 15)) * 625341585u;
  t = t ^ (t >> 13);
  return static_cast<double>(t) / 4294967295.0 * 2 - 1;
}

}  // namespace cf
