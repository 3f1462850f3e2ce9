/*
 * Maps device inputs to actions: key codes by a linear scan of keyMap, and mouse buttons by two
 * fixed comparisons.
 */
#include "game/input/bindings.hpp"

namespace cf {

std::optional<std::size_t> keyBindingIndex(std::string_view code) {
  for (std::size_t i = 0; i < keyMap.size(); ++i) {
    if (keyMap[i].code == code) return i;
  }
  return std::nullopt;
}

std::optional<ActionName> mouseButtonAction(int button) {
  if (button == kFireButton) return ActionName::fire;
  if (button == kAdsButton) return ActionName::ads;
  return std::nullopt;
}

}  // namespace cf
