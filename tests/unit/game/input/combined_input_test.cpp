/*
 * Tests CombinedInput, which reads two input devices as one. An action is down or pressed when
 * either device has it. update advances both devices, and consumeLook sums and drains both look
 * accumulators. Lock requests and exits reach the keyboard-and-mouse device's PointerLockHost. A
 * CombinedInput can itself be one of the two parts, so more devices nest.
 */
#include "game/input/combined_input.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "game/input/keyboard_mouse_input.hpp"
#include "game/input/virtual_input.hpp"

namespace cf {
namespace {

struct FakeLockHost final : PointerLockHost {
  std::vector<bool> requests;
  int exits = 0;
  // Records the rawMovement flag of each lock request, and counts exits.
  void requestPointerLock(bool rawMovement) override { requests.push_back(rawMovement); }
  void exitPointerLock() override { ++exits; }
};

// The keyboard and mouse with the touch device, as the match reads them on a touch laptop.
struct Devices {
  // Members are declared in dependency order: the host before the device that points at it, and
  // both devices before the CombinedInput built on them.
  FakeLockHost host;
  KeyboardMouseInput kb{&host};
  VirtualInput touch;
  CombinedInput both{kb, touch};
  // Marks the keyboard device locked at once, so its events count as captured.
  Devices() { kb.onPointerLockChange(true); }
};

TEST(CombinedInput, EitherDeviceDrivesAnAction) {
  const struct {
    const char* name;
    bool key;
    bool touch;
    bool down;
  } cases[] = {
      {"neither", false, false, false},
      {"keyboard only", true, false, true},
      {"touch only", false, true, true},
      {"both", true, true, true},
  };
  for (const auto& c : cases) {
    // Fresh devices for each case, so no hold carries over from the previous case.
    Devices d;
    if (c.key) d.kb.onKeyDown("KeyW", false, false);
    if (c.touch) d.touch.set(ActionName::forward, true);
    d.both.update();
    EXPECT_EQ(d.both.down(ActionName::forward), c.down) << c.name;
    EXPECT_EQ(d.both.pressed(ActionName::forward), c.down) << c.name;
    d.both.update();
    // The action is still held on the second update, so it stays down but is no longer pressed.
    EXPECT_FALSE(d.both.pressed(ActionName::forward)) << c.name << ": one press per hold";
  }
}

TEST(CombinedInput, UpdateAdvancesBothDevices) {
  Devices d;
  d.touch.set(ActionName::jump, true);
  d.both.update();
  d.both.update();
  // tick counts the touch device's updates, and each combined update advances it once. jump was
  // pressed in the first update only.
  EXPECT_EQ(d.touch.tick(), 2u);
  EXPECT_FALSE(d.both.pressed(ActionName::jump));
}

TEST(CombinedInput, LookIsSummedAndBothAccumulatorsDrained) {
  Devices d;
  d.kb.setSensitivity(0.001);
  d.kb.onMouseMove(1, 0, 10, true);  // first move after the lock: small, so it counts
  // Touch look is added as given, while mouse look is scaled by sensitivity: dx = 1 × 0.001 +
  // 0.004 = 0.005, and dy comes from touch alone as 0.002.
  d.touch.pushLook(0.004, 0.002);
  const LookDelta look = d.both.consumeLook();
  EXPECT_NEAR(look.dx, 0.005, 1e-15);
  EXPECT_NEAR(look.dy, 0.002, 1e-15);
  // After the combined read, both accumulators are empty.
  EXPECT_EQ(d.kb.consumeLook(), LookDelta{});
  EXPECT_EQ(d.touch.consumeLook(), LookDelta{});
}

TEST(CombinedInput, LockCallsReachTheDeviceThatLocks) {
  Devices d;
  // Unlocked first, so the request is not dropped as already locked.
  d.kb.onPointerLockChange(false);
  d.both.requestLock();
  d.both.exitLock();
  // One request with raw movement reaches the host, and one exit.
  EXPECT_EQ(d.host.requests, std::vector<bool>{true});
  EXPECT_EQ(d.host.exits, 1);
}

TEST(CombinedInput, NestsForThreeDevices) {
  Devices d;
  VirtualInput pad;
  // The inner CombinedInput is one part of the outer one, so a single outer update drives all
  // three devices.
  CombinedInput all{d.both, pad};
  pad.set(ActionName::grenade, true);
  d.touch.set(ActionName::fire, true);
  d.kb.onKeyDown("KeyR", false, false);
  all.update();
  EXPECT_TRUE(all.pressed(ActionName::grenade));
  EXPECT_TRUE(all.pressed(ActionName::fire));
  // Each action was set on a different device, and all three read as pressed through the outer
  // input.
  EXPECT_TRUE(all.pressed(ActionName::reload));
}

}  // namespace
}  // namespace cf
