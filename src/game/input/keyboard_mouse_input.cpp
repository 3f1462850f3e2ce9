/*
 * Turns page events into per-step action state. Held keys are kept as one bit per keyMap row and
 * held mouse buttons as one bit per button number. Mouse moves are clamped and scaled into a look
 * accumulator. update() rebuilds the action flags from those bits once per step and keeps the
 * previous step's flags, so pressed() can detect new presses. Pointer lock follows the host's
 * answers: a raw-movement request falls back once to a plain request, and a fallback mode captures
 * moves over the canvas while the pointer is unlocked.
 */
#include "game/input/keyboard_mouse_input.hpp"

#include <cmath>

#include "game/input/bindings.hpp"
#include "game/input/response_curves.hpp"

namespace cf {

static_assert(keyMap.size() <= 64, "keys_ holds one bit per binding");

namespace {

constexpr int kButtonBits = 32;

// A button number outside 0..31 would shift past the 32-bit mask, so it is dropped.
bool validButton(int button) { return button >= 0 && button < kButtonBits; }

std::uint32_t buttonBit(int button) { return std::uint32_t{1} << button; }

}  // namespace

KeyboardMouseInput::KeyboardMouseInput(PointerLockHost* host)
    : host_(host), sensitivity_(curveSens(defaultPos)) {}

bool KeyboardMouseInput::onKeyDown(std::string_view code, bool repeat, bool inTextField) {
  // Letters typed into chat or a name field must not walk the player.
  if (repeat || paused_ || inTextField) return false;
  const auto row = keyBindingIndex(code);
  if (!row) return false;
  // Example: KeyS is row 1, so holding it sets bit 1 << 1 = 2.
  keys_ |= std::uint64_t{1} << *row;
  return keyMap[*row].suppressDefault;
}

void KeyboardMouseInput::onKeyUp(std::string_view code) {
  // Key-ups are not filtered by pause or text fields, so a key pressed before either cannot stay
  // stuck down.
  if (const auto row = keyBindingIndex(code)) keys_ &= ~(std::uint64_t{1} << *row);
}

bool KeyboardMouseInput::capturesPointerEvent(bool onCanvas) const {
  if (paused_) return false;
  return pointerLocked_ || (fallbackCapture_ && onCanvas);
}

bool KeyboardMouseInput::onMouseDown(int button, bool onCanvas) {
  if (!validButton(button) || !capturesPointerEvent(onCanvas)) return false;
  buttons_ |= buttonBit(button);
  if (fallbackCapture_) {
    // Without lock the pointer may have wandered off and back; its next move is not a turn.
    freshLook_ = true;
    lastLookAt_ = 0;
  }
  return true;
}

void KeyboardMouseInput::onMouseUp(int button) {
  if (validButton(button)) buttons_ &= ~buttonBit(button);
}

void KeyboardMouseInput::onMouseMove(double movementX, double movementY, double nowMs, bool onCanvas) {
  if (!capturesPointerEvent(onCanvas)) return;
  // The first move after a capture change has no previous time, so dtMs is 0 and clampMouseDelta
  // allows only its minimum length.
  const double dtMs = lastLookAt_ == 0 ? 0 : nowMs - lastLookAt_;
  const bool fresh = freshLook_;
  lastLookAt_ = nowMs;
  freshLook_ = false;
  const MouseCounts counts = clampMouseDelta({movementX, movementY, dtMs, fresh});
  // Counts become radians here and are summed until consumeLook drains them.
  mouseDX_ += counts.dx * sensitivity_;
  mouseDY_ += counts.dy * sensitivity_;
}

void KeyboardMouseInput::onPointerLockChange(bool lockedToCanvas) {
  attempt_ = LockAttempt::none;
  pointerLocked_ = lockedToCanvas;
  freshLook_ = true;
  lastLookAt_ = 0;
  // Losing the lock drops every held key and button, since their releases will not arrive.
  if (!lockedToCanvas) releaseAll();
}

void KeyboardMouseInput::onPointerLockError() {
  // The raw-movement option is what some browsers refuse; one plain request follows, and a
  // second refusal is left to the fallback timer.
  if (attempt_ == LockAttempt::raw) {
    attempt_ = LockAttempt::plain;
    if (host_) host_->requestPointerLock(false);
    return;
  }
  attempt_ = LockAttempt::none;
}

void KeyboardMouseInput::onBlur() { releaseAll(); }

void KeyboardMouseInput::releaseAll() {
  // Key-up and mouse-up events are not delivered once focus or the lock is gone.
  keys_ = 0;
  buttons_ = 0;
}

void KeyboardMouseInput::setSensitivity(double radiansPerCount) {
  if (std::isfinite(radiansPerCount) && radiansPerCount > 0) sensitivity_ = radiansPerCount;
}

bool KeyboardMouseInput::fallBackIfUnlocked(bool matchPlaying) {
  if (pointerLocked_ || !matchPlaying || paused_) return false;
  // True only on the first switch into fallback; lockFailed_ stays set afterwards.
  const bool engaged = !fallbackCapture_;
  fallbackCapture_ = true;
  lockFailed_ = true;
  freshLook_ = true;
  lastLookAt_ = 0;
  return engaged;
}

bool KeyboardMouseInput::keyDown(std::string_view code) const {
  const auto row = keyBindingIndex(code);
  return row && ((keys_ >> *row) & 1u);
}

LookDelta KeyboardMouseInput::consumeLook() {
  const LookDelta look{mouseDX_, mouseDY_};
  mouseDX_ = 0;
  mouseDY_ = 0;
  return look;
}

void KeyboardMouseInput::update() {
  prevState_ = state_;
  state_.clear();
  for (std::size_t row = 0; row < keyMap.size(); ++row) {
    if ((keys_ >> row) & 1u) state_.set(keyMap[row].action, true);
  }
  // While paused, fallback capture reads the mouse buttons as up, but a held lock still counts
  // them.
  const bool capture = pointerLocked_ || (fallbackCapture_ && !paused_);
  state_.set(ActionName::fire, capture && (buttons_ & buttonBit(kFireButton)));
  state_.set(ActionName::ads, capture && (buttons_ & buttonBit(kAdsButton)));
}

void KeyboardMouseInput::requestLock() {
  if (pointerLocked_) return;
  attempt_ = LockAttempt::raw;
  if (host_) host_->requestPointerLock(true);
}

void KeyboardMouseInput::exitLock() {
  attempt_ = LockAttempt::none;  // a refusal arriving now must not ask again
  if (host_) host_->exitPointerLock();
}

}  // namespace cf
