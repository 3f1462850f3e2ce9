/*
 * Writes match seeds as base-36 text; makeMatchSeed clamps its random input to 0 before both
 * numbers go through toBase36.
 */
#include "game/match_seed.hpp"

#include <algorithm>
#include <cmath>

namespace cf {

std::string toBase36(double whole) {
  // Fractions below 1, negatives and non-finite values all give "0".
  if (!std::isfinite(whole) || whole < 1) return "0";
  whole = std::floor(std::min(whole, 9007199254740991.0));  // exact integers only
  std::string out;
  // Each pass peels off the lowest digit, and the digits are reversed at the end: 71 gives digit
  // 35 ('z') and then 1, so "1z".
  while (whole >= 1) {
    const double q = std::floor(whole / 36);
    const int digit = static_cast<int>(whole - q * 36);
    out.push_back(static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
    whole = q;
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::string makeMatchSeed(double nowMs, double random01) {
  if (!std::isfinite(random01) || random01 < 0 || random01 >= 1) random01 = 0;
  return "cf-" + toBase36(nowMs) + "-" + toBase36(std::floor(random01 * 1000000));
}

}  // namespace cf
