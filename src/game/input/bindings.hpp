// Keyboard and mouse bindings: fixed, keyed by physical key code so they stay put on any layout.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "game/input/actions.hpp"

namespace cf {

struct KeyBinding {
  std::string_view code;  // KeyboardEvent.code
  ActionName action;
  bool suppressDefault;   // the browser must not act on it (focus moves, help pages, scrolling)
};

// `grenade`, `fire` and `ads` have no key: the grenade is thrown from its hotbar cell, and the
// trigger and sights are mouse buttons.
inline constexpr std::array<KeyBinding, 33> keyMap = {{
    {"KeyW", ActionName::forward, false},
    {"KeyS", ActionName::back, false},
    {"KeyA", ActionName::left, false},
    {"KeyD", ActionName::right, false},
    {"Space", ActionName::jump, true},
    {"ControlLeft", ActionName::crouch, false},
    {"ShiftLeft", ActionName::sprint, false},
    {"KeyR", ActionName::reload, false},
    {"KeyV", ActionName::melee, false},
    {"Digit1", ActionName::slot1, false},
    {"Digit2", ActionName::slot2, false},
    {"Digit3", ActionName::slot3, false},
    {"Digit4", ActionName::slot4, false},
    {"Digit5", ActionName::slot5, false},
    {"Digit6", ActionName::slot6, false},
    {"Digit7", ActionName::slot7, false},
    {"Digit8", ActionName::slot8, false},
    {"Digit9", ActionName::slot9, false},
    {"KeyC", ActionName::cameraToggle, false},
    {"KeyQ", ActionName::slotCycle, false},
    {"KeyE", ActionName::inventory, false},
    {"KeyZ", ActionName::aimToggle, false},
    {"KeyF", ActionName::interact, false},
    {"KeyH", ActionName::heliSeat, false},
    {"KeyB", ActionName::emote, false},
    {"F1", ActionName::reward1, true},
    {"F2", ActionName::reward2, true},
    {"F3", ActionName::reward3, true},
    {"F4", ActionName::reward4, true},
    {"F5", ActionName::reward5, true},
    {"F6", ActionName::reward6, true},
    {"Tab", ActionName::scoreboard, true},
    {"Escape", ActionName::pause, true},
}};

// The row of keyMap bound to a key code (exact match), or nothing for an unbound key.
std::optional<std::size_t> keyBindingIndex(std::string_view code);

// Mouse buttons by MouseEvent.button number.
inline constexpr int kFireButton = 0;  // left
inline constexpr int kAdsButton = 2;   // right

std::optional<ActionName> mouseButtonAction(int button);

}  // namespace cf
