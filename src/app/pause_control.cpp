#include "app/pause_control.hpp"

namespace cf {

void PauseControl::frame(bool locked, bool fallbackCapture, bool escapeDown, bool matchOver, bool panelOpen) {
  if (matchOver || panelOpen) {
    paused_ = false;
  } else if (wasLocked_ && !locked) {
    paused_ = true;
  } else if (locked) {
    paused_ = false;
  } else if (fallbackCapture && escapeDown) {
    paused_ = true;
  }
  wasLocked_ = locked;
}

bool PauseControl::click(bool locked, bool fallbackCapture) {
  if (locked) return false;
  // Aiming over the canvas, the click itself resumes; with pointer lock, getting it resumes.
  if (paused_ && fallbackCapture) paused_ = false;
  return true;
}

}  // namespace cf
