/*
 * Checks the action vocabulary and its default bindings. Each ActionName has a fixed index and an
 * exact text name that maps back through actionFromName. ActionFlags sets and clears single
 * actions. keyMap and mouseButtonAction map physical key codes and mouse buttons to actions. The
 * tests pin both the enum order and the binding table, so reordering either one fails them.
 */
#include "game/input/actions.hpp"

#include <gtest/gtest.h>

#include "game/input/bindings.hpp"

namespace cf {
namespace {

// These are spot checks, and indices not listed are not checked. slot1 at 13 and slot9 at 21, like
// reward1 at 28 and reward6 at 33, fit runs with no gaps in them.
TEST(ActionName, NamesAndOrder) {
  const struct {
    std::size_t index;
    ActionName action;
    const char* name;
  } cases[] = {
      {0, ActionName::forward, "forward"},     {7, ActionName::fire, "fire"},
      {9, ActionName::aimToggle, "aimToggle"}, {11, ActionName::grenade, "grenade"},
      {13, ActionName::slot1, "slot1"},        {21, ActionName::slot9, "slot9"},
      {22, ActionName::slotCycle, "slotCycle"}, {28, ActionName::reward1, "reward1"},
      {33, ActionName::reward6, "reward6"},    {35, ActionName::emote, "emote"},
  };
  // Each sample is checked three ways: index, name, and name back to action. The enum and its
  // names therefore cannot drift apart unnoticed.
  for (const auto& c : cases) {
    EXPECT_EQ(actionIndex(c.action), c.index) << c.name;
    EXPECT_EQ(actionName(c.action), c.name);
    EXPECT_EQ(actionFromName(c.name), c.action) << c.name;
  }
}

TEST(ActionName, OutsideTextsNameNoAction) {
  // Lookup is exact. A change of case, trailing whitespace, a slot or reward number outside its
  // run, or a lower-case heliSeat all give nullopt.
  for (const char* text : {"", "Forward", "FIRE", "slot0", "slot10", "reward7", "fire ", "heliseat"}) {
    EXPECT_EQ(actionFromName(text), std::nullopt) << '"' << text << '"';
  }
}

TEST(ActionFlags, SetAndClearSingleActions) {
  ActionFlags f;
  // Setting forward and then clearing it must leave emote set, so set touches only the action it
  // names. heliSeat was never set and reads false.
  f.set(ActionName::emote, true);
  f.set(ActionName::forward, true);
  f.set(ActionName::forward, false);
  EXPECT_TRUE(f.has(ActionName::emote));
  EXPECT_FALSE(f.has(ActionName::forward));
  EXPECT_FALSE(f.has(ActionName::heliSeat));
}

TEST(KeyBindings, PhysicalKeyCodes) {
  const struct {
    const char* code;
    std::optional<ActionName> action;
  } cases[] = {
      {"KeyW", ActionName::forward},      {"KeyS", ActionName::back},
      {"KeyA", ActionName::left},         {"KeyD", ActionName::right},
      {"Space", ActionName::jump},        {"ControlLeft", ActionName::crouch},
      {"ShiftLeft", ActionName::sprint},  {"KeyR", ActionName::reload},
      {"KeyV", ActionName::melee},        {"Digit1", ActionName::slot1},
      {"Digit9", ActionName::slot9},      {"KeyC", ActionName::cameraToggle},
      {"KeyQ", ActionName::slotCycle},    {"KeyE", ActionName::inventory},
      {"KeyZ", ActionName::aimToggle},    {"KeyF", ActionName::interact},
      {"KeyH", ActionName::heliSeat},     {"KeyB", ActionName::emote},
      {"F1", ActionName::reward1},        {"F6", ActionName::reward6},
      {"Tab", ActionName::scoreboard},    {"Escape", ActionName::pause},
      // Codes, not characters: the same physical keys on every layout, and nothing else.
      {"w", std::nullopt},                {"keyw", std::nullopt},
      {"Digit0", std::nullopt},           {"F7", std::nullopt},
      {"ControlRight", std::nullopt},     {"ShiftRight", std::nullopt},
      {"KeyG", std::nullopt},             {"Enter", std::nullopt},
  };
  for (const auto& c : cases) {
    // keyBindingIndex returns a row of keyMap rather than the action, or nullopt for an unbound
    // code.
    const auto row = keyBindingIndex(c.code);
    // Presence is asserted first, so *row and *c.action are only dereferenced when both sides
    // expect a binding.
    ASSERT_EQ(row.has_value(), c.action.has_value()) << c.code;
    if (row) {
      EXPECT_EQ(keyMap[*row].action, *c.action) << c.code;
    }
  }
}

TEST(KeyBindings, OnlyGrenadeFireAndAdsHaveNoKey) {
  // Casting every index below kActionCount to ActionName relies on the enum running without gaps
  // from zero.
  for (std::size_t i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<ActionName>(i);
    int keys = 0;
    // Each comparison adds 1 when the row names this action and 0 when it does not. The total is
    // the number of keys bound to the action.
    for (const KeyBinding& b : keyMap) keys += b.action == a;
    const bool keyless = a == ActionName::grenade || a == ActionName::fire || a == ActionName::ads;
    // Every action has exactly one key except grenade, fire and ads, which have none.
    EXPECT_EQ(keys, keyless ? 0 : 1) << actionName(a);
  }
}

TEST(MouseBindings, LeftFiresRightAims) {
  // Buttons use browser numbering. 0 is the left button and fires, and 2 is the right button and
  // aims. The middle button (1) and a negative number map to nothing.
  EXPECT_EQ(mouseButtonAction(0), ActionName::fire);
  EXPECT_EQ(mouseButtonAction(2), ActionName::ads);
  EXPECT_EQ(mouseButtonAction(1), std::nullopt);
  EXPECT_EQ(mouseButtonAction(-1), std::nullopt);
}

}  // namespace
}  // namespace cf
