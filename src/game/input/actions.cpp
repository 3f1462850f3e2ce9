/*
 * Looks a name up by linear search; the matching index is the enum value.
 */
#include "game/input/actions.hpp"

namespace cf {

std::optional<ActionName> actionFromName(std::string_view name) {
  for (std::size_t i = 0; i < kActionCount; ++i) {
    if (kActionNames[i] == name) return static_cast<ActionName>(i);
  }
  return std::nullopt;
}

}  // namespace cf
