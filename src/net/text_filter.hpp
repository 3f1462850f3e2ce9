// Cleaning what players type: control characters out, white space collapsed, lengths capped, and
// blocked words masked even when written with look-alike characters or split by a dot or two.
#pragma once

#include <string>
#include <string_view>

namespace cf {

struct CleanText {
  std::string text;
  bool blocked = false;  // something was masked
};

// Chat text: cleaned, cut to `max` UTF-16 units, blocked words masked (the first and last
// characters kept, "*" between; a match of one or two characters all "*").
CleanText cleanText(std::string_view text, std::size_t max = 240);
// A name: cleaned and cut to `max`; the fallback when a blocked word is in it.
std::string cleanName(std::string_view text, std::string_view fallback = "PLAYER", std::size_t max = 14);
// A callsign: every control character out, white space collapsed, trimmed, cut to 14, and then
// cleaned as a name; "" when nothing is left.
std::string callsign(std::string_view text);

}  // namespace cf
