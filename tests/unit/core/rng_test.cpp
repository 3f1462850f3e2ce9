#include "core/rng.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace cf {
namespace {

// First draws of the published Mulberry32 generator for a few 32-bit seeds.
TEST(Rng, MatchesPublishedSequence) {
  const struct {
    double seed;
    double first[3];
  } cases[] = {
      {1, {0.6270739405881613, 0.002735721180215478, 0.5274470399599522}},
      {123456789, {0.2577907438389957, 0.9707721115555614, 0.7853280142880976}},
      {4294967295, {0.8964226141106337, 0.189478256739676, 0.7156526781618595}},
  };
  for (const auto& c : cases) {
    Rng rng(c.seed);
    for (double expected : c.first) EXPECT_EQ(rng.next(), expected) << "seed " << c.seed;
  }
}

TEST(Rng, SeedMapping) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double numberSeed;
    std::uint32_t expected;
  } cases[] = {
      {"zero is replaced", 0, 2654435769u},
      {"fraction truncates", 7.9, 7u},
      {"negative fraction truncates toward zero", -0.5, 2654435769u},
      {"minus one wraps", -1, 4294967295u},
      {"past 2^32 wraps", 4294967297.9, 1u},
      {"2^32 wraps to zero, then replaced", 4294967296.0, 2654435769u},
      {"large integer keeps its low 32 bits", 1e17, 1569325056u},
      {"huge multiple of 2^32 is 0, then replaced", 1e300, 2654435769u},
      {"negative huge", -4294967297.0, 4294967295u},
      {"NaN counts as 0", nan, 2654435769u},
      {"infinity counts as 0", inf, 2654435769u},
      {"minus infinity counts as 0", -inf, 2654435769u},
  };
  for (const auto& c : cases) EXPECT_EQ(Rng::seedFromNumber(c.numberSeed), c.expected) << c.name;

  // The empty text hashes to the offset basis, which is not 0 and so is kept.
  EXPECT_EQ(Rng::seedFromText(""), 2166136261u);
  EXPECT_NE(Rng::seedFromText(""), Rng::seedFromNumber(0));
  // A text seed is its hash, so "1" and 1 are different seeds.
  EXPECT_NE(Rng("1").next(), Rng(1).next());
}

TEST(Rng, SameSeedSameSequence) {
  Rng a("cf-abc:structures"), b("cf-abc:structures"), c("cf-abc:structureS");
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const double x = a.next();
    EXPECT_EQ(x, b.next());
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
    differs |= x != c.next();
  }
  EXPECT_TRUE(differs);
}

TEST(Rng, IntegerStaysInsideBothEnds) {
  Rng zero("zero");
  for (int i = 0; i < 200; ++i) EXPECT_EQ(zero.integer(0, 0), 0);

  Rng rng("ints");
  int seenLow = 0, seenHigh = 0;
  for (int i = 0; i < 5000; ++i) {
    const int v = rng.integer(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 4);
    seenLow += v == -3;
    seenHigh += v == 4;
  }
  EXPECT_GT(seenLow, 0);
  EXPECT_GT(seenHigh, 0);
}

TEST(Rng, RangeAndChanceDrawOnce) {
  Rng a("draws"), b("draws");
  const double x = b.next();
  EXPECT_EQ(a.range(10, 20), 10 + x * 10);
  EXPECT_EQ(a.chance(0.5), b.next() < 0.5);
  EXPECT_FALSE(a.chance(0));
  EXPECT_TRUE(a.chance(1));
}

TEST(Rng, PickAndShuffle) {
  // A pick always costs one draw, even from an empty list.
  Rng rng("pick"), twin("pick");
  EXPECT_FALSE(rng.pick(std::vector<int>{}).has_value());
  EXPECT_EQ(rng.pickFrom(static_cast<const int*>(nullptr), 0), nullptr);
  twin.next();
  twin.next();
  EXPECT_EQ(rng.next(), twin.next());

  // Empty and one-element shuffles copy and draw nothing.
  Rng a("shuffle"), b("shuffle");
  EXPECT_TRUE(a.shuffle(std::vector<int>{}).empty());
  EXPECT_EQ(a.shuffle(std::vector<int>{7}), std::vector<int>{7});
  EXPECT_EQ(a.next(), b.next());

  // A longer shuffle draws length - 1 numbers, keeps every element and leaves the argument alone.
  const std::vector<int> list{1, 2, 3, 4, 5, 6};
  Rng c("s"), d("s");
  const auto out = c.shuffle(list);
  for (int i = 0; i < 5; ++i) d.next();
  EXPECT_EQ(c.next(), d.next());
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  auto sorted = out;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, list);

  // The swap order is Fisher-Yates from the back: for [a, b] one draw j = floor(next() * 2).
  Rng e("pair"), f("pair");
  const bool swapped = f.next() * 2 < 1;
  const std::vector<char> expected = swapped ? std::vector<char>{'b', 'a'} : std::vector<char>{'a', 'b'};
  EXPECT_EQ(e.shuffle(std::vector<char>{'a', 'b'}), expected);
}

}  // namespace
}  // namespace cf
