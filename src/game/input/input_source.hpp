// InputSource: what the match reads once per fixed step, from any device or from a bot's brain.
#pragma once

#include "game/input/actions.hpp"
#include "game/input/look_delta.hpp"

namespace cf {

class InputSource {
 public:
  virtual ~InputSource() = default;

  virtual bool down(ActionName action) const = 0;
  // Went down since the previous step.
  virtual bool pressed(ActionName action) const = 0;
  // The look accumulated since the last call; the accumulator starts again from zero.
  virtual LookDelta consumeLook() = 0;

  // Called once at the start of every fixed step, before anything reads the source.
  virtual void update() {}
  virtual void requestLock() {}
  virtual void exitLock() {}
};

}  // namespace cf
