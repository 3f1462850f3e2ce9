// Number text: reading outside text as JavaScript's Number() does, writing numbers as String() does,
// Math.round and the checked integer conversions, each against a reference written here.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/js_number.hpp"
#include "fuzz_check.hpp"

namespace {

// NaN matches only NaN, and two zeros match only when their signs agree, so a lost or wrong sign
// of zero breaks a check.
bool sameNumber(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

// ---- String(x) ----

// Number::toString's layout from the shortest digits, which std::to_chars finds on its own.
std::string referenceText(double x) {
  if (std::isnan(x)) return "NaN";
  if (x == 0) return "0";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // With no precision given, to_chars writes the shortest digits that read back as the same
  // double, e.g. 1234.5 gives "1.2345e+03"; the sign is added back later.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string digits;
  for (const char c : sci.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exp10 = 0;
  std::string_view expText = sci.substr(e + 1);
  if (expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
  const int k = static_cast<int>(digits.size());
  // k counts the significant digits and n is where the decimal point falls after them: for 1234.5,
  // digits "12345", exp10 = 3, k = 5, n = 4.
  const int n = exp10 + 1;
  std::string out = x < 0 ? "-" : "";
  // Whole numbers up to 21 digits are padded with zeros: 1e20 has digits "1" and n = 21, so it
  // becomes "1" and twenty zeros; 1e21 has n = 22 and falls through to "1e+21".
  if (k <= n && n <= 21) return out + digits + std::string(static_cast<std::size_t>(n - k), '0');
  // The point lies inside the digits: 1234.5 with n = 4 becomes "1234" + "." + "5".
  if (0 < n && n <= 21) return out + digits.substr(0, n) + "." + digits.substr(n);
  // Small magnitudes down to 1e-6 keep a plain form: 0.000001 has exp10 = -6 and n = -5, giving
  // "0.00000" + "1"; 1e-7 has n = -6 and goes to "1e-7".
  if (-6 < n && n <= 0) return out + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  out += digits.substr(0, 1);
  if (k > 1) out += "." + digits.substr(1);
  // The exponent is n - 1, always written with its sign.
  return out + "e" + (n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
}

// ---- Number(text) ----

// Code points of UTF-8 text; nothing when it is not UTF-8 (such text is never white space).
std::optional<std::vector<char32_t>> codePoints(std::string_view s) {
  if (!cf::fuzz::validUtf8(s)) return std::nullopt;
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    // Safe only because the text passed validUtf8: a lead byte below 0xE0 starts two bytes, below
    // 0xF0 three, otherwise four.
    const int n = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t cp = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<std::uint8_t>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<std::size_t>(n) + 1;
  }
  return out;
}

// StrWhiteSpaceChar: WhiteSpace and LineTerminator.
bool isStrWhiteSpace(char32_t c) {
  return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// An integer in radix 2, 8 or 16, rounded once to the nearest double (ties to even).
double radixValue(std::string_view digits, int bitsPerDigit) {
  if (digits.empty()) return NAN;
  std::vector<std::uint8_t> bits;  // most significant first
  for (const char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0 || d >= (1 << bitsPerDigit)) return NAN;
    for (int b = bitsPerDigit - 1; b >= 0; --b) {
      // Leading zero bits are skipped, so bits holds only the significant bits: "0x0F" yields
      // 1,1,1,1 and "0x000" yields none, which is 0.
      if (!bits.empty() || ((d >> b) & 1)) bits.push_back(static_cast<std::uint8_t>((d >> b) & 1));
    }
  }
  // Up to 53 significant bits fit a double's significand exactly, so no rounding is needed.
  if (bits.size() <= 53) {
    std::uint64_t m = 0;
    for (const auto b : bits) m = m << 1 | b;
    return static_cast<double>(m);
  }
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < 53; ++i) m = m << 1 | bits[i];
  const bool half = bits[53] != 0;
  bool sticky = false;
  for (std::size_t i = 54; i < bits.size(); ++i) sticky = sticky || bits[i] != 0;
  // Round to nearest, ties to even: half is the first dropped bit and sticky is any later one; an
  // exact half rounds up only when m is odd. If m reaches 2^53, ldexp still gives the right power
  // of two.
  if (half && (sticky || (m & 1))) ++m;
  return std::ldexp(static_cast<double>(m), static_cast<int>(bits.size() - 53));
}

bool allDigits(std::string_view s) {
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// StrUnsignedDecimalLiteral with an optional sign, read by strtod (correctly rounded).
double decimalValue(std::string_view s) {
  std::string_view body = s;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  // Only the exact, case-sensitive word "Infinity" is accepted, with an optional sign.
  if (body == "Infinity") return s.front() == '-' ? -INFINITY : INFINITY;
  std::string_view mantissa = body, exponent;
  const std::size_t e = body.find_first_of("eE");
  if (e != std::string_view::npos) {
    mantissa = body.substr(0, e);
    exponent = body.substr(e + 1);
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) exponent.remove_prefix(1);
    // An exponent needs at least one digit after its optional sign, so "1e" and "1e+" are NaN.
    if (exponent.empty() || !allDigits(exponent)) return NAN;
  }
  const std::size_t dot = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, dot);
  const std::string_view frac = dot == std::string_view::npos ? std::string_view() : mantissa.substr(dot + 1);
  // "5." and ".5" are accepted, but a lone "." or an empty mantissa is NaN.
  if (whole.empty() && frac.empty()) return NAN;
  if (!allDigits(whole) || !allDigits(frac)) return NAN;
  // The grammar has already been checked here, so strtod reads the whole text, sign included, and
  // no hex or "inf" form can reach it.
  return std::strtod(std::string(s).c_str(), nullptr);
}

// Number(text) for the text's code points.
double referenceNumber(std::string_view text) {
  std::string_view s = text;
  if (const auto cps = codePoints(text)) {
    std::size_t b = 0, e = cps->size();
    while (b < e && isStrWhiteSpace((*cps)[b])) ++b;
    while (e > b && isStrWhiteSpace((*cps)[e - 1])) --e;
    // Back to byte offsets: every code point before b and from e on is white space.
    std::size_t lead = 0, trail = 0;
    // All StrWhiteSpace code points are below 0x10000, so each takes 1 to 3 bytes and these sums
    // match the trimmed byte offsets.
    for (std::size_t i = 0; i < b; ++i) lead += (*cps)[i] < 0x80 ? 1 : (*cps)[i] < 0x800 ? 2 : 3;
    for (std::size_t i = e; i < cps->size(); ++i) trail += (*cps)[i] < 0x80 ? 1 : (*cps)[i] < 0x800 ? 2 : 3;
    s = text.substr(lead, text.size() - lead - trail);
  } else {
    // Text that is not UTF-8 is trimmed of ASCII white space only.
    const auto ascii = [](char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); };
    while (!s.empty() && ascii(s.front())) s.remove_prefix(1);
    while (!s.empty() && ascii(s.back())) s.remove_suffix(1);
  }
  // Empty or all-white text reads as 0, as Number("") does.
  if (s.empty()) return 0;
  // The radix prefixes take no sign: "-0x10" goes to decimalValue, which finds an 'x' among its
  // digits and gives NaN.
  if (s.size() >= 2 && s[0] == '0') {
    if (s[1] == 'x' || s[1] == 'X') return radixValue(s.substr(2), 4);
    if (s[1] == 'o' || s[1] == 'O') return radixValue(s.substr(2), 3);
    if (s[1] == 'b' || s[1] == 'B') return radixValue(s.substr(2), 1);
  }
  return decimalValue(s);
}

// ---- Math.round and integer conversions ----

double referenceRound(double x) {
  if (!std::isfinite(x)) return x;
  double r;
  // Halves round toward +infinity: 2.5 gives 3, while -2.5 gives floor(-2.0) = -2.
  if (std::fabs(x) < 0.5) {
    r = 0;
  } else if (std::fabs(x) >= 4503599627370496.0) {  // 2^52: already an integer
    r = x;
  } else {
    // Exact in long double's 64-bit significand for these magnitudes.
    r = static_cast<double>(std::floor(static_cast<long double>(x) + 0.5L));
  }
  // Negative inputs that round to zero, like -0.3 or -0.5, and -0 itself come out as -0.
  return r == 0 && std::signbit(x) ? -0.0 : r;
}

void checkConversions(double x, std::int64_t lo, std::int64_t hi, std::int64_t fallback) {
  const std::optional<std::int64_t> checked = cf::toIntChecked(x, lo, hi);
  // Truncating in long double lets the int64 bounds be compared exactly, since they do not all fit
  // a double.
  const long double t = std::isfinite(x) ? std::trunc(static_cast<long double>(x)) : 0.0L;
  const bool inRange = std::isfinite(x) && t >= static_cast<long double>(lo) && t <= static_cast<long double>(hi);
  // toIntChecked must succeed exactly when the truncated value lies within [lo, hi], and it must
  // then return that value.
  FUZZ_CHECK(checked.has_value() == inRange);
  if (checked) FUZZ_CHECK(static_cast<long double>(*checked) == t);

  // The clamped form maps NaN to the fallback, each infinity to its bound, and out-of-range finite
  // values to the nearer bound.
  const std::int64_t clamped = cf::toIntClamped(x, lo, hi, fallback);
  if (std::isnan(x)) {
    FUZZ_CHECK(clamped == fallback);
  } else if (x == INFINITY) {
    FUZZ_CHECK(clamped == hi);
  } else if (x == -INFINITY) {
    FUZZ_CHECK(clamped == lo);
  } else if (t >= static_cast<long double>(hi)) {
    FUZZ_CHECK(clamped == hi);
  } else if (t <= static_cast<long double>(lo)) {
    FUZZ_CHECK(clamped == lo);
  } else {
    FUZZ_CHECK(static_cast<long double>(clamped) == t);
  }
}

void checkDouble(double x) {
  const std::string text = cf::jsNumberText(x);
  FUZZ_CHECK(text == referenceText(x));
  // String(x) reads back as x (the sign of zero is the one thing String drops).
  const double back = cf::parseJsNumber(text);
  // -0 prints as "0", which reads back as +0, so zero is compared as +0.
  FUZZ_CHECK(sameNumber(back, x == 0 ? 0.0 : x));
  FUZZ_CHECK(sameNumber(cf::jsRound(x), referenceRound(x)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The whole input as text.
  const double v = cf::parseJsNumber(text);
  const double expected = referenceNumber(text);
  FUZZ_CHECK(sameNumber(v, expected));
  // The parsed value's own text must read back to it.
  if (!std::isnan(v)) FUZZ_CHECK(sameNumber(cf::parseJsNumber(cf::jsNumberText(v)), v == 0 ? 0.0 : v));
  checkDouble(v);

  // The first bytes as a double and as conversion bounds.
  if (size >= 8) {
    double x;
    // The raw bytes become a double, so infinities, NaNs with any payload and subnormals all reach
    // the checks.
    std::memcpy(&x, data, 8);
    checkDouble(x);
    std::int64_t lo = std::numeric_limits<std::int64_t>::min(), hi = std::numeric_limits<std::int64_t>::max();
    std::int64_t fallback = 0;
    // Bounds come from the input only when 32 bytes are present; otherwise the full int64 range
    // and a fallback of 0 are used. The swap keeps lo ≤ hi.
    if (size >= 32) {
      std::memcpy(&lo, data + 8, 8);
      std::memcpy(&hi, data + 16, 8);
      std::memcpy(&fallback, data + 24, 8);
      if (lo > hi) std::swap(lo, hi);
    }
    checkConversions(x, lo, hi, fallback);
    checkConversions(v, lo, hi, fallback);
  }
  return 0;
}
