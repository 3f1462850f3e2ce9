/*
 * Turns page addresses into match options through parsePageQuery and matchOptionsFromQuery, with
 * cf-fresh as the fallback seed. Unknown worlds, retired or unknown rules, unknown difficulties
 * and bad bot counts fall back to the defaults. Rules cap the bot count by their seats. host=1 or
 * a non-empty room picks an online mode, and those modes ignore world=test.
 */
#include "app/page/page_request.hpp"

#include <gtest/gtest.h>

#include "core/page_query.hpp"

namespace cf {
namespace {

TEST(PageRequest, AddressBecomesMatchOptions) {
  const struct {
    const char* search;
    const char* world;
    const char* seed;
    const char* theme;
    const char* rules;
    const char* difficulty;
    int bots;
    // Cases that leave this out expect the solo mode.
    const char* mode = "solo";
  } cases[] = {
      {"", "", "cf-fresh", "random", "ffa", "regular", 7},
      {"?seed=s1&theme=grass", "", "s1", "grass", "ffa", "regular", 7},
      {"?world=test", "test", "cf-fresh", "random", "ffa", "regular", 7},
      {"?world=moon", "", "cf-fresh", "random", "ffa", "regular", 7},
      {"?rules=bb&bots=3&difficulty=veteran", "", "cf-fresh", "random", "bb", "veteran", 3},
      {"?rules=payload", "", "cf-fresh", "random", "ffa", "regular", 7},  // retired: not offered
      {"?rules=lights&bots=5", "", "cf-fresh", "random", "lights", "regular", 1},  // two seats
      {"?bots=99", "", "cf-fresh", "random", "ffa", "regular", 7},
      {"?bots=0", "", "cf-fresh", "random", "ffa", "regular", 0},
      {"?bots=2.9", "", "cf-fresh", "random", "ffa", "regular", 2},
      {"?bots=-1&difficulty=godlike", "", "cf-fresh", "random", "ffa", "regular", 7},
      {"?bots=NaN", "", "cf-fresh", "random", "ffa", "regular", 7},
      {"?seed=&theme=", "", "cf-fresh", "random", "ffa", "regular", 7},
      {"?host=1&rules=tdm&bots=6", "", "cf-fresh", "random", "tdm", "regular", 6, "host"},
      {"?host=1&world=test", "", "cf-fresh", "random", "ffa", "regular", 7, "host"},  // rooms play maps
      {"?host=0", "", "cf-fresh", "random", "ffa", "regular", 7},
      {"?room=ABCD&world=test", "", "cf-fresh", "random", "ffa", "regular", 7, "client"},
      {"?room=", "", "cf-fresh", "random", "ffa", "regular", 7},
  };
  // Worked cases: bots=2.9 becomes 2; bots=99, -1 and NaN fall back to 7; bots=0 stays 0. lights
  // has two seats, so 5 bots become 1. An empty seed, theme or room counts as absent.
  for (const auto& c : cases) {
    const MatchOptions o = matchOptionsFromQuery(parsePageQuery(c.search), "cf-fresh");
    EXPECT_EQ(o.world, c.world) << c.search;
    EXPECT_EQ(o.seed, c.seed) << c.search;
    EXPECT_EQ(o.theme, c.theme) << c.search;
    EXPECT_EQ(o.rules, c.rules) << c.search;
    EXPECT_EQ(o.botDifficulty, c.difficulty) << c.search;
    EXPECT_EQ(o.botCount, c.bots) << c.search;
    // No address in the table turns on still bots.
    EXPECT_FALSE(o.stillBots) << c.search;
    EXPECT_EQ(o.mode, c.mode) << c.search;
  }
  // still counts only with the value 1, not yes, and watch=1 with bare=1 sets both spectate and
  // bare terrain.
  EXPECT_TRUE(matchOptionsFromQuery(parsePageQuery("?world=test&bots=3&still=1"), "s").stillBots);
  EXPECT_FALSE(matchOptionsFromQuery(parsePageQuery("?still=yes"), "s").stillBots);
  const MatchOptions watched = matchOptionsFromQuery(parsePageQuery("?watch=1&bare=1"), "s");
  EXPECT_TRUE(watched.spectate && watched.bareTerrain);
  EXPECT_FALSE(matchOptionsFromQuery(parsePageQuery("?watch=0"), "s").spectate);
  // testName is percent-decoded and the decoded trailing newline does not reach the name; without
  // testName the local name is PLAYER.
  EXPECT_EQ(matchOptionsFromQuery(parsePageQuery("?testName=%3Cb%3Ex%3C%2Fb%3E%0A"), "s").localName, "<b>x</b>");
  EXPECT_EQ(matchOptionsFromQuery(parsePageQuery("?bots=1"), "s").localName, "PLAYER");
}

}  // namespace
}  // namespace cf
