/*
 * Tests reading and writing the aim part of the settings record stored under kSettingsStorageKey,
 * using an in-memory storage. restoreAimSettings parses the record and applies only its "aim"
 * object, field by field. It keeps the current values wherever the text, the shape or a single
 * value is unusable. saveAimSettings rewrites the aim object whole and keeps the record's other
 * top-level keys. aimSettingsText and applyAimSettingsText do the same work on the aim object
 * alone as text, and MemoryStorage::failWrites lets a test make writes fail.
 */
#include "game/input/aim_settings_store.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/native/memory_storage.hpp"

namespace cf {
namespace {

AimSettings restoredFrom(const char* storedRecord) {
  MemoryStorage storage;
  // A null record leaves the key unset rather than storing empty text, so "no record" and "empty
  // record" are separate cases.
  if (storedRecord) storage.set(kSettingsStorageKey, storedRecord);
  AimSettings s;
  // Each call restores into a fresh default record in a fresh storage, so no case sees another
  // case's state.
  restoreAimSettings(storage, s);
  return s;
}

struct RestoreCase {
  const char* name;
  const char* stored;            // null: no record at all
  // expect edits a default record into the one restoring should give, so each case names only the
  // fields it changes.
  void (*expect)(AimSettings&);  // turns the defaults into the expected record
};

TEST(AimSettingsStore, RestoreReadsForgivingly) {
  const auto defaults = [](AimSettings&) {};
  const RestoreCase cases[] = {
      {"no record keeps the defaults", nullptr, defaults},
      {"text that is not JSON keeps the defaults", "{aim: {adsMul: 1}", defaults},
      {"an empty record keeps the defaults", "", defaults},
      {"a record that is a list keeps the defaults", "[{\"aim\":{\"adsMul\":1}}]", defaults},
      {"a record without aim keeps the defaults", "{\"fov\":90}", defaults},
      {"an aim that is not an object keeps the defaults", "{\"aim\":\"fast\"}", defaults},
      {"an aim that is a list keeps the defaults", "{\"aim\":[0.5,1]}", defaults},
      {"a number beyond double range falls back alone", "{\"aim\":{\"adsMul\":1e400,\"invertY\":true}}",
       [](AimSettings& s) { s.invertY = true; }},
      {"stored values are taken", "{\"aim\":{\"adsMul\":0.9,\"invertY\":true,\"padExpo\":2}}",
       [](AimSettings& s) {
         // padExpo 2 is taken as given, so 2 lies within that field's range.
         s.adsMul = 0.9;
         s.invertY = true;
         s.padExpo = 2;
       }},
      {"out-of-range values are clamped", "{\"aim\":{\"adsMul\":5,\"touchThrow\":-1,\"crosshairPx\":99}}",
       [](AimSettings& s) {
         // Each value lands on its range end: adsMul 5 becomes 1.5, touchThrow -1 becomes 0 and
         // crosshairPx 99 becomes 4.
         s.adsMul = 1.5;
         s.touchThrow = 0;
         s.crosshairPx = 4;
       }},
      {"wrong types fall back field by field",
       "{\"aim\":{\"sens\":\"0.002\",\"vertMul\":null,\"rumble\":0,\"crosshairGap\":true,"
       "\"padRate\":{},\"aimAssist\":\"false\",\"padDeadzone\":0.3}}",
       [](AimSettings& s) { s.padDeadzone = 0.3; }},
      {"unknown fields are ignored", "{\"aim\":{\"zoom\":3,\"vertMul\":0.5},\"other\":1}",
       [](AimSettings& s) { s.vertMul = 0.5; }},
  };
  for (const auto& c : cases) {
    AimSettings expected;
    c.expect(expected);
    // The whole record is compared, so a stray change to any field a case does not name fails that
    // case.
    EXPECT_EQ(restoredFrom(c.stored), expected) << c.name;
  }
}

// A round trip through storage reproduces non-default values, including a deadzone of zero and a
// fractional crosshair gap.
TEST(AimSettingsStore, SaveThenRestoreGivesTheSameRecord) {
  MemoryStorage storage;
  AimSettings saved;
  saved.sens = 0.0012;
  saved.invertY = true;
  saved.padDeadzone = 0;
  saved.crosshairGap = 2.2;
  saveAimSettings(storage, saved);
  AimSettings restored;
  restoreAimSettings(storage, restored);
  EXPECT_EQ(restored, saved);
}

TEST(AimSettingsStore, SaveRewritesTheRecordKeepingOtherSettings) {
  MemoryStorage storage;
  // The stored aim object carries a stale key and a non-default adsMul, and fov and name sit
  // beside it at the top level.
  storage.set(kSettingsStorageKey, R"({"fov":95,"aim":{"adsMul":0.2,"stale":1},"name":"ROOK"})");
  saveAimSettings(storage, AimSettings{});
  const auto record = nlohmann::json::parse(storage.get(kSettingsStorageKey).value_or(""), nullptr, false);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["fov"], 95);
  EXPECT_EQ(record["name"], "ROOK");
  // The aim object is written whole: every field, nothing left over from before.
  EXPECT_EQ(record["aim"].size(), kAimFields.size());
  EXPECT_FALSE(record["aim"].contains("stale"));
  // Defaults were saved, so these are the default values: adsMul 0.6 and autoReload true.
  EXPECT_EQ(record["aim"]["adsMul"], 0.6);
  EXPECT_EQ(record["aim"]["autoReload"], true);
}

TEST(AimSettingsStore, SaveKeepsTheRestOfARecordWithAnOverflowingNumber) {
  MemoryStorage storage;
  // Numbers beyond double range appear both at the top level and inside aim, next to readable
  // keys.
  storage.set(kSettingsStorageKey, R"({"fov":95,"zoom":-1e400,"aim":{"adsMul":1e400,"vertMul":0.5},"name":"ROOK"})");
  AimSettings s;
  restoreAimSettings(storage, s);
  // The overflowing adsMul does not stop vertMul from being restored.
  EXPECT_EQ(s.vertMul, 0.5);
  saveAimSettings(storage, s);
  const auto record = nlohmann::json::parse(storage.get(kSettingsStorageKey).value_or(""), nullptr, false);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["fov"], 95);
  EXPECT_EQ(record["name"], "ROOK");
  EXPECT_EQ(record["aim"]["vertMul"], 0.5);
  // After saving, adsMul is written back as its default, because the overflowing stored value was
  // never taken.
  EXPECT_EQ(record["aim"]["adsMul"], AimSettings{}.adsMul);
}

