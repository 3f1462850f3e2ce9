/*
 * Pins SimplexNoise and fbm2 to exact doubles from an independent port. It also checks the seeded
 * permutation table, text-seed hashing, the output range, and the results for NaN, infinite and
 * very distant inputs. Each test builds its own SimplexNoise from a text or numeric seed, so no
 * state passes between tests.
 */
#include "world/noise.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/hash.hpp"

namespace cf {
namespace {

// Values from an independent JavaScript port of the classic simplex algorithm with the same
// LCG-shuffled permutation; equal to the last bit, so the terrain matches on every build.
TEST(Noise, Noise2MatchesIndependentPort) {
  const struct {
    const char* seed;
    double x;
    double y;
    double expected;
  } cases[] = {
      {"s1:h", 3.3, 4.4, 0.16979647640548112},
      {"s1:h", -40.3, -70.1, -0.25174464995428208},
      {"s1:h", 0.018 * 77, 0.018 * 19, -0.086708379359355742},
      {"cf-abc:r", 12.5, 0.25, 0.83509273484104696},
      {"\xF0\x9F\x99\x82:b", 0.7, -0.2, 0.41019309917799718},  // a seed outside the BMP: hashed as UTF-16
  };
  for (const auto& c : cases) {
    // EXPECT_EQ compares the doubles exactly, not within a tolerance, so any change in the order
    // of floating-point steps inside noise2 fails here; the streamed seed and point label the
    // failing case.
    EXPECT_EQ(SimplexNoise(std::string_view(c.seed)).noise2(c.x, c.y), c.expected)
        << c.seed << " " << c.x << "," << c.y;
  }
}

TEST(Noise, Fbm2MatchesIndependentPort) {
  const struct {
    const char* seed;
    double x;
    double y;
    int octaves;
    double expected;
  } cases[] = {
      {"s1:h", 1.386, 0.342, 4, -0.0022408736471761603},
      {"s1:r", 0.06 * 77, 0.06 * 19, 3, -0.10802529753761832},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fbm2(SimplexNoise(std::string_view(c.seed)), c.x, c.y, c.octaves), c.expected) << c.seed;
  }
}

TEST(Noise, PermutationIsAShuffleOfAllBytes) {
  const struct {
    SimplexNoise noise;
    std::array<int, 8> first;  // from the independent port
  } cases[] = {
      {SimplexNoise(std::string_view("s1:h")), {167, 205, 87, 90, 228, 171, 13, 242}},
      {SimplexNoise(0u), {98, 207, 39, 224, 179, 150, 16, 35}},
  };
  for (const auto& c : cases) {
    const auto perm = c.noise.perm();
    const auto mod12 = c.noise.permMod12();
    // Only the first eight entries are pinned to the port; the rest of the order is covered by the
    // shuffle check below.
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(perm[i], c.first[i]) << i;
    std::array<int, 256> seen{};
    // Each of the first 256 entries is counted into a 256-slot table; every count being 1 means
    // those entries hold 0..255 exactly once each, with nothing lost or doubled by the shuffle.
    for (std::size_t i = 0; i < 256; ++i) ++seen[perm[i]];
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    // Past index 255 the table repeats the first 256 entries, and permMod12 holds each entry
    // modulo 12; for example, entry 300, where kPermSize reaches it, must equal entry 44.
    for (std::size_t i = 0; i < SimplexNoise::kPermSize; ++i) {
      EXPECT_EQ(perm[i], perm[i % 256]) << i;
      EXPECT_EQ(mod12[i], perm[i] % 12) << i;
    }
  }
}

TEST(Noise, TextSeedIsItsHash) {
  const SimplexNoise byText(std::string_view("cf-abc:b"));
  const SimplexNoise byNumber(hashString(std::string_view("cf-abc:b")));
  // Seeding with the string and seeding with its hashString value must give identical tables,
  // while changing only the last letter of the seed must give a different table.
  EXPECT_TRUE(std::equal(byText.perm().begin(), byText.perm().end(), byNumber.perm().begin()));
  const SimplexNoise other(std::string_view("cf-abc:h"));
  EXPECT_FALSE(std::equal(byText.perm().begin(), byText.perm().end(), other.perm().begin()));
}

TEST(Noise, StaysWithinUnitRangeAndVaries) {
  const SimplexNoise noise(std::string_view("range"));
  double lo = 1;
  double hi = -1;
  // The grid spans 401 x-steps by 58 z-steps (j runs from -200 to 199 in sevens), which is 23258
  // samples in all.
  for (int i = -200; i <= 200; ++i) {
    for (int j = -200; j <= 200; j += 7) {
      const double v = noise.noise2(i * 0.173, j * 0.291);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  EXPECT_GE(lo, -1.0);
  EXPECT_LE(hi, 1.0);
  // A broken permutation or gradient table flattens the field.
  EXPECT_LT(lo, -0.7);
  EXPECT_GT(hi, 0.7);
}

TEST(Noise, OddInputsAreSafe) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const SimplexNoise noise(std::string_view("odd"));
  // NaN and infinite coordinates give exactly 0, while huge finite coordinates still return a
  // value within -1..1.
  EXPECT_EQ(noise.noise2(nan, 1), 0);
  EXPECT_EQ(noise.noise2(1, inf), 0);
  EXPECT_EQ(noise.noise2(-inf, -inf), 0);
  for (double far : {1e300, -1e300, 4e9, -4e9}) {
    const double v = noise.noise2(far, 0.5);
    EXPECT_TRUE(v >= -1 && v <= 1) << far;
  }
  // Zero octaves sum to 0, and a single octave reduces exactly to noise2 at the same point.
  EXPECT_EQ(fbm2(noise, 1.5, 2.5, 0), 0);
  EXPECT_EQ(fbm2(noise, 1.5, 2.5, 1), noise.noise2(1.5, 2.5));
}

}  // namespace
}  // namespace cf
