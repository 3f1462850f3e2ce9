// The match clock's warning marks: when each fires, what it says and how it looks.
#pragma once

#include <array>
#include <string_view>

namespace cf {

enum class ClockTone { neutral, warn, bad };

struct ClockMark {
  std::string_view key;
  double at;  // seconds left
  std::string_view text;
  ClockTone tone;
  bool isFinal;  // the last, red and pulsing mark
  bool copy;     // shows its text as an alert (value of this build: every mark does)
};

inline constexpr std::array<ClockMark, 3> kClockMarks = {{
    {"twoMin", 120, "TWO MINUTES LEFT", ClockTone::warn, false, true},
    {"oneMin", 60, "ONE MINUTE LEFT", ClockTone::warn, false, true},
    {"tenSec", 10, "TEN SECONDS", ClockTone::bad, true, true},
}};

// Seconds an alert stays up.
inline constexpr double kClockAlertSec = 2.6;

}  // namespace cf
