/*
 * Parses six-digit hex colour texts into a packed RGB integer, with or without a leading "#" and
 * in either case.
 */
#include "core/hex.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(Hex, ColourTexts) {
  const struct {
    const char* text;
    std::uint32_t rgb;
  } cases[] = {{"#87b5e0", 0x87b5e0}, {"87B5E0", 0x87b5e0}, {"#000000", 0}, {"#ffffff", 0xffffff},
               {"#fff", 0},          {"#87b5e", 0},        {"#87b5eg", 0}, {"", 0}};
  // The short form, a wrong length, a bad digit and the empty text all give 0, the same value as
  // black.
  for (const auto& c : cases) EXPECT_EQ(parseHexColour(c.text), c.rgb) << c.text;
  // Compiling this static_assert proves that parseHexColour can be evaluated at compile time.
  static_assert(parseHexColour("#f2c14e") == 0xf2c14e);
  EXPECT_EQ(hexDigitValue('z'), -1);
}

}  // namespace
}  // namespace cf
