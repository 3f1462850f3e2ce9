/*
 * Splits a query on '&' and '=' into a name-to-value map, percent-decoding each part and cutting
 * values to kMaxQueryValue UTF-16 units.
 */
#include "core/page_query.hpp"

#include "core/hex.hpp"
#include "core/utf16.hpp"

namespace cf {
namespace {

constexpr std::size_t kMaxParams = 32;

std::string decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out.push_back(' ');
    } else if (in[i] == '%' && i + 2 < in.size() && hexDigitValue(in[i + 1]) >= 0 &&
               hexDigitValue(in[i + 2]) >= 0) {
      // Example: "%41" gives 'A'; "%4" at the end of the text, or "%zz", fails the checks and is
      // copied as written.
      out.push_back(static_cast<char>(hexDigitValue(in[i + 1]) * 16 + hexDigitValue(in[i + 2])));
      i += 2;
    } else {
      out.push_back(in[i]);
    }
  }
  // Decoded bytes may not be valid UTF-8; the round trip through UTF-16 replaces bad ones.
  return utf16ToUtf8(utf8ToUtf16(out));
}

}  // namespace

std::map<std::string, std::string> parsePageQuery(std::string_view search) {
  std::map<std::string, std::string> out;
  if (!search.empty() && search.front() == '?') search.remove_prefix(1);
  std::size_t read = 0;
  // read counts only non-empty pairs, so runs of '&' do not use up the 32-parameter cap; pairs
  // with an empty name still count.
  while (!search.empty() && read < kMaxParams) {
    const std::size_t amp = search.find('&');
    const std::string_view pair = search.substr(0, amp);
    search = amp == std::string_view::npos ? std::string_view() : search.substr(amp + 1);
    if (pair.empty()) continue;
    ++read;
    const std::size_t eq = pair.find('=');
    const std::string name = decode(pair.substr(0, eq));
    if (name.empty()) continue;
    // A pair without '=' gives an empty value.
    const std::string value = eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1));
    // emplace leaves an existing entry alone, so the first of repeated names wins.
    out.emplace(name, truncateUtf16(value, kMaxQueryValue));
  }
  return out;
}

}  // namespace cf
