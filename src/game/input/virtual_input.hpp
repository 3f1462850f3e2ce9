// VirtualInput: an input source driven by code, which the touch controls feed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game/input/actions.hpp"
#include "game/input/input_source.hpp"

namespace cf {

// Presses are remembered by step count rather than compared with the previous step's state, so a
// tap that goes down and up between two steps still reads as pressed.
class VirtualInput final : public InputSource {
 public:
  void set(ActionName action, bool isDown);
  // Every action up and every press forgotten (edit mode, a panel taking the screen).
  void clear();
  // Radians; a non-finite value is dropped.
  void pushLook(double dx, double dy);

  std::uint64_t tick() const { return tick_; }

  // InputSource
  bool down(ActionName action) const override { return state_.has(action); }
  // True in the step after the press (and before that step, to any reader between steps).
  bool pressed(ActionName action) const override;
  LookDelta consumeLook() override;
  void update() override { ++tick_; }

 private:
  ActionFlags state_;
  LookDelta look_;
  std::uint64_t tick_ = 0;
  std::array<std::optional<std::uint64_t>, kActionCount> pressTick_{};
};

}  // namespace cf
