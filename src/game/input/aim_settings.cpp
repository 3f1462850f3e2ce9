/*
 * Holds the single process-wide AimSettings and writes partial updates into it through the
 * kAimFields table of member pointers.
 */
#include "game/input/aim_settings.hpp"

#include <algorithm>
#include <cmath>

namespace cf {

AimSettings& aimSettings() {
  static AimSettings settings;
  return settings;
}

namespace {

void applyEntry(const AimEntry& entry, AimSettings& s) {
  for (const AimField& f : kAimFields) {
    // Only the first field with the entry's name is considered; a value of the wrong kind is
    // dropped without trying later fields.
    if (f.name != entry.field) continue;
    if (f.flag) {
      if (const bool* b = std::get_if<bool>(&entry.value)) s.*f.flag = *b;
    } else if (const double* n = std::get_if<double>(&entry.value); n && std::isfinite(*n)) {
      s.*f.number = std::clamp(*n, f.lo, f.hi);
    }
    return;
  }
}

}  // namespace

AimSettings& applyAimSettings(std::span<const AimEntry> partial, AimSettings& s) {
  for (const AimEntry& entry : partial) applyEntry(entry, s);
  return s;
}

AimSettings& applyAimSettings(std::initializer_list<AimEntry> partial, AimSettings& s) {
  return applyAimSettings(std::span<const AimEntry>(partial.begin(), partial.size()), s);
}

}  // namespace cf
