#include "world/noise.hpp"

#include <cmath>
#include <utility>

#include "core/hash.hpp"

namespace cf {
namespace {

constexpr double kTwo32 = 4294967296.0;
constexpr std::uint32_t kLcgMul = 1664525u;
constexpr std::uint32_t kLcgAdd = 1013904223u;

// Skew and unskew factors of the 2-D simplex grid, computed as the classic algorithm does so the
// constants carry the same bits.
const double kF2 = 0.5 * (std::sqrt(3.0) - 1.0);
const double kG2 = (3.0 - std::sqrt(3.0)) / 6.0;

// The first two components of the twelve cube-edge gradients.
constexpr double kGrad[12][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0},
                                 {1, 0}, {-1, 0}, {0, 1},  {0, -1},  {0, 1}, {0, -1}};

// i mod 256 for an integral double, never negative. Done in doubles: a huge coordinate cast to
// int would be undefined behaviour, and for every int this equals (i & 255).
int wrap256(double i) { return static_cast<int>(i - 256.0 * std::floor(i / 256.0)); }

// (0.5 - x² - y²)⁴ × (g · (x, y)) when the corner is near enough, else 0.
double corner(int gradient, double x, double y) {
  double t = 0.5 - x * x - y * y;
  if (t < 0) return 0;
  t *= t;
  return t * t * (kGrad[gradient][0] * x + kGrad[gradient][1] * y);
}

}  // namespace

SimplexNoise::SimplexNoise(std::string_view seed) : SimplexNoise(hashString(seed)) {}

SimplexNoise::SimplexNoise(std::uint32_t seed) {
  std::array<std::uint8_t, 256> base{};
  for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<std::uint8_t>(i);
  std::uint32_t e = seed;
  for (std::size_t i = base.size() - 1; i >= 1; --i) {
    e = e * kLcgMul + kLcgAdd;  // wraps modulo 2^32
    const double draw = static_cast<double>(e) / kTwo32;
    const auto j = static_cast<std::size_t>(std::floor(draw * static_cast<double>(i + 1)));
    std::swap(base[i], base[j]);
  }
  for (std::size_t i = 0; i < kPermSize; ++i) {
    perm_[i] = base[i % 256];
    permMod12_[i] = static_cast<std::uint8_t>(perm_[i] % 12);
  }
}

double SimplexNoise::noise2(double xin, double yin) const {
  if (!std::isfinite(xin) || !std::isfinite(yin)) return 0;
  // Skew into the simplex grid to find the cell, then unskew the cell origin back.
  const double s = (xin + yin) * kF2;
  const double i = std::floor(xin + s);
  const double j = std::floor(yin + s);
  const double t = (i + j) * kG2;
  const double x0 = xin - (i - t);
  const double y0 = yin - (j - t);
  // The lower or the upper triangle of the cell.
  const int i1 = x0 > y0 ? 1 : 0;
  const int j1 = x0 > y0 ? 0 : 1;
  const double x1 = x0 - i1 + kG2;
  const double y1 = y0 - j1 + kG2;
  const double x2 = x0 - 1.0 + 2.0 * kG2;
  const double y2 = y0 - 1.0 + 2.0 * kG2;
  const int ii = wrap256(i);
  const int jj = wrap256(j);
  const int gi0 = permMod12_[ii + perm_[jj]];
  const int gi1 = permMod12_[ii + i1 + perm_[jj + j1]];
  const int gi2 = permMod12_[ii + 1 + perm_[jj + 1]];
  return 70.0 * (corner(gi0, x0, y0) + corner(gi1, x1, y1) + corner(gi2, x2, y2));
}

double fbm2(const SimplexNoise& noise, double x, double y, int octaves, double lacunarity, double gain) {
  if (octaves < 1) return 0;
  double amplitude = 1;
  double frequency = 1;
  double sum = 0;
  double amplitudes = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * noise.noise2(x * frequency, y * frequency);
    amplitudes += amplitude;
    amplitude *= gain;
    frequency *= lacunarity;
  }
  return sum / amplitudes;
}

}  // namespace cf
