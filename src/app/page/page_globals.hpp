// The read-only inspection global the page publishes: the parsed stamps, hash and ruleset line.
#pragma once

#include <string>

namespace cf {

// JSON of {stamp, flags, balanceStamp, balance, balanceHash, ruleset}; `flags` and `balance`
// list their keys in stamp order. Unlimited values are
// written as the string "Infinity" (JSON has no such number); the page's reader turns them back.
std::string cairnfallGlobalJson();

}  // namespace cf
