// PageQuery: the parameters of an address's query ("?seed=s1&theme=grass"), read forgivingly, as the
// page reads its own address and the relay reads the addresses it is asked for.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace cf {

// Longest value kept, in UTF-16 units; longer values are cut.
inline constexpr std::size_t kMaxQueryValue = 128;

// Parses "?a=1&b=x%20y" (the leading "?" optional): '+' and %XX decode as a browser's
// URLSearchParams does, bad escapes stay as written, the first of repeated names wins, empty
// names are skipped, and at most 32 parameters are read.
std::map<std::string, std::string> parsePageQuery(std::string_view search);

}  // namespace cf
