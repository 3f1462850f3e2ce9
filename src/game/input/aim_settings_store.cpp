/*
 * Reads and writes the aim part of the stored settings record as JSON. Incoming objects become
 * AimEntry lists for applyAimSettings, which does all the validation. Outgoing objects are built
 * field by field from kAimFields, so the keys keep table order.
 */
#include "game/input/aim_settings_store.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_read.hpp"

namespace cf {

namespace {

using Json = nlohmann::ordered_json;

AimValue aimValueOf(const Json& v) {
  // Integers and floats both become doubles; strings, arrays, objects and null become monostate
  // and are ignored.
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>();
  return std::monostate{};
}

void applyAimObject(const Json& aim, AimSettings& s) {
  if (!aim.is_object()) return;
  std::vector<AimEntry> entries;
  entries.reserve(aim.size());
  for (auto it = aim.begin(); it != aim.end(); ++it) {
    // The entries borrow their key strings from aim, which outlives the applyAimSettings call
    // below.
    entries.push_back({it.key(), aimValueOf(it.value())});
  }
  applyAimSettings(entries, s);
}

// Whole numbers are written as integers ("1", not "1.0"), as the page's own writer does.
Json numberJson(double x) {
  if (std::trunc(x) == x && std::fabs(x) < 9007199254740992.0) return static_cast<std::int64_t>(x);
  return x;
}

Json aimJson(const AimSettings& s) {
  Json out = Json::object();
  for (const AimField& f : kAimFields) {
    const std::string key(f.name);
    if (f.flag) {
      out[key] = s.*f.flag;
    } else {
      out[key] = numberJson(s.*f.number);
    }
  }
  return out;
}

}  // namespace

void applyAimSettingsText(std::string_view aimObjectJson, AimSettings& s) {
  const Json aim = parseJsonForgiving<Json>(aimObjectJson);
  if (aim.is_discarded()) return;
  applyAimObject(aim, s);
}

std::string aimSettingsText(const AimSettings& s) { return aimJson(s).dump(); }

void restoreAimSettings(const Storage& storage, AimSettings& s) {
  const std::optional<std::string> text = storage.get(kSettingsStorageKey);
  // A missing record, unreadable text or absent aim field leaves the settings as they are.
  if (!text) return;
  const Json record = parseJsonForgiving<Json>(*text);
  if (record.is_discarded() || !record.is_object()) return;
  const auto aim = record.find(std::string(kAimSettingsField));
  if (aim == record.end()) return;
  applyAimObject(*aim, s);
}

void saveAimSettings(Storage& storage, const AimSettings& s) {
  Json record = Json::object();
  if (const std::optional<std::string> text = storage.get(kSettingsStorageKey)) {
    Json stored = parseJsonForgiving<Json>(*text);
    // An unreadable record has nothing worth keeping; it is replaced.
    if (!stored.is_discarded() && stored.is_object()) record = std::move(stored);
  }
  record[std::string(kAimSettingsField)] = aimJson(s);
  // The output is compact, and the replace handler swaps invalid UTF-8 in kept strings for a
  // replacement character instead of throwing.
  storage.set(kSettingsStorageKey, record.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace cf
