/*
 * Tests applyAimSettings, which writes a list of AimEntry name/value pairs into an AimSettings
 * record guided by the kAimFields table. A table row with a number member pointer carries lo and
 * hi bounds, and numbers are clamped into them. Booleans go to flag fields. An entry whose name,
 * value type or finiteness does not fit is skipped, and that field keeps its current value.
 */
#include "game/input/aim_settings.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace cf {
namespace {

struct ApplyCase {
  const char* name;
  // Pairs a field name with a value variant. std::monostate stands for a value that is neither a
  // number nor a boolean, such as text or null.
  AimEntry entry;
  void (*expect)(AimSettings&);  // turns the defaults into the expected record
};

TEST(AimSettings, ApplyOneEntry) {
  // Used for the infinity case: a non-finite number is refused rather than clamped to hi.
  const double inf = std::numeric_limits<double>::infinity();
  const ApplyCase cases[] = {
      {"adsMul above its range is clamped to 1.5", {"adsMul", 5.0}, [](AimSettings& s) { s.adsMul = 1.5; }},
      {"sens below its range is clamped to 0.00033", {"sens", 0.0}, [](AimSettings& s) { s.sens = 0.00033; }},
      {"padDeadzone within range is stored", {"padDeadzone", 0.2}, [](AimSettings& s) { s.padDeadzone = 0.2; }},
      {"invertY true is stored", {"invertY", true}, [](AimSettings& s) { s.invertY = true; }},
      {"autoReload false is stored", {"autoReload", false}, [](AimSettings& s) { s.autoReload = false; }},
      {"sens given as text changes nothing", {"sens", std::monostate{}}, [](AimSettings&) {}},
      {"null changes nothing", {"vertMul", std::monostate{}}, [](AimSettings&) {}},
      {"NaN changes nothing", {"touchGain", std::numeric_limits<double>::quiet_NaN()}, [](AimSettings&) {}},
      {"infinity changes nothing", {"padRate", inf}, [](AimSettings&) {}},
      {"a boolean for a number field changes nothing", {"crosshairPx", true}, [](AimSettings&) {}},
      {"a number for a flag changes nothing", {"rumble", 0.0}, [](AimSettings&) {}},
      {"an unknown field changes nothing", {"fov", 90.0}, [](AimSettings&) {}},
      {"field names match exactly", {"ADSMUL", 1.0}, [](AimSettings&) {}},
  };
  for (const auto& c : cases) {
    AimSettings got;
    // Each case applies its single entry to a default record and compares the whole result against
    // the expected record.
    applyAimSettings({c.entry}, got);
    AimSettings expected;
    c.expect(expected);
    EXPECT_EQ(got, expected) << c.name;
  }
}

TEST(AimSettings, EveryNumberFieldClampsToBothEnds) {
  for (const AimField& f : kAimFields) {
    // Rows without a number member are flags, which have no range.
    if (!f.number) continue;
    AimSettings s;
    // Both -1e9 and 1e9 lie beyond every field's range, so each number field must land exactly on
    // lo, then hi. s.*f.number reads the field through the row's member pointer.
    applyAimSettings({{f.name, -1e9}}, s);
    EXPECT_EQ(s.*f.number, f.lo) << f.name;
    applyAimSettings({{f.name, 1e9}}, s);
    EXPECT_EQ(s.*f.number, f.hi) << f.name;
  }
}

TEST(AimSettings, DefaultsLieWithinTheirRanges) {
  const AimSettings d;
  for (const AimField& f : kAimFields) {
    if (f.number) {
      // Each default value must lie inside its own [lo, hi].
      EXPECT_GE(d.*f.number, f.lo) << f.name;
      EXPECT_LE(d.*f.number, f.hi) << f.name;
    }
  }
}

TEST(AimSettings, PartialRecordKeepsOtherFieldsAndReturnsTheRecord) {
  AimSettings s;
  s.padExpo = 2;
  // sens comes as monostate, so it is skipped while the two valid entries in the same list still
  // apply.
  AimSettings& out = applyAimSettings({{"vertMul", 1.5}, {"crosshairDot", true}, {"sens", std::monostate{}}}, s);
  // applyAimSettings returns the record it was given, not a copy.
  EXPECT_EQ(&out, &s);
  EXPECT_EQ(s.vertMul, 1.5);
  EXPECT_TRUE(s.crosshairDot);
  // padExpo was set before the call and is not named, so it keeps its value.
  EXPECT_EQ(s.padExpo, 2);
  EXPECT_EQ(s.sens, AimSettings{}.sens);
}

}  // namespace
}  // namespace cf
