// UTF-8 and UTF-16: conversions both ways, lengths and cuts in UTF-16 units, against a decoder
// written here.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/utf16.hpp"
#include "fuzz_check.hpp"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The length of the well-formed sequence at s[i], or of its maximal subpart (the longest start of
// a well-formed sequence, at least one byte) with ok false.
std::size_t sequenceAt(std::string_view s, std::size_t i, char32_t& cp, bool& ok) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  ok = false;
  if (b0 < 0x80) {
    cp = b0;
    ok = true;
    return 1;
  }
  std::size_t n = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  for (std::size_t k = 1; k <= n; ++k) {
    if (i + k >= s.size()) return k;
    const auto b = static_cast<std::uint8_t>(s[i + k]);
    if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return k;
    cp = (cp << 6) | (b & 0x3F);
  }
  ok = true;
  return n + 1;
}

void appendUnits(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// The decoding a browser's TextDecoder gives: one U+FFFD per maximal subpart.
std::u16string decodeBySubpart(std::string_view s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    bool ok = false;
    i += sequenceAt(s, i, cp, ok);
    appendUnits(out, ok ? cp : kReplacement);
  }
  return out;
}

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-16 with every lone surrogate replaced, as a conversion to UTF-8 and back must give.
std::u16string withoutLoneSurrogates(std::u16string_view w) {
  std::u16string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (isHigh(w[i]) && i + 1 < w.size() && isLow(w[i + 1])) {
      out.push_back(w[i]);
      out.push_back(w[++i]);
    } else {
      out.push_back(isHigh(w[i]) || isLow(w[i]) ? kReplacement : w[i]);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);

  // UTF-8 → UTF-16.
  const std::u16string u = cf::utf8ToUtf16(s);
  FUZZ_CHECK(u == decodeBySubpart(s));
  FUZZ_CHECK(cf::utf16Length(s) == u.size());
  const std::string back = cf::utf16ToUtf8(u);
  FUZZ_CHECK(cf::fuzz::validUtf8(back));
  FUZZ_CHECK(cf::utf8ToUtf16(back) == u);
  if (cf::fuzz::validUtf8(s)) FUZZ_CHECK(back == s);

  // Cuts in UTF-16 units: the longest start of u within maxUnits that splits no pair.
  for (const std::size_t maxUnits : {u.size() / 2, size % 41, u.size() + 1}) {
    const std::string cut = cf::truncateUtf16(s, maxUnits);
    FUZZ_CHECK(cf::fuzz::validUtf8(cut));
    std::size_t keep = std::min(maxUnits, u.size());
    if (keep > 0 && keep < u.size() && isHigh(u[keep - 1]) && isLow(u[keep])) --keep;
    FUZZ_CHECK(cf::utf8ToUtf16(cut) == u.substr(0, keep));
    if (cf::fuzz::validUtf8(s)) FUZZ_CHECK(s.substr(0, cut.size()) == cut);
  }

  // The bytes as UTF-16 units → UTF-8.
  std::u16string w;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2)
    w.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(s[i]) | static_cast<std::uint8_t>(s[i + 1]) << 8));
  const std::string w8 = cf::utf16ToUtf8(w);
  FUZZ_CHECK(cf::fuzz::validUtf8(w8));
  const std::u16string clean = withoutLoneSurrogates(w);
  FUZZ_CHECK(cf::utf8ToUtf16(w8) == clean);
  FUZZ_CHECK(cf::utf16Length(w8) == clean.size());
  return 0;
}
