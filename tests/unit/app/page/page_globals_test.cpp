#include "app/page/page_globals.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
  EXPECT_EQ(ruleset.substr(ruleset.size() - 8), stampHash(balanceStamp()));
}

}  // namespace
}  // namespace cf
