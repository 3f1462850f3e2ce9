// CombinedInput: two input sources read as one (keyboard and mouse with a gamepad, and touch).
#pragma once

#include "game/input/input_source.hpp"

namespace cf {

// Holds references: both sources outlive every match that wraps them. Nest it to join three.
class CombinedInput final : public InputSource {
 public:
  CombinedInput(InputSource& a, InputSource& b) : a_(a), b_(b) {}

  bool down(ActionName action) const override { return a_.down(action) || b_.down(action); }
  bool pressed(ActionName action) const override { return a_.pressed(action) || b_.pressed(action); }
  // Both accumulators are drained every call, so neither device's look is replayed later.
  LookDelta consumeLook() override {
    const LookDelta la = a_.consumeLook();
    const LookDelta lb = b_.consumeLook();
    return {la.dx + lb.dx, la.dy + lb.dy};
  }
  void update() override {
    a_.update();
    b_.update();
  }
  void requestLock() override {
    a_.requestLock();
    b_.requestLock();
  }
  void exitLock() override {
    a_.exitLock();
    b_.exitLock();
  }

 private:
  InputSource& a_;
  InputSource& b_;
};

}  // namespace cf
