#include "core/js_number.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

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
// buf ("d.ddde±XX") one unit up in its last digit, in the same layout.
void stepUp(char* buf, std::size_t size) {
  std::string d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') d.push_back(*p);
  }
  int exp10 = std::atoi(p + 1);
  std::size_t i = d.size();
  while (i > 0 && d[i - 1] == '9') d[--i] = '0';
  if (i == 0) {  // 9.99 → 10.00: one digit more, so the exponent moves
    d.insert(d.begin(), '1');
    d.pop_back();
    ++exp10;
  } else {
    ++d[i - 1];
  }
  const std::string fraction = d.size() > 1 ? "." + d.substr(1) : "";
  std::snprintf(buf, size, "%c%se%+d", d[0], fraction.c_str(), exp10);
}

void shortestDigits(double x, std::string& digits, int& n) {
  char buf[40];
  int binaryExponent = 0;
  const bool powerOfTwo = std::frexp(x, &binaryExponent) == 0.5;
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, x);
    if (std::strtod(buf, nullptr) == x || precision == 17) break;
    // When x is a power of two the double below it is half as far away as the one above, so the
    // nearest text of this length can read back as the double below while the next text up
    // still reads back as x. (Elsewhere the neighbours are equally far: when the nearest text
    // misses x, every text of that length does.)
    if (!powerOfTwo) continue;
    char up[40];
    std::memcpy(up, buf, sizeof up);
    stepUp(up, sizeof up);
    if (std::strtod(up, nullptr) == x) {
      std::memcpy(buf, up, sizeof buf);
      break;
    }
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

// JavaScript's white space and line ends (what Number() and trim() skip), as UTF-8: the ASCII
// ones, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF.
constexpr std::string_view kJsSpaces[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F",
    "\u205F", "\u3000", "\uFEFF",
};

// The length of the white space character that text starts (or ends) with, or 0.
std::size_t leadingJsSpace(std::string_view text) {
  for (const std::string_view w : kJsSpaces)
    if (text.starts_with(w)) return w.size();
  return 0;
}
std::size_t trailingJsSpace(std::string_view text) {
  for (const std::string_view w : kJsSpaces)
    if (text.ends_with(w)) return w.size();
  return 0;
}

// Radix 2, 8 or 16, rounded once to the nearest double as JavaScript does (v * radix + d in
// doubles rounds at every digit past 2^53, and two roundings can miss the nearest double).
double parseRadixInteger(std::string_view digits, int radix) {
  if (digits.empty()) return NAN;
  const int bits = radix == 16 ? 4 : radix == 8 ? 3 : 1;
  std::uint64_t top = 0;  // the leading bits, exact while below 2^56
  int dropped = 0;        // bits of later digits left out of top
  bool sticky = false;    // whether any of them was set
  for (const char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
    if (d < 0 || d >= radix) return NAN;
    if (top < (std::uint64_t{1} << 56)) {
      top = top << bits | static_cast<std::uint64_t>(d);
    } else {
      dropped += bits;
      sticky = sticky || d != 0;
    }
  }
  // top then holds at least 57 bits, so its lowest one lies below the rounding bit and can stand
  // for every bit dropped; the conversion rounds to nearest, ties to even.
  if (sticky) top |= 1;
  return std::ldexp(static_cast<double>(top), dropped);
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
  std::string_view s = text;
  while (const std::size_t n = leadingJsSpace(s)) s.remove_prefix(n);
  while (const std::size_t n = trailingJsSpace(s)) s.remove_suffix(n);
  if (s.empty()) return 0;
  if (s == "Infinity" || s == "+Infinity") return INFINITY;
  if (s == "-Infinity") return -INFINITY;
  if (s.size() > 2 && s[0] == '0') {
    const char r = static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
    if (r == 'x') return parseRadixInteger(s.substr(2), 16);
    if (r == 'o') return parseRadixInteger(s.substr(2), 8);
    if (r == 'b') return parseRadixInteger(s.substr(2), 2);
  }
  return parseDecimalNumber(s).value_or(NAN);
}

std::optional<double> parseDecimalNumber(std::string_view text) {
  if (!isDecimalLiteral(text)) return std::nullopt;
  // strtod follows the C locale for the decimal point; the game never changes the locale.
  const std::string copy(text);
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
