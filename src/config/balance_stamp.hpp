// The balance stamp: every published balance value as "key=value" text, its hash and the ruleset line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cf {

// A stamp value is a number (unlimited is infinity) or a boolean.
struct StampValue {
  bool isBool = false;
  bool flag = false;
  double number = 0;

  static constexpr StampValue ofNumber(double n) { return {false, false, n}; }
  static constexpr StampValue ofBool(bool b) { return {true, b, 0}; }
  bool operator==(const StampValue&) const = default;
};

struct StampEntry {
  std::string key;
  StampValue value;
};

using StampEntries = std::vector<StampEntry>;

// A run of keys sharing their first word, with what it covers.
struct StampGroup {
  std::string_view name;
  std::string_view note;
};

// Every group in the order its first key appears in the stamp.
const std::vector<StampGroup>& stampGroups();

// The balance values of this build, read from the config tables, in stamp order.
const StampEntries& balanceEntries();

// "true"/"false", or the number in JavaScript's shortest form ("Infinity" for unlimited).
std::string formatStampValue(const StampValue& v);

// key + "=" + value, joined by "; ".
std::string formatStamp(const StampEntries& entries);

// formatStamp(balanceEntries()), built once.
const std::string& balanceStamp();

// Split on ";", trim, drop empty pieces, split each at its first "="; a piece without "=" (an empty
// value) is dropped. "true" and "false" become booleans, anything else a number. A key given twice
// keeps its first place and its last value.
StampEntries parseStamp(std::string_view text);

const StampValue* findStampValue(const StampEntries& entries, std::string_view key);

// hashString of the text as 8 lower-case hexadecimal digits.
std::string stampHash(std::string_view text);

// The flag stamp: flags read by the rules that are not balance numbers.
const StampEntries& flagEntries();
std::string flagStamp();
std::string_view flagNote(std::string_view key);

// "RULESET " + one piece per live mode, the health and the tool range, then " · bal " + the hash
// of the stamp rebuilt from the parsed entries. A key missing from the entries prints "?".
std::string rulesetLine(const StampEntries& parsed);

// The ruleset line of this build's own stamp.
std::string rulesetLine();

}  // namespace cf
