// Forgiving JSON reading for stored records and outside text.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cf {

// The text with every number too large for a double (1e400) written as null, so a reader can
// drop that one field and keep the rest; a strict parser refuses the whole text over it.
std::string nullOverflowingNumbers(std::string_view text);

// Parses forgivingly: overflowing numbers read as null; text that is still not JSON gives a
// discarded value (is_discarded()). Never throws.
template <class JsonT = nlohmann::json>
JsonT parseJsonForgiving(std::string_view text) {
  return JsonT::parse(nullOverflowingNumbers(text), nullptr, false);
}

}  // namespace cf
