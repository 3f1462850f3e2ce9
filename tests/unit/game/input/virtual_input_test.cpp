/*
 * Checks VirtualInput, which holds per-action button state set between steps and a look delta that
 * builds up until it is read. set records a change, and update makes it visible to down and
 * pressed, with pressed true only in the step where a new press lands. clear drops changes that
 * update has not yet taken. pushLook adds to the look, and consumeLook hands it over and zeroes
 * it.
 */
#include "game/input/virtual_input.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace cf {
namespace {

struct StepRead {
  bool down;
  bool pressed;
};

// beforeStep[i] runs before the i-th update and expected[i] is read after it; the loop indexes
// beforeStep by expected's size, so beforeStep needs at least as many entries.
struct StepCase {
  const char* name;
  std::vector<std::function<void(VirtualInput&)>> beforeStep;
  std::vector<StepRead> expected;  // what `jump` reads in each step
};

TEST(VirtualInput, PressesAreSeenByStepCount) {
  using V = VirtualInput;
  const auto nothing = [](V&) {};
  const StepCase cases[] = {
      {"a tap between two steps reads as pressed in the next step",
       {[](V& v) { v.set(ActionName::jump, true); v.set(ActionName::jump, false); }, nothing},
       {{false, true}, {false, false}}},
      {"a held button presses once",
       {[](V& v) { v.set(ActionName::jump, true); }, nothing, nothing},
       {{true, true}, {true, false}, {true, false}}},
      {"setting an action already down is not a new press",
       {[](V& v) { v.set(ActionName::jump, true); }, [](V& v) { v.set(ActionName::jump, true); }},
       {{true, true}, {true, false}}},
      {"release and press again is a new press",
       {[](V& v) { v.set(ActionName::jump, true); }, [](V& v) { v.set(ActionName::jump, false); },
        [](V& v) { v.set(ActionName::jump, true); }},
       {{true, true}, {false, false}, {true, true}}},
      {"clear forgets a press not yet read",
       {[](V& v) { v.set(ActionName::jump, true); v.clear(); }},
       {{false, false}}},
  };
  for (const auto& c : cases) {
    VirtualInput v;
    v.update();  // presses made mid-life, not at tick 0
    for (std::size_t step = 0; step < c.expected.size(); ++step) {
      // A tap that sets and releases before one update still reads as pressed in that step, though
      // down is already false.
      c.beforeStep[step](v);
      v.update();
      EXPECT_EQ(v.down(ActionName::jump), c.expected[step].down) << c.name << ", step " << step;
      EXPECT_EQ(v.pressed(ActionName::jump), c.expected[step].pressed) << c.name << ", step " << step;
    }
  }
}

TEST(VirtualInput, ActionsAreIndependent) {
  VirtualInput v;
  v.set(ActionName::fire, true);
  v.update();
  // Only the action that was set reads as pressed or down.
  EXPECT_TRUE(v.pressed(ActionName::fire));
  EXPECT_FALSE(v.pressed(ActionName::reload));
  EXPECT_FALSE(v.down(ActionName::emote));
}

TEST(VirtualInput, LookAccumulatesUntilConsumed) {
  VirtualInput v;
  v.pushLook(0.01, -0.02);
  v.pushLook(0.03, 0.01);
  // The NaN and infinite pushes are dropped whole: even the finite dy of 1 beside the NaN does not
  // land, so dy stays 0.01 − 0.02 = −0.01.
  v.pushLook(std::numeric_limits<double>::quiet_NaN(), 1);
  v.pushLook(std::numeric_limits<double>::infinity(), 0);
  const LookDelta look = v.consumeLook();
  EXPECT_NEAR(look.dx, 0.04, 1e-15);
  EXPECT_NEAR(look.dy, -0.01, 1e-15);
  // A second consume finds the delta already zeroed.
  EXPECT_EQ(v.consumeLook(), LookDelta{});
}

}  // namespace
}  // namespace cf
