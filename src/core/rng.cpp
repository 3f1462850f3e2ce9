#include "core/rng.hpp"

#include <cmath>

#include "core/hash.hpp"

namespace cf {
namespace {
constexpr std::uint32_t kZeroSeedReplacement = 2654435769u;
constexpr double kTwo32 = 4294967296.0;

std::uint32_t nonZero(std::uint32_t seed) { return seed == 0 ? kZeroSeedReplacement : seed; }
}  // namespace

std::uint32_t Rng::seedFromNumber(double numberSeed) {
  if (!std::isfinite(numberSeed)) return nonZero(0);
  // Truncation and fmod are exact for every double; a negative remainder wraps as the
  // two's-complement pattern read unsigned.
  double m = std::fmod(std::trunc(numberSeed), kTwo32);
  if (m < 0) m += kTwo32;
  return nonZero(static_cast<std::uint32_t>(m));
}

std::uint32_t Rng::seedFromText(std::string_view textSeed) { return nonZero(hashString(textSeed)); }

Rng::Rng(std::string_view textSeed) : state_(seedFromText(textSeed)) {}

Rng::Rng(double numberSeed) : state_(seedFromNumber(numberSeed)) {}

double Rng::next() {
  state_ += 1831565813u;
  std::uint32_t z = (state_ ^ (state_ >> 15)) * (state_ | 1u);
  z = (z + ((z ^ (z >> 7)) * (z | 61u))) ^ z;
  return static_cast<double>(z ^ (z >> 14)) / kTwo32;
}

}  // namespace cf
