#include "core/js_number.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cf {

double jsRound(double x) {
  if (!std::isfinite(x)) return x;
  // x - floor(x) is exact for every double (x + 0.5 is not: it rounds 0.49999999999999994 up
  // and loses the half of odd integers above 2^52).
  const double down = std::floor(x);
  const double r = x - down >= 0.5 ? down + 1 : down;
  // Math.round keeps the sign of zero: -0.4, -0.5 and -0 round to -0.
  return (r == 0 && std::signbit(x)) ? -0.0 : r;
}

namespace {

// Shortest round-tripping significand digits and decimal exponent of a finite positive x:
// x ≈ 0.d1d2…dk × 10^n. printf's %e rounds correctly, so the first precision whose text reads
// back as x gives the shortest digits, and among those the nearest.
void shortestDigits(double x, std::string& digits, int& n) {
  char buf[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, x);
    if (std::strtod(buf, nullptr) == x || precision == 17) break;
  }
  // buf is "d.ddde±XX" (or "de±XX" at precision 1)
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  const int exp10 = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  n = exp10 + 1;
}

}  // namespace

std::string jsNumberText(double x) {
  if (std::isnan(x)) return "NaN";
  if (x == 0) return "0";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  std::string out;
  if (x < 0) {
    out.push_back('-');
    x = -x;
  }
  std::string digits;
  int n = 0;
  shortestDigits(x, digits, n);
  const int k = static_cast<int>(digits.size());
  // Layout per ECMAScript Number::toString.
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n));
    out.push_back('.');
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out.push_back(digits[0]);
    if (k > 1) {
      out.push_back('.');
      out += digits.substr(1);
    }
    out.push_back('e');
    out.push_back(n - 1 >= 0 ? '+' : '-');
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

namespace {

bool isJsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

double parseRadixInteger(std::string_view digits, int radix) {
  if (digits.empty()) return NAN;
  double v = 0;
  for (const char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
    if (d < 0 || d >= radix) return NAN;
    v = v * radix + d;
  }
  return v;
}

// A decimal literal as JavaScript's StrDecimalLiteral: digits with an optional point and
// exponent, no hex floats, no "nan"/"inf" spellings, no trailing garbage.
bool isDecimalLiteral(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

double parseJsNumber(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && isJsSpace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && isJsSpace(static_cast<unsigned char>(text[e - 1]))) --e;
  const std::string_view s = text.substr(b, e - b);
  if (s.empty()) return 0;
  if (s == "Infinity" || s == "+Infinity") return INFINITY;
  if (s == "-Infinity") return -INFINITY;
  if (s.size() > 2 && s[0] == '0') {
    const char r = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
    if (r == 'x') return parseRadixInteger(s.substr(2), 16);
    if (r == 'o') return parseRadixInteger(s.substr(2), 8);
    if (r == 'b') return parseRadixInteger(s.substr(2), 2);
  }
  if (!isDecimalLiteral(s)) return NAN;
  // strtod follows the C locale for the decimal point; the game never changes the locale.
  const std::string copy(s);
  return std::strtod(copy.c_str(), nullptr);
}

std::optional<std::int64_t> toIntChecked(double x, std::int64_t lo, std::int64_t hi) {
  if (!std::isfinite(x)) return std::nullopt;
  const double t = std::trunc(x);
  if (t < static_cast<double>(lo) || t > static_cast<double>(hi)) return std::nullopt;
  // lo/hi may not be exact doubles near ±2^63; stay inside what a double holds exactly.
  if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) return std::nullopt;
  const auto v = static_cast<std::int64_t>(t);
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

std::int64_t toIntClamped(double x, std::int64_t lo, std::int64_t hi, std::int64_t fallback) {
  if (std::isnan(x)) return fallback;
  if (x <= static_cast<double>(lo)) return lo;
  if (x >= static_cast<double>(hi)) return hi;
  const auto v = static_cast<std::int64_t>(std::trunc(x));
  return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace cf
