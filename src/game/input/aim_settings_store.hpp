// The stored copy of the aim settings: the `aim` object inside the saved settings record.
#pragma once

#include <string>
#include <string_view>

#include "game/input/aim_settings.hpp"
#include "platform/storage.hpp"

namespace cf {

inline constexpr std::string_view kSettingsStorageKey = "cairnfall.settings";
inline constexpr std::string_view kAimSettingsField = "aim";

// Applies a stored `aim` object given as JSON text, field by field as applyAimSettings reads a
// partial record. Text that is not a JSON object changes nothing.
void applyAimSettingsText(std::string_view aimObjectJson, AimSettings& s = aimSettings());

// The record as a JSON object with every field, in table order.
std::string aimSettingsText(const AimSettings& s = aimSettings());

// Start-up: applies the `aim` field of the saved settings record onto s. A missing or unreadable
// record, or one without an `aim` object, leaves s as it was.
void restoreAimSettings(const Storage& storage, AimSettings& s = aimSettings());

// Rewrites the saved settings record whole with its `aim` field replaced and every other field
// kept as stored. The game runs on without storage, so a refused write is ignored.
void saveAimSettings(Storage& storage, const AimSettings& s = aimSettings());

}  // namespace cf
