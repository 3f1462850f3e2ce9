#include "app/page/page_globals.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "config/balance_stamp.hpp"

namespace cf {
namespace {

// Ordered objects: the page's global keeps the stamp's order, so the stamp can be rebuilt from it.
using Json = nlohmann::ordered_json;

Json valueJson(const StampValue& v) {
  if (v.isBool) return v.flag;
  if (std::isinf(v.number)) return v.number > 0 ? "Infinity" : "-Infinity";
  if (std::isnan(v.number)) return nullptr;
  return v.number;
}

Json entriesJson(const StampEntries& entries) {
  Json out = Json::object();
  for (const auto& e : entries) out[e.key] = valueJson(e.value);
  return out;
}

}  // namespace

std::string cairnfallGlobalJson() {
  const std::string& balance = balanceStamp();
  const std::string flags = flagStamp();
  const Json out = {
      {"stamp", flags},
      {"flags", entriesJson(parseStamp(flags))},
      {"balanceStamp", balance},
      {"balance", entriesJson(parseStamp(balance))},
      {"balanceHash", stampHash(balance)},
      {"ruleset", rulesetLine()},
  };
  return out.dump();
}

}  // namespace cf
