/*
 * Joins the version and the build name into the interface's version line.
 */
#include "core/version.hpp"

#include "core/build_info.hpp"

namespace cf {
std::string versionLine() { return std::string("v") + kVersion + " \u00b7 BUILD " + kBuildName; }
}  // namespace cf
