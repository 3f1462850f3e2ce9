// KeyboardMouseInput: the keyboard-and-mouse device, fed by the page's events, read per step.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/input/actions.hpp"
#include "game/input/input_source.hpp"
#include "game/input/pointer_lock_host.hpp"

namespace cf {

// How long the application waits for a requested lock before aiming over the canvas instead,
// and the hint it shows then.
inline constexpr double kLockFallbackDelayMs = 350;
inline constexpr double kLockHintSeconds = 5.2;
inline constexpr std::string_view kLockFallbackHint =
    "Pointer lock unavailable \xe2\x80\x94 mouse aims over the canvas \xc2\xb7 ESC = pause";

// The page's adapter forwards each DOM event to one on* call and does what the return value says;
// the match calls update() once per fixed step and then reads down, pressed and consumeLook.
class KeyboardMouseInput final : public InputSource {
 public:
  // host may be null (headless): lock requests then go nowhere.
  explicit KeyboardMouseInput(PointerLockHost* host = nullptr);

  // Returns whether the browser's default action must be suppressed. repeat: the event is an
  // auto-repeat; inTextField: its target is an input, text area, select or editable content.
  bool onKeyDown(std::string_view code, bool repeat, bool inTextField);
  void onKeyUp(std::string_view code);
  // Returns whether the press was taken (and its default action must be suppressed).
  bool onMouseDown(int button, bool onCanvas);
  void onMouseUp(int button);
  // movementX/Y in counts; nowMs on the page's monotonic clock.
  void onMouseMove(double movementX, double movementY, double nowMs, bool onCanvas);
  void onPointerLockChange(bool lockedToCanvas);
  void onPointerLockError();
  void onBlur();

  // Application side.
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }
  // Radians per count; a value that is not finite and positive is ignored.
  void setSensitivity(double radiansPerCount);
  double sensitivity() const { return sensitivity_; }
  // Called kLockFallbackDelayMs after a lock request: when still unlocked while the match plays
  // and the device is not paused, switches to aiming over the canvas. Returns whether it newly
  // did (the application then shows kLockFallbackHint; a refusal while already aiming over the
  // canvas says nothing again).
  bool fallBackIfUnlocked(bool matchPlaying);
  // Whether a click on the canvas should ask for the lock: whenever it is not held and the
  // device is not paused, in fallback capture too (the browser refuses a request right after
  // Escape; a later click must still try).
  bool wantsLockOnCanvasClick() const { return !pointerLocked_ && !paused_; }
  // The match ended: aiming over the canvas stops until the next fallback.
  void endFallbackCapture() { fallbackCapture_ = false; }

  bool pointerLocked() const { return pointerLocked_; }
  bool fallbackCapture() const { return fallbackCapture_; }
  bool lockFailed() const { return lockFailed_; }
  bool keyDown(std::string_view code) const;
  std::uint32_t buttons() const { return buttons_; }

  // InputSource
  bool down(ActionName action) const override { return state_.has(action); }
  bool pressed(ActionName action) const override { return state_.has(action) && !prevState_.has(action); }
  LookDelta consumeLook() override;
  void update() override;
  void requestLock() override;
  void exitLock() override;

 private:
  enum class LockAttempt : std::uint8_t { none, raw, plain };

  bool capturesPointerEvent(bool onCanvas) const;
  void releaseAll();

  PointerLockHost* host_;
  std::uint64_t keys_ = 0;     // one bit per keyMap row now down
  std::uint32_t buttons_ = 0;  // bit n: mouse button n down
  ActionFlags state_;
  ActionFlags prevState_;
  double mouseDX_ = 0;
  double mouseDY_ = 0;
  double lastLookAt_ = 0;  // ms of the last accepted move; 0 = none
  bool freshLook_ = true;
  double sensitivity_;
  bool pointerLocked_ = false;
  bool fallbackCapture_ = false;
  bool lockFailed_ = false;
  bool paused_ = false;
  LockAttempt attempt_ = LockAttempt::none;
};

}  // namespace cf
