// JavaScript-compatible number rules: rounding, number text and reading numbers from text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cf {

// Math.round for every double: halves toward +infinity (-2.5 gives -2, where std::round gives -3),
// the sign of zero kept (-0.4 gives -0), NaN and infinities returned as they are.
double jsRound(double x);

// String(x): the shortest text that reads back as x, in JavaScript's layout ("0.1", "1e+21",
// "1.5e-7", "-0" written "0", "NaN", "Infinity", "-Infinity").
std::string jsNumberText(double x);

// Number(text): JavaScript's white space and line ends around it ignored (U+00A0, U+3000, U+FEFF
// and the rest, not only ASCII), "" is 0, "Infinity" with an optional sign, "0x"/"0o"/"0b"
// integers, otherwise a full decimal literal or NaN.
double parseJsNumber(std::string_view text);

// A text that is a decimal literal and nothing else ("-1.5", ".5", "2e-3"): no white space,
// nothing empty, no "Infinity", no 0x/0o/0b integers. Nothing for any other text.
std::optional<double> parseDecimalNumber(std::string_view text);

// An outside number as an integer in [lo, hi], or nothing when it is NaN, infinite or out of
// range. Fractions are truncated toward zero first. (A NaN or huge double cast to an integer
// type is undefined behaviour in C++; every conversion of outside input goes through here.)
std::optional<std::int64_t> toIntChecked(double x, std::int64_t lo, std::int64_t hi);

// The same, but clamps a finite out-of-range value to the nearest end and maps NaN to fallback.
std::int64_t toIntClamped(double x, std::int64_t lo, std::int64_t hi, std::int64_t fallback);

}  // namespace cf
