/*
 * Tests KeyboardMouseInput, which turns key, mouse-button, mouse-move, focus and pointer-lock
 * events into action states read once per step, plus a look delta. Events change held state at
 * once, and update() samples it. After each update, down says an action is held and pressed says
 * it was first seen down in that step. Buttons and look count only while captured, by pointer lock
 * or by fallback capture over the canvas, and not while paused. Lock requests go to an optional
 * PointerLockHost with one retry without raw movement.
 */
#include "game/input/keyboard_mouse_input.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "game/input/response_curves.hpp"

namespace cf {
namespace {

// Records lock requests as the page would receive them.
struct FakeLockHost final : PointerLockHost {
  std::vector<bool> requests;  // rawMovement of each request
  // Counts calls to exitPointerLock.
  int exits = 0;
  void requestPointerLock(bool rawMovement) override { requests.push_back(rawMovement); }
  void exitPointerLock() override { ++exits; }
};

KeyboardMouseInput lockedDevice() {
  // The device is marked locked, so button and look events count from the start.
  KeyboardMouseInput kb;
  kb.onPointerLockChange(true);
  return kb;
}

struct StepRead {
  // What down and pressed should read after one update.
  bool down;
  bool pressed;
};

// One case: events between steps, then what `action` reads in each step.
struct StepCase {
  const char* name;
  ActionName action;
  // beforeStep[i] runs before the i-th update, and expected[i] is read after it. The two lists
  // must be the same length.
  std::vector<std::function<void(KeyboardMouseInput&)>> beforeStep;
  std::vector<StepRead> expected;
};

TEST(KeyboardMouseInput, ActionEdgesPerStep) {
  using K = KeyboardMouseInput;
  // The two flags are repeat and whether the key went to a text field. This helper is a fresh
  // press outside any text field.
  const auto keyDown = [](const char* code) { return [code](K& kb) { kb.onKeyDown(code, false, false); }; };
  const auto keyUp = [](const char* code) { return [code](K& kb) { kb.onKeyUp(code); }; };
  // A step with no events, used to show a hold carrying into the next step.
  const auto nothing = [](K&) {};
  // A press that starts and ends between two updates is never seen. Blur, pause and lock loss
  // release held input, but the next update still samples the state.
  const StepCase cases[] = {
      {"held key: pressed in its first step only, then released",
       ActionName::forward,
       {keyDown("KeyW"), nothing, keyUp("KeyW")},
       {{true, true}, {true, false}, {false, false}}},
      {"a key down and up between two steps is not seen",
       ActionName::jump,
       {[](K& kb) { kb.onKeyDown("Space", false, false); kb.onKeyUp("Space"); }},
       {{false, false}}},
      {"releasing and pressing again gives a new press",
       ActionName::reload,
       {keyDown("KeyR"), keyUp("KeyR"), keyDown("KeyR")},
       {{true, true}, {false, false}, {true, true}}},
      {"auto-repeat does not press again",
       ActionName::slot3,
       {keyDown("Digit3"), [](K& kb) { kb.onKeyDown("Digit3", true, false); }},
       {{true, true}, {true, false}}},
      {"typing W into the chat box does not walk",
       ActionName::forward,
       {[](K& kb) { kb.onKeyDown("KeyW", false, true); }},
       {{false, false}}},
      {"keys are ignored while paused",
       ActionName::sprint,
       {[](K& kb) { kb.setPaused(true); kb.onKeyDown("ShiftLeft", false, false); }},
       {{false, false}}},
      {"a key let go while paused is released",
       ActionName::crouch,
       {keyDown("ControlLeft"), [](K& kb) { kb.setPaused(true); kb.onKeyUp("ControlLeft"); }},
       {{true, true}, {false, false}}},
      {"a key held while the window loses focus is released at once",
       ActionName::left,
       {keyDown("KeyA"), [](K& kb) { kb.onBlur(); }},
       {{true, true}, {false, false}}},
      {"losing pointer lock releases held keys",
       ActionName::right,
       {keyDown("KeyD"), [](K& kb) { kb.onPointerLockChange(false); }},
       {{true, true}, {false, false}}},
      {"the other shift key is not bound",
       ActionName::sprint,
       {keyDown("ShiftRight")},
       {{false, false}}},
      {"left button while locked fires",
       ActionName::fire,
       {[](K& kb) { kb.onMouseDown(0, false); }, nothing, [](K& kb) { kb.onMouseUp(0); }},
       {{true, true}, {true, false}, {false, false}}},
      {"right button while locked aims",
       ActionName::ads,
       {[](K& kb) { kb.onMouseDown(2, true); }},
       {{true, true}}},
      {"a button held while the window loses focus is released",
       ActionName::fire,
       {[](K& kb) { kb.onMouseDown(0, true); }, [](K& kb) { kb.onBlur(); }},
       {{true, true}, {false, false}}},
      {"losing pointer lock releases the trigger",
       ActionName::fire,
       {[](K& kb) { kb.onMouseDown(0, true); }, [](K& kb) { kb.onPointerLockChange(false); }},
       {{true, true}, {false, false}}},
  };
  for (const auto& c : cases) {
    // A new locked device for each case.
    KeyboardMouseInput kb = lockedDevice();
    ASSERT_EQ(c.beforeStep.size(), c.expected.size()) << c.name;
    for (std::size_t step = 0; step < c.expected.size(); ++step) {
      // Events first, then update, then the reads: this order is what makes pressed last exactly
      // one step.
      c.beforeStep[step](kb);
      kb.update();
      EXPECT_EQ(kb.down(c.action), c.expected[step].down) << c.name << ", step " << step;
      EXPECT_EQ(kb.pressed(c.action), c.expected[step].pressed) << c.name << ", step " << step;
    }
  }
}

// onKeyDown returns true when the browser's default action should be suppressed.
TEST(KeyboardMouseInput, KeyDownSaysWhenTheBrowserDefaultIsSuppressed) {
  const struct {
    const char* code;
    bool suppress;
  } cases[] = {
      {"Space", true}, {"Tab", true},   {"Escape", true}, {"F1", true},    {"F6", true},
      {"KeyW", false}, {"Digit1", false}, {"KeyE", false}, {"F7", false}, {"KeyG", false},
  };
  for (const auto& c : cases) {
    KeyboardMouseInput kb;
    EXPECT_EQ(kb.onKeyDown(c.code, false, false), c.suppress) << c.code;
  }
  KeyboardMouseInput inChat;
  // A key typed into a text field never suppresses the default, so Tab is left to the field.
  EXPECT_FALSE(inChat.onKeyDown("Tab", false, true)) << "a text field keeps its own Tab";
}

TEST(KeyboardMouseInput, MouseButtonsCountOnlyWhileCaptured) {
  const struct {
    const char* name;
    bool locked;
    bool fallback;
    bool paused;
    bool onCanvas;
    bool taken;
    // taken is what onMouseDown returns, and fires is what down(fire) reads after the next update.
    bool fires;
  } cases[] = {
      {"locked", true, false, false, false, true, true},
      {"neither locked nor in fallback", false, false, false, true, false, false},
      {"fallback capture over the canvas", false, true, false, true, true, true},
      {"fallback capture off the canvas", false, true, false, false, false, false},
      {"locked but paused", true, false, true, true, false, false},
      {"fallback but paused", false, true, true, true, false, false},
  };
  for (const auto& c : cases) {
    KeyboardMouseInput kb;
    if (c.fallback) {
      // Fallback capture starts only while unlocked and unpaused in a playing match, so it is set
      // up before the lock and the pause.
      ASSERT_TRUE(kb.fallBackIfUnlocked(true)) << c.name;
    }
    if (c.locked) kb.onPointerLockChange(true);
    kb.setPaused(c.paused);
    EXPECT_EQ(kb.onMouseDown(0, c.onCanvas), c.taken) << c.name;
    kb.update();
    EXPECT_EQ(kb.down(ActionName::fire), c.fires) << c.name;
  }
}

// After Escape the lock is gone and the first request is refused; fallback capture takes over,
// and every later click on the canvas must still ask for the lock again.
TEST(KeyboardMouseInput, FallbackCaptureStillAsksForTheLockOnEveryClick) {
  KeyboardMouseInput kb;
  kb.onPointerLockChange(true);
  EXPECT_FALSE(kb.wantsLockOnCanvasClick());
  kb.onPointerLockChange(false);  // Escape
  EXPECT_TRUE(kb.wantsLockOnCanvasClick());
  EXPECT_TRUE(kb.fallBackIfUnlocked(true));  // the request right after Escape was refused
  EXPECT_TRUE(kb.onMouseDown(0, true));      // the click fires in fallback capture...
  EXPECT_TRUE(kb.wantsLockOnCanvasClick());  // ...and still asks for the lock
  // The second call returns false because fallback capture is already on.
  EXPECT_FALSE(kb.fallBackIfUnlocked(true)) << "already aiming over the canvas: no second hint";
  kb.setPaused(true);
  // While paused, a canvas click asks for no lock.
  EXPECT_FALSE(kb.wantsLockOnCanvasClick());
  kb.setPaused(false);
  kb.onPointerLockChange(true);
  EXPECT_FALSE(kb.wantsLockOnCanvasClick());
}

// Pausing drops the held trigger, but the button stays recorded as down.
TEST(KeyboardMouseInput, PausingInFallbackCaptureDropsAHeldTrigger) {
  KeyboardMouseInput kb;
  kb.fallBackIfUnlocked(true);
  kb.onMouseDown(0, true);
  kb.setPaused(true);
  kb.update();
  EXPECT_FALSE(kb.down(ActionName::fire));
  kb.setPaused(false);
  kb.update();
  // On resume the still-held button reads as a fresh press.
  EXPECT_TRUE(kb.pressed(ActionName::fire)) << "the button is still down when play resumes";
}

TEST(KeyboardMouseInput, MouseLookIsClampedThenScaledBySensitivity) {
  KeyboardMouseInput kb;
  kb.setSensitivity(0.001);
  // The sensitivity multiplies every counted pixel: 600 × 0.001 gives dx 0.6, and -240 × 0.001
  // gives dy -0.24.
  kb.onMouseMove(500, 0, 1000, true);  // not captured yet: ignored
  kb.onPointerLockChange(true);
  kb.onMouseMove(900, 0, 1005, false);   // first move after the lock: dropped
  kb.onMouseMove(1000, 0, 1015, false);  // 10 ms later: cut to 600
  kb.onMouseMove(0, -1000, 1017, false); // 2 ms later: cut to 240
  const LookDelta look = kb.consumeLook();
  EXPECT_NEAR(look.dx, 0.6, 1e-12);
  EXPECT_NEAR(look.dy, -0.24, 1e-12);
  // Reading the look empties the accumulator, so a second read is zero.
  EXPECT_EQ(kb.consumeLook(), LookDelta{}) << "consuming resets the accumulator";
}

TEST(KeyboardMouseInput, EveryCaptureChangeMakesTheNextMoveFresh) {
  const struct {
    const char* name;
    std::function<void(KeyboardMouseInput&)> change;
  } cases[] = {
      {"lock regained", [](KeyboardMouseInput& kb) { kb.onPointerLockChange(true); }},
      {"fallback capture begins", [](KeyboardMouseInput& kb) {
         kb.onPointerLockChange(false);
         kb.fallBackIfUnlocked(true);
       }},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh locked device. The small move at 100 goes into the accumulator
    // before the capture changes.
    KeyboardMouseInput kb = lockedDevice();
    kb.onMouseMove(10, 0, 100, true);
    c.change(kb);
    // Clears the earlier move, so the next read holds only the move made after the change.
    kb.consumeLook();
    // A large move that is the first after the change is dropped, even 4.9 s later.
    kb.onMouseMove(1000, 0, 5000, true);
    EXPECT_EQ(kb.consumeLook(), LookDelta{}) << c.name;
  }
}

TEST(KeyboardMouseInput, FallbackCaptureClickMakesTheNextMoveFresh) {
  KeyboardMouseInput kb;
  kb.fallBackIfUnlocked(true);
  kb.onMouseMove(10, 0, 100, true);
  // A click during fallback capture counts as a capture change.
  kb.onMouseDown(0, true);
  kb.consumeLook();
  kb.onMouseMove(300, 0, 9000, true);  // would pass after 9 s, but it is the first since the click
  EXPECT_EQ(kb.consumeLook(), LookDelta{});
  // Ten milliseconds after the dropped move, the same 300 pixels pass whole, scaled by
  // sensitivity.
  kb.onMouseMove(300, 0, 9010, true);
  EXPECT_NEAR(kb.consumeLook().dx, 300 * kb.sensitivity(), 1e-12);
}

TEST(KeyboardMouseInput, StartsAtTheDefaultSliderSensitivityAndRefusesBadValues) {
  KeyboardMouseInput kb;
  // The starting sensitivity is the response curve's value at the slider's default position.
  EXPECT_EQ(kb.sensitivity(), curveSens(defaultPos));
  kb.setSensitivity(0);
  kb.setSensitivity(-0.001);
  kb.setSensitivity(std::numeric_limits<double>::quiet_NaN());
  // Zero, a negative value and NaN are each refused, and the previous sensitivity is kept.
  EXPECT_EQ(kb.sensitivity(), curveSens(defaultPos));
}

TEST(KeyboardMouseInput, RefusedRawLockAsksOnceMoreWithoutOptions) {
  const struct {
    const char* name;
    int refusals;
    std::vector<bool> requests;
  } cases[] = {
      {"granted at once", 0, {true}},
      {"raw refused: one plain request", 1, {true, false}},
      {"both refused: nothing more", 2, {true, false}},
      {"stray refusals later ask nothing", 4, {true, false}},
  };
  for (const auto& c : cases) {
    FakeLockHost host;
    KeyboardMouseInput kb(&host);
    // The first request always asks for raw movement.
    kb.requestLock();
    // Only the first refusal brings a retry, and that retry is plain. Later refusals ask nothing
    // more.
    for (int i = 0; i < c.refusals; ++i) kb.onPointerLockError();
    EXPECT_EQ(host.requests, c.requests) << c.name;
  }
}

TEST(KeyboardMouseInput, LockRequestsWhileLockedOrAfterExitGoNowhere) {
  FakeLockHost host;
  KeyboardMouseInput kb(&host);
  kb.onPointerLockChange(true);
  // A request made while already locked is not sent.
  kb.requestLock();
  EXPECT_TRUE(host.requests.empty()) << "already locked";

  kb.onPointerLockChange(false);
  kb.requestLock();
  kb.exitLock();
  // After exitLock, the refusal of the earlier request brings no retry.
  kb.onPointerLockError();  // the refusal of the request made before the exit
  // Only the one raw request made while unlocked reached the host.
  EXPECT_EQ(host.requests, std::vector<bool>{true});
  EXPECT_EQ(host.exits, 1);
}

TEST(KeyboardMouseInput, FallbackOnlyWhenStillUnlockedInAPlayingUnpausedMatch) {
  const struct {
    const char* name;
    bool locked;
    bool playing;
    bool paused;
    bool fallsBack;
  } cases[] = {
      {"unlocked, playing", false, true, false, true},
      {"the lock came in time", true, true, false, false},
      {"the match is not playing", false, false, false, false},
      {"paused", false, true, true, false},
  };
  for (const auto& c : cases) {
    KeyboardMouseInput kb;
    // On a fresh device, false leaves it unlocked, and true marks it locked.
    kb.onPointerLockChange(c.locked);
    kb.setPaused(c.paused);
    // Fallback capture starts only when unlocked, playing and unpaused. fallbackCapture and
    // lockFailed then both read true.
    EXPECT_EQ(kb.fallBackIfUnlocked(c.playing), c.fallsBack) << c.name;
    EXPECT_EQ(kb.fallbackCapture(), c.fallsBack) << c.name;
    EXPECT_EQ(kb.lockFailed(), c.fallsBack) << c.name;
  }
}

TEST(KeyboardMouseInput, MatchEndStopsFallbackCapture) {
  KeyboardMouseInput kb;
  kb.fallBackIfUnlocked(true);
  // Ending fallback capture turns it off, so a later canvas click is no longer taken.
  kb.endFallbackCapture();
  EXPECT_FALSE(kb.fallbackCapture());
  EXPECT_FALSE(kb.onMouseDown(0, true));
}

}  // namespace
}  // namespace cf
