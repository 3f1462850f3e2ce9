// Match seeds: "cf-" + the time in milliseconds in base 36 + "-" + a random number below a
// million in base 36, so two matches started apart never share a map by accident.
#pragma once

#include <string>

namespace cf {

// nowMs: milliseconds since the epoch; random01 in [0, 1). Non-finite or negative inputs count as 0.
std::string makeMatchSeed(double nowMs, double random01);

// A non-negative whole number in base 36 with lower-case digits, as Number#toString(36) writes it.
std::string toBase36(double whole);

}  // namespace cf
