// The kill feed: one record per death shown, the weapon labels and causes it is written with,
// and the match's log of the last records.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "config/match_envelope.hpp"

namespace cf {

// "weapon", "blast", "hazard", "fell", "suicide" or "casualty".
std::string_view causeOfWeapon(std::string_view weapon);

// The label the feed shows for a weapon text ("pistol" → "M1911", "" → "UNKNOWN", an unlisted
// text upper-cased).
std::string weaponLabel(std::string_view weapon);

struct KillParty {
  std::string name;
  std::string relation;  // "me", "ally", "enemy" or "none"

  friend bool operator==(const KillParty&, const KillParty&) = default;
};

struct KillRecord {
  KillParty killer;
  KillParty victim;
  std::string weapon;  // the label
  std::string cause;
  bool mine = false;  // the local player killed or is the credited assister
  std::string assist;
  bool headshot = false;
  bool critical = false;
  double at = 0;  // wall-clock milliseconds

  friend bool operator==(const KillRecord&, const KillRecord&) = default;
};

// The last kMatch.killLogEntries records, oldest first.
class KillLog {
 public:
  void add(KillRecord record);
  const std::deque<KillRecord>& records() const { return records_; }
  // Records ever added: a view redraws the feed when this moved.
  std::size_t added() const { return added_; }

 private:
  std::deque<KillRecord> records_;
  std::size_t added_ = 0;
};

}  // namespace cf
