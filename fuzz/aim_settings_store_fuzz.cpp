// The stored settings record and its aim object: what is read is in range, a save keeps every
// other field as stored, and read → write → read gives the same settings.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/json_read.hpp"
#include "fuzz_check.hpp"
#include "game/input/aim_settings_store.hpp"
#include "platform/native/memory_storage.hpp"

namespace {

using Json = nlohmann::ordered_json;

// Stored records nested deeper than this are not saved here.

void checkInRange(const cf::AimSettings& s) {
  for (const cf::AimField& f : cf::kAimFields) {
    if (!f.number) continue;
    const double v = s.*f.number;
    const double fallback = cf::AimSettings{}.*f.number;
    FUZZ_CHECK(std::isfinite(v));
    // A field keeps its default or takes a value inside its range.
    FUZZ_CHECK(v == fallback || (v >= f.lo && v <= f.hi));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The input as the aim object alone: read, written, read again.
  cf::AimSettings direct;
  cf::applyAimSettingsText(text, direct);
  checkInRange(direct);
  cf::AimSettings directAgain;
  cf::applyAimSettingsText(cf::aimSettingsText(direct), directAgain);
  FUZZ_CHECK(directAgain == direct);

  // The input as the whole stored record.
  cf::MemoryStorage storage;
  storage.set(cf::kSettingsStorageKey, text);
  cf::AimSettings restored;
  cf::restoreAimSettings(storage, restored);
  checkInRange(restored);

  cf::saveAimSettings(storage, restored);
  const std::optional<std::string> saved = storage.get(cf::kSettingsStorageKey);
  FUZZ_CHECK(saved.has_value());
  const Json record = cf::parseJsonForgiving<Json>(*saved);
  FUZZ_CHECK(!record.is_discarded() && record.is_object());
  FUZZ_CHECK(record.contains(std::string(cf::kAimSettingsField)));

  // Every other field is kept as it was stored.
  const Json before = cf::parseJsonForgiving<Json>(text);
  if (!before.is_discarded() && before.is_object()) {
    Json expected = before;
    expected.erase(std::string(cf::kAimSettingsField));
    Json kept = record;
    kept.erase(std::string(cf::kAimSettingsField));
    FUZZ_CHECK(kept == expected);
  }

  // What was saved reads back as the settings it was saved from.
  cf::AimSettings again;
  cf::restoreAimSettings(storage, again);
  FUZZ_CHECK(again == restored);
  return 0;
}
