#include "config/build_record.hpp"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "core/build_info.hpp"
#include "config/balance_stamp.hpp"

namespace cf {
namespace {

using Json = nlohmann::ordered_json;

// Whole numbers go out as integers so the text reads as a browser would write it ("600", not
// "600.0"); the rest as doubles, and infinities as null.
Json valueJson(const StampValue& v) {
  if (v.isBool) return v.flag;
  if (!std::isfinite(v.number)) return nullptr;
  constexpr double kSafe = 9007199254740991.0;
  if (v.number == std::floor(v.number) && std::fabs(v.number) <= kSafe) {
    return static_cast<std::int64_t>(v.number);
  }
  return v.number;
}

std::string_view groupOf(std::string_view key) { return key.substr(0, key.find('.')); }

}  // namespace

std::string buildRecordJson(std::string_view builtAt) {
  const std::string& stamp = balanceStamp();
  const StampEntries entries = parseStamp(stamp);

  Json flags = Json::object();
  for (const StampEntry& f : flagEntries()) {
    flags[f.key] = {{"value", valueJson(f.value)}, {"note", std::string(flagNote(f.key))}};
  }

  Json groups = Json::object();
  for (const StampGroup& g : stampGroups()) {
    int count = 0;
    for (const StampEntry& e : entries) count += groupOf(e.key) == g.name ? 1 : 0;
    groups[std::string(g.name)] = {{"note", std::string(g.note)}, {"count", count}};
  }

  Json values = Json::object();
  for (const StampEntry& e : entries) values[e.key] = valueJson(e.value);

  Json record = Json::object();
  record["name"] = kBuildName;
  record["builtAt"] = std::string(builtAt);
  record["stamp"] = flagStamp();
  record["flags"] = std::move(flags);
  record["balance"] = {
      {"stamp", stamp},
      {"hash", stampHash(stamp)},
      {"groups", std::move(groups)},
      {"entries", std::move(values)},
  };
  // Outside text (the build time) may not be valid UTF-8: replace bad bytes rather than throw.
  return record.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace cf
