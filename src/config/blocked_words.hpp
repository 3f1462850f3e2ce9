// The words the chat and callsign filter masks, and the characters that may stand in for each
// letter. The words are kept in ROT13 so the source does not spell them out; the filter decodes
// them once.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cf {

inline constexpr std::array<std::string_view, 24> kBlockedWordsRot13 = {
    "shpx", "fuvg", "ovgpu", "phag", "nffubyr", "onfgneq",
    "qvpx", "pbpx", "chffl", "juber", "fyhg", "jnaxre",
    "gjng", "cevpx", "obyybpxf", "zbgureshpxre", "qbhpur", "qvpxurnq",
    "nefrubyr", "cvff", "wnpxnff", "fuvgurnq", "ohyyfuvg", "qhzonff",
};

struct LookAlike {
  char letter;
  std::u16string_view chars;  // every character that may stand for the letter (itself first)
};

inline constexpr std::array<LookAlike, 11> kLookAlikes = {{
    {'a', u"a4@\u00e0\u00e1\u00e2\u00e4"},
    {'b', u"b8"},
    {'c', u"c(k"},
    {'e', u"e3\u00e8\u00e9\u00ea\u00eb"},
    {'f', u"fph"},
    {'g', u"g96"},
    {'i', u"i1!|l"},
    {'o', u"o08\u00f0"},
    {'s', u"s5$z"},
    {'t', u"t7+"},
    {'u', u"u\u00fc"},
}};

}  // namespace cf
