/*
 * Parses the global JSON published to the page and checks its flag stamp, balance stamp and hash,
 * and its balance entries, where infinite values become the string Infinity. It also checks that
 * the ruleset line ends in the stamp hash. A second test rebuilds each stamp from the entries in
 * the order they appear, so the output must keep stamp order.
 */
#include "app/page/page_globals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "config/balance_stamp.hpp"

namespace cf {
namespace {

TEST(PageGlobals, PublishesTheParsedStampsAndRuleset) {
  const auto g = nlohmann::json::parse(cairnfallGlobalJson());
  EXPECT_EQ(g["stamp"], "CTF.requireOwnFlagHome=false");
  EXPECT_EQ(g["flags"]["CTF.requireOwnFlagHome"], false);
  EXPECT_EQ(g["balanceStamp"], balanceStamp());
  EXPECT_EQ(g["balance"].size(), 708u);
  EXPECT_EQ(g["balance"]["wpn.shotgun.dmg"], 96);
  EXPECT_EQ(g["balance"]["wpn.knife.mag"], "Infinity");  // read back as Infinity by the page
  EXPECT_EQ(g["balanceHash"], stampHash(balanceStamp()));
  const std::string ruleset = g["ruleset"];
  EXPECT_EQ(ruleset, rulesetLine());
  // The last 8 characters of the ruleset line are the balance stamp's hash.
  EXPECT_EQ(ruleset.substr(ruleset.size() - 8), stampHash(balanceStamp()));
}

// The page rebuilds a stamp from the global's entries as they come: they must keep stamp order.
TEST(PageGlobals, EntriesKeepStampOrder) {
  // ordered_json keeps keys in the order written; plain json sorts them and could not show the
  // order the page reads.
  const auto g = nlohmann::ordered_json::parse(cairnfallGlobalJson());
  for (const auto& [field, stamp] : {std::pair<const char*, std::string>{"balance", balanceStamp()},
                                     std::pair<const char*, std::string>{"flags", flagStamp()}}) {
    std::string rebuilt;
    for (const auto& [key, value] : g[field].items()) {
      if (!rebuilt.empty()) rebuilt += "; ";
      // Only Infinity is published as a string, so any string entry is rebuilt as an infinite
      // number.
      const StampValue v = value.is_boolean()  ? StampValue::ofBool(value.get<bool>())
                           : value.is_string() ? StampValue::ofNumber(INFINITY)
                                               : StampValue::ofNumber(value.get<double>());
      rebuilt += key + "=" + formatStampValue(v);
    }
    EXPECT_EQ(rebuilt, stamp) << field;
  }
}

}  // namespace
}  // namespace cf
