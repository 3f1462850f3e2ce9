// DomInput: forwards the page's keyboard, mouse, focus and pointer-lock events to the
// keyboard-and-mouse device, and asks the canvas for pointer lock on its behalf.
#pragma once

#include <functional>

#include "game/input/keyboard_mouse_input.hpp"
#include "game/input/pointer_lock_host.hpp"

namespace cf {

struct DomInputCallbacks;

class DomInput final : public PointerLockHost {
 public:
  // canvasSelector names the game canvas ("#canvas"). onCanvasClick runs on a primary press on
  // the canvas while the pointer is free (the application decides whether to ask for lock).
  DomInput(const char* canvasSelector, std::function<void()> onCanvasClick);
  ~DomInput() override;
  DomInput(const DomInput&) = delete;
  DomInput& operator=(const DomInput&) = delete;

  KeyboardMouseInput& device() { return device_; }

  void requestPointerLock(bool rawMovement) override;
  void exitPointerLock() override;

 private:
  friend struct DomInputCallbacks;
  const char* canvas_;
  std::function<void()> onCanvasClick_;
  KeyboardMouseInput device_;
};

}  // namespace cf
