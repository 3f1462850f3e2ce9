// When the match pauses and resumes for the player: losing the pointer lock (Escape) pauses,
// getting it back resumes; without pointer lock, Escape pauses and a click on the canvas resumes.
// Nothing pauses once the match is over (the results are up).
#pragma once

namespace cf {

class PauseControl {
 public:
  // Once a frame, with what the devices say now.
  // A panel that takes the cursor (the inventory) lets the pointer go without pausing.
  void frame(bool locked, bool fallbackCapture, bool escapeDown, bool matchOver, bool panelOpen = false);
  // A click on the canvas. True when the page should ask for the pointer lock.
  bool click(bool locked, bool fallbackCapture);
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
  bool wasLocked_ = false;
};

}  // namespace cf
