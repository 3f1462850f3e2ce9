// AimSettings: the player's look and aim preferences, one record for the whole process.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

namespace cf {

struct AimSettings {
  double sens = 0.000798;    // mouse radians per count, mirrored from the sensitivity slider
  double vertMul = 1;        // vertical look multiplier
  double adsMul = 0.6;       // look multiplier at full aim-down-sights
  bool invertY = false;
  bool adsToggle = false;    // aim down sights by tap-toggle instead of hold
  bool autoReload = true;    // reload by itself when the magazine runs dry
  double touchGain = 1;      // touch look multiplier
  double touchThrow = 0.35;  // touch flick inertia
  double padRate = 3.4;      // stick look rate, radians per second at full tilt
  double padDeadzone = 0.14;
  double padExpo = 1.6;      // stick response exponent
  bool aimAssist = true;     // shown on the settings screen only; the simulation never reads it
  bool rumble = true;        // gamepad vibration allowed
  double crosshairPx = 2;    // crosshair line thickness
  double crosshairGap = 1;   // crosshair gap scale
  bool crosshairDot = false;

  bool operator==(const AimSettings&) const = default;
};

// The process-wide record: restored at start-up, edited by the settings screen, read by the curves.
AimSettings& aimSettings();

// One field of the record by its stored name: a number with its range, or a flag.
struct AimField {
  std::string_view name;
  double AimSettings::*number;  // null for a flag
  bool AimSettings::*flag;      // null for a number
  double lo;
  double hi;
};

inline constexpr std::array<AimField, 16> kAimFields = {{
    {"sens", &AimSettings::sens, nullptr, 0.00033, 0.005},
    {"vertMul", &AimSettings::vertMul, nullptr, 0.35, 2},
    {"adsMul", &AimSettings::adsMul, nullptr, 0.15, 1.5},
    {"invertY", nullptr, &AimSettings::invertY, 0, 0},
    {"adsToggle", nullptr, &AimSettings::adsToggle, 0, 0},
    {"autoReload", nullptr, &AimSettings::autoReload, 0, 0},
    {"touchGain", &AimSettings::touchGain, nullptr, 0.4, 3},
    {"touchThrow", &AimSettings::touchThrow, nullptr, 0, 0.8},
    {"padRate", &AimSettings::padRate, nullptr, 0.8, 9},
    {"padDeadzone", &AimSettings::padDeadzone, nullptr, 0, 0.35},
    {"padExpo", &AimSettings::padExpo, nullptr, 1, 2.6},
    {"aimAssist", nullptr, &AimSettings::aimAssist, 0, 0},
    {"rumble", nullptr, &AimSettings::rumble, 0, 0},
    {"crosshairPx", &AimSettings::crosshairPx, nullptr, 1, 4},
    {"crosshairGap", &AimSettings::crosshairGap, nullptr, 0.6, 2.2},
    {"crosshairDot", nullptr, &AimSettings::crosshairDot, 0, 0},
}};

// A value as it arrives from the stored record or the settings screen. monostate stands for null
// and for every kind a field cannot hold (texts, lists, objects).
using AimValue = std::variant<std::monostate, bool, double>;

struct AimEntry {
  std::string_view field;
  AimValue value;
};

// Applies a partial record: a flag field takes a boolean, a number field takes a finite number
// clamped to its range; unknown fields, null, non-finite numbers and mismatched kinds change
// nothing. Returns the record.
AimSettings& applyAimSettings(std::span<const AimEntry> partial, AimSettings& s = aimSettings());
AimSettings& applyAimSettings(std::initializer_list<AimEntry> partial, AimSettings& s = aimSettings());

}  // namespace cf
