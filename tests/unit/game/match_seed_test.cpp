/*
 * Checks toBase36, which prints a number in base 36 with negatives and NaN as "0" and fractions
 * dropped. Also checks makeMatchSeed, which joins "cf", the base-36 time and the random fraction
 * scaled by a million, giving "0" for a NaN fraction.
 */
#include "game/match_seed.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace cf {
namespace {

// Expected texts are what Number#toString(36) gives in a browser.
TEST(MatchSeed, Base36AndLayout) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0"}, {35, "z"}, {36, "10"}, {1765768000000, "mj6kocn4"}, {999999, "lflr"},
               {-5, "0"}, {NAN, "0"}, {1.5, "1"}};
  for (const auto& c : cases) EXPECT_EQ(toBase36(c.value), c.text) << c.value;
  EXPECT_EQ(makeMatchSeed(1765768000000, 0.999999), "cf-mj6kocn4-lflr");
  EXPECT_EQ(makeMatchSeed(36, 0), "cf-10-0");
  EXPECT_EQ(makeMatchSeed(36, NAN), "cf-10-0");
}

}  // namespace
}  // namespace cf
