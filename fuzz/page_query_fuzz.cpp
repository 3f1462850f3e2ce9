// The page address reader: the parameters against a reader written here, their caps, and what the
// match request and the invite link make of them.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/page_query.hpp"
#include "app/page/page_request.hpp"
#include "config/match_envelope.hpp"
#include "config/modes.hpp"
#include "fuzz_check.hpp"
#include "net/room_rules.hpp"

namespace {

// The most non-empty pairs read; later pairs are ignored, even when earlier ones had no name.
constexpr std::size_t kMaxParams = 32;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '+' becomes a space and '%' with two hex digits becomes that byte; anything else, like "%zz" or
// a '%' near the end, is kept as written.
std::string percentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::size_t unitsOf(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto b = static_cast<std::uint8_t>(c);
    // Continuation bytes are skipped; a four-byte character needs a surrogate pair, so "é😀" counts
    // 1 + 2 = 3 units.
    if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Well-formed UTF-8 cut to at most maxUnits UTF-16 units between characters.
std::string cutUtf8(std::string_view s, std::size_t maxUnits) {
  std::size_t units = 0, i = 0;
  while (i < s.size()) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    const std::size_t w = len == 4 ? 2 : 1;
    // The cut never splits a character or a surrogate pair: "ab😀" cut to 3 units gives "ab", since
    // 2 + 2 > 3.
    if (units + w > maxUnits) break;
    units += w;
    i += len;
  }
  return std::string(s.substr(0, i));
}

// The parameters as the reader is documented to give them, or false when some decoded name or
// value is not UTF-8 (the replacement of bad bytes is checked in the UTF-16 target).
bool referenceQuery(std::string_view search, std::map<std::string, std::string>& out) {
  if (!search.empty() && search.front() == '?') search.remove_prefix(1);
  std::size_t read = 0;
  std::size_t start = 0;
  // Using start ≤ size visits the empty piece after a final '&'; empty pieces are skipped and do
  // not count toward the cap.
  while (start <= search.size() && read < kMaxParams) {
    std::size_t amp = search.find('&', start);
    if (amp == std::string_view::npos) amp = search.size();
    const std::string_view pair = search.substr(start, amp - start);
    start = amp + 1;
    if (pair.empty()) continue;
    ++read;
    const std::size_t eq = pair.find('=');
    const std::string name = percentDecoded(pair.substr(0, eq));
    const std::string value = eq == std::string_view::npos ? "" : percentDecoded(pair.substr(eq + 1));
    // One undecodable name or value makes the whole reference unusable, and the comparison is
    // skipped.
    if (!cf::fuzz::validUtf8(name) || !cf::fuzz::validUtf8(value)) return false;
    if (name.empty()) continue;
    // emplace keeps the first value of a repeated name.
    out.emplace(name, cutUtf8(value, cf::kMaxQueryValue));
  }
  return true;
}

bool isCodeChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool endsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  // Only the characters of s are lowered, so "/JOIN" matches the lowercase tail "/join".
  return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
}

void checkRequest(const std::map<std::string, std::string>& query) {
  const cf::MatchOptions opts = cf::matchOptionsFromQuery(query, "fresh-seed");
  const cf::ModeRow* mode = cf::findMode(opts.rules);
  FUZZ_CHECK(mode != nullptr && !mode->retired);
  // With maxPlayers 4 there may be up to 3 bots; with maxPlayers 0 or 1, none.
  FUZZ_CHECK(opts.botCount >= 0 && opts.botCount <= std::max(0, mode->maxPlayers - 1));
  FUZZ_CHECK(std::find(cf::kBotDifficulties.begin(), cf::kBotDifficulties.end(), opts.botDifficulty) !=
             cf::kBotDifficulties.end());
  FUZZ_CHECK(!opts.seed.empty() && !opts.theme.empty() && !opts.localName.empty());
  FUZZ_CHECK(opts.world.empty() || opts.world == "test");
  FUZZ_CHECK(!cf::fuzz::hasControl(opts.localName));
  FUZZ_CHECK(cf::fuzz::validUtf8(opts.seed) && cf::fuzz::validUtf8(opts.theme) && cf::fuzz::validUtf8(opts.localName));
}

void checkInvite(const std::map<std::string, std::string>& query) {
  const cf::InviteLink link = cf::readInviteLink(query);
  if (link.room) {
    FUZZ_CHECK(link.room->size() >= 4 && link.room->size() <= 8);
    FUZZ_CHECK(std::all_of(link.room->begin(), link.room->end(), isCodeChar));
  }
  if (link.key) FUZZ_CHECK(cf::validRoomKey(*link.key));
  if (link.relay) {
    // A relay address in its one written form: no final "/", "/join", "/healthz" or "/roominfo",
    // and written again it stays as it is.
    const std::string& relay = *link.relay;
    FUZZ_CHECK(!relay.empty() && relay.back() != '/');
    // (of its path: a host may well be called "join")
    const std::size_t path = relay.find('/', relay.find("://") + 3);
    const std::string_view pathPart = path == std::string::npos ? std::string_view() : std::string_view(relay).substr(path);
    for (const std::string_view tail : {"/join", "/healthz", "/roominfo"}) FUZZ_CHECK(!endsWithNoCase(pathPart, tail));
    // Normalizing an already normalized address must leave it as it is.
    FUZZ_CHECK(cf::normalizeRelayAddress(relay) == relay);
    FUZZ_CHECK(relay.find_first_of(" @?#") == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view search(reinterpret_cast<const char*>(data), size);
  const std::map<std::string, std::string> query = cf::parsePageQuery(search);

  FUZZ_CHECK(query.size() <= kMaxParams);
  for (const auto& [name, value] : query) {
    FUZZ_CHECK(!name.empty());
    FUZZ_CHECK(cf::fuzz::validUtf8(name) && cf::fuzz::validUtf8(value));
    // The value cap is counted in UTF-16 units, not bytes.
    FUZZ_CHECK(unitsOf(value) <= cf::kMaxQueryValue);
  }
  std::map<std::string, std::string> expected;
  if (referenceQuery(search, expected)) FUZZ_CHECK(query == expected);

  // The request and invite checks run on every input, including those the reference could not
  // judge.
  checkRequest(query);
  checkInvite(query);
  return 0;
}
