// The balance-stamp parser: what it reads is trimmed, unique and non-empty, reads the same once
// written back, and the ruleset line built from it keeps its shape.
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include "config/balance_stamp.hpp"
#include "fuzz_check.hpp"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool sameValue(const cf::StampValue& a, const cf::StampValue& b) {
  if (a.isBool || b.isBool) return a.isBool == b.isBool && a.flag == b.flag;
  return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));
}

bool sameEntries(const cf::StampEntries& a, const cf::StampEntries& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || !sameValue(a[i].value, b[i].value)) return false;
  }
  return true;
}

bool isHashText(std::string_view s) {
  return s.size() == 8 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // This build's own stamp reads back as the entries it was written from.
  FUZZ_CHECK(sameEntries(cf::parseStamp(cf::balanceStamp()), cf::balanceEntries()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const cf::StampEntries entries = cf::parseStamp(text);

  std::set<std::string> keys;
  for (const cf::StampEntry& e : entries) {
    FUZZ_CHECK(keys.insert(e.key).second);
    FUZZ_CHECK(e.key.find_first_of(";=") == std::string::npos);
    FUZZ_CHECK(e.key.empty() || (!isBlank(e.key.front()) && !isBlank(e.key.back())));
    FUZZ_CHECK(text.find(e.key) != std::string_view::npos);
    const cf::StampValue* found = cf::findStampValue(entries, e.key);
    FUZZ_CHECK(found == &e.value);
  }
  // No more entries than pieces holding "=".
  std::size_t pieces = 1;
  for (const char c : text) pieces += c == ';';
  FUZZ_CHECK(entries.size() <= pieces);

  // Written and read again: the same entries, and the same text once more.
  const std::string written = cf::formatStamp(entries);
  const cf::StampEntries again = cf::parseStamp(written);
  FUZZ_CHECK(sameEntries(again, entries));
  FUZZ_CHECK(cf::formatStamp(again) == written);

  const std::string hash = cf::stampHash(written);
  FUZZ_CHECK(isHashText(hash));
  const std::string line = cf::rulesetLine(entries);
  const std::string tail = " \u00b7 bal " + hash;
  FUZZ_CHECK(line.rfind("RULESET ", 0) == 0);
  FUZZ_CHECK(line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
  FUZZ_CHECK(cf::fuzz::validUtf8(line));
  return 0;
}
