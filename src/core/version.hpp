// The version line shown by the interface: "v" + version + " · BUILD " + build name.
#pragma once

#include <string>

namespace cf {
std::string versionLine();
}  // namespace cf
