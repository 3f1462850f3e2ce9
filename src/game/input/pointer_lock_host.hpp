// PointerLockHost: the page side of pointer lock, which the keyboard-and-mouse device drives.
#pragma once

namespace cf {

// Implemented by the page's adapter over the canvas. Answers come back to the device later, as
// onPointerLockChange (granted or lost) or onPointerLockError (refused, or the request threw).
class PointerLockHost {
 public:
  virtual ~PointerLockHost() = default;
  // rawMovement asks for unaccelerated movement; some browsers refuse the option outright.
  virtual void requestPointerLock(bool rawMovement) = 0;
  virtual void exitPointerLock() = 0;
};

}  // namespace cf
