// The build record: what a build publishes beside itself (name, time, flags and the balance stamp).
#pragma once

#include <string>
#include <string_view>

namespace cf {

// The record as JSON text: {name, builtAt, stamp (the flag stamp), flags (value and note per
// flag), balance: {stamp, hash, groups (note and key count per group), entries}}. Unlimited values
// are written as JSON writes Infinity (null); the balance stamp text keeps them exactly.
std::string buildRecordJson(std::string_view builtAt);

}  // namespace cf
