#include "core/js_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

namespace cf {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Expected texts are what String(x) gives in a browser.
TEST(JsNumberText, MatchesJavaScript) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {-0.0, "0"},
      {0.0, "0"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {0.000001, "0.000001"},
      {123e-20, "1.23e-18"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-2.5, "-2.5"},
      {100, "100"},
      {9007199254740992.0, "9007199254740992"},
      {4294967296.5, "4294967296.5"},
      {0.99609375, "0.99609375"},
      {96, "96"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
      {kNaN, "NaN"},
      // Powers of two: the double below is half as far as the one above, so the shortest text
      // that reads back can lie above the nearest one of its length.
      {std::ldexp(1.0, -1017), "7.120236347223045e-307"},
      {std::ldexp(1.0, -1008), "3.645561009778199e-304"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsNumberText(c.x), c.text) << c.text;
}

TEST(JsRound, EqualsMathRound) {
  // Values as JavaScript's Math.round gives them, signed zeros included.
  const struct {
    double x, expected;
  } cases[] = {
      {2.5, 3},
      {-2.5, -2},
      {-0.5, -0.0},
      {-0.4, -0.0},
      {-0.0, -0.0},
      {0.0, 0.0},
      {0.4, 0.0},
      {0.5, 1},
      {0.49999999999999994, 0},
      {-0.5000000000000001, -1},
      {1.4, 1},
      {-1.6, -2},
      {4503599627370495.5, 4503599627370496},
      {4503599627370497.0, 4503599627370497},   // odd, above 2^52: x + 0.5 would round to the next even
      {9007199254740993.0, 9007199254740992},   // not a double: the literal is 2^53 already
      {-4503599627370497.0, -4503599627370497},
      {1e300, 1e300},
      {5e-324, 0},
      {-5e-324, -0.0},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
      {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jsRound(c.x), c.expected) << std::setprecision(17) << c.x;
    EXPECT_EQ(std::signbit(jsRound(c.x)), std::signbit(c.expected)) << std::setprecision(17) << c.x;
  }
  EXPECT_TRUE(std::isnan(jsRound(std::numeric_limits<double>::quiet_NaN())));
}

TEST(ParseJsNumber, MatchesNumberOfText) {
  const struct {
    const char* text;
    double expected;  // NaN means NaN
  } cases[] = {
      {"", 0},        {" 12 ", 12},   {"0x1F", 31},     {"1e3", 1000}, {"-Infinity", -kInf}, {"Infinity", kInf},
      {"nan", kNaN},  {"1_0", kNaN},  {"12px", kNaN},   {".5", 0.5},   {"5.", 5},            {"+.5e1", 5},
      {"0b101", 5},   {"-0x10", kNaN}, {" \n", 0},      {"-1", -1},    {"4294967297.9", 4294967297.9},
      {"inf", kNaN},  {"1e", kNaN},   {"0x", kNaN},     {".", kNaN},
  };
  for (const auto& c : cases) {
    const double got = parseJsNumber(c.text);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    }
  }
}

// Number() skips every white space and line end of JavaScript around the number, and no other
// character: the text is UTF-8, so most of them are several bytes.
// Hex, octal and binary literals past 2^53 are rounded once to the nearest double, as Number()
// does (expected texts from node).
TEST(ParseJsNumber, LongRadixLiteralsRoundOnce) {
  const struct {
    const char* text;
    const char* asJs;
  } cases[] = {
      {"0x1f66666666660083201924ff", "9.717829308390124e+27"},
      {"0b111111111111111111111111111111111111111111111111111111111111101", "9223372036854776000"},
      {"0o7777777777777777777777", "73786976294838210000"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsNumberText(parseJsNumber(c.text)), c.asJs) << c.text;
}

TEST(ParseJsNumber, SkipsJavaScriptWhiteSpaceAroundTheNumber) {
  const char* const spaces[] = {
      "\t", "\n", "\v", "\f", "\r", " ",
      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
      "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\uFEFF",
  };
  for (const char* w : spaces) {
    const std::string space = w;
    EXPECT_EQ(parseJsNumber(space + "12" + space), 12) << space;
    EXPECT_EQ(parseJsNumber(space + space), 0) << space;
  }
  const struct {
    const char* text;
    double expected;  // NaN means NaN
  } cases[] = {
      {"\u00A00x1F\u3000", 31},   {"\u2028Infinity", kInf},  {"\uFEFF\u00A0-1.5\u2029\t", -1.5},
      {"1\u00A02", kNaN},          {"-\u00A01", kNaN},         // inside the number, white space is not skipped
      {"\u180E" "1", kNaN},        {"1\u200B", kNaN},         // not white space to JavaScript
      {"\xc2\x85" "1", kNaN},     {"1\u2060", kNaN},          {"\x1f" "1", kNaN},
      {"\xc2" "1", kNaN},          {"1\xa0", kNaN},           // halves of U+00A0
  };
  for (const auto& c : cases) {
    const double got = parseJsNumber(c.text);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    }
  }
}

TEST(ToIntChecked, RefusesWhatCannotBeAnInteger) {
  EXPECT_EQ(toIntChecked(3.9, 0, 10), 3);
  EXPECT_EQ(toIntChecked(-3.9, -10, 10), -3);
  EXPECT_FALSE(toIntChecked(kNaN, 0, 10));
  EXPECT_FALSE(toIntChecked(kInf, 0, 10));
  EXPECT_FALSE(toIntChecked(1e300, 0, std::numeric_limits<std::int64_t>::max()));
  EXPECT_FALSE(toIntChecked(11, 0, 10));
  EXPECT_FALSE(toIntChecked(-1, 0, 10));

  EXPECT_EQ(toIntClamped(kNaN, 0, 10, 5), 5);
  EXPECT_EQ(toIntClamped(1e300, 0, 10, 5), 10);
  EXPECT_EQ(toIntClamped(-kInf, 0, 10, 5), 0);
  EXPECT_EQ(toIntClamped(7.7, 0, 10, 5), 7);
}

}  // namespace
}  // namespace cf
