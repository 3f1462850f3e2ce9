// SimplexNoise: seeded two-dimensional simplex noise with its own permutation, and the fractal sum
// fbm2 over it. Both use only + − × ÷ and floor, so every build draws the same terrain.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace cf {

class SimplexNoise {
 public:
  static constexpr std::size_t kPermSize = 512;

  // A text seed is hashed with hashString (over UTF-16 units) into the 32-bit seed.
  explicit SimplexNoise(std::string_view seed);
  // The permutation is shuffled by a 32-bit LCG started at `seed`, not by Rng: the noise fields
  // must not share a stream with the draws of the generator.
  explicit SimplexNoise(std::uint32_t seed);

  // Noise at (x, y), within [-1, 1]. Non-finite coordinates give 0.
  double noise2(double x, double y) const;

  // perm[i] = base[i mod 256], base being 0..255 shuffled; permMod12[i] = perm[i] mod 12.
  std::span<const std::uint8_t, kPermSize> perm() const { return perm_; }
  std::span<const std::uint8_t, kPermSize> permMod12() const { return permMod12_; }

 private:
  std::array<std::uint8_t, kPermSize> perm_{};
  std::array<std::uint8_t, kPermSize> permMod12_{};
};

// Sum of amplitude × noise2(x × frequency, y × frequency) over the octaves, amplitude starting at
// 1 and multiplied by gain, frequency starting at 1 and multiplied by lacunarity, divided by the
// sum of the amplitudes. Fewer than one octave gives 0.
double fbm2(const SimplexNoise& noise, double x, double y, int octaves = 4, double lacunarity = 2,
            double gain = 0.5);

}  // namespace cf