// A record nested far deeper than the game ever writes: the deep fields read as absent, the rest
// is restored, and saving writes the rest back.
TEST(AimSettingsStore, FieldsNestedTooDeepReadAsAbsent) {
  // One hundred thousand nested brackets, both as a top-level value and as a field inside aim.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  MemoryStorage storage;
  storage.set(kSettingsStorageKey,
              R"({"fov":95,"deep":)" + deep + R"(,"aim":{"adsMul":0.9,"zoom":)" + deep + R"(,"invertY":true}})");
  AimSettings s;
  restoreAimSettings(storage, s);
  EXPECT_EQ(s.adsMul, 0.9);
  EXPECT_TRUE(s.invertY);
  saveAimSettings(storage, s);
  const auto record = nlohmann::json::parse(storage.get(kSettingsStorageKey).value_or(""), nullptr, false);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["fov"], 95);
  // fov survives the save, but the deep top-level key is gone from the rewritten record.
  EXPECT_FALSE(record.contains("deep"));
  EXPECT_EQ(record["aim"]["adsMul"], 0.9);

  AimSettings fromText;
  // The text form takes the same path: the deep field is skipped and invertY is still applied.
  applyAimSettingsText(R"({"invertY":true,"zoom":)" + deep + "}", fromText);
  EXPECT_TRUE(fromText.invertY);
}

TEST(AimSettingsStore, SaveReplacesAnUnreadableRecord) {
  MemoryStorage storage;
  // The stored text is not JSON, so there is no record whose other keys could be kept.
  storage.set(kSettingsStorageKey, "not json");
  saveAimSettings(storage, AimSettings{});
  AimSettings restored;
  restored.adsMul = 1;
  // Restoring into adsMul 1 and getting the defaults back shows that save wrote a fresh record of
  // defaults over the unreadable text.
  restoreAimSettings(storage, restored);
  EXPECT_EQ(restored, AimSettings{});
}

TEST(AimSettingsStore, AFailedWriteIsIgnored) {
  MemoryStorage storage;
  storage.set(kSettingsStorageKey, R"({"aim":{"adsMul":0.9}})");
  // With writes failing, save must not disturb the settings in memory, and the old stored text
  // stays exactly as it was.
  storage.failWrites = true;
  AimSettings changed;
  changed.adsMul = 1.2;
  saveAimSettings(storage, changed);
  EXPECT_EQ(changed.adsMul, 1.2);  // the live record carries on
  EXPECT_EQ(storage.get(kSettingsStorageKey), R"({"aim":{"adsMul":0.9}})");
}

TEST(AimSettingsStore, TextRoundTripAndForgivingText) {
  AimSettings s;
  s.touchGain = 2.5;
  s.crosshairDot = true;
  AimSettings back;
  // The text is the aim object itself, not wrapped in "aim", and reading it back gives an equal
  // record.
  applyAimSettingsText(aimSettingsText(s), back);
  EXPECT_EQ(back, s);

  AimSettings untouched;
  // A list and a truncated object both leave the record untouched.
  applyAimSettingsText("[1,2,3]", untouched);
  applyAimSettingsText("{\"touchGain\":", untouched);
  EXPECT_EQ(untouched, AimSettings{});
}

}  // namespace
}  // namespace cf
