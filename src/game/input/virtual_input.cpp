/*
 * Holds actions set by code and remembers the tick of each new press. pressed() compares that tick
 * with the current one, and pushed look accumulates until consumeLook drains it.
 */
#include "game/input/virtual_input.hpp"

#include <cmath>

namespace cf {

void VirtualInput::set(ActionName action, bool isDown) {
  if (isDown && !state_.has(action)) pressTick_[actionIndex(action)] = tick_;
  state_.set(action, isDown);
}

void VirtualInput::clear() {
  state_.clear();
  pressTick_.fill(std::nullopt);
}

void VirtualInput::pushLook(double dx, double dy) {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  look_.dx += dx;
  look_.dy += dy;
}

bool VirtualInput::pressed(ActionName action) const {
  const auto& at = pressTick_[actionIndex(action)];
  // Example: a press set at tick 5 reads as pressed while tick_ is 5 or 6.
  return at && *at + 1 >= tick_;
}

LookDelta VirtualInput::consumeLook() {
  const LookDelta look = look_;
  look_ = {};
  return look;
}

}  // namespace cf
