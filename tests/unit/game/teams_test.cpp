/*
 * Unit tests for the team rules: which sides are hostile to each other, how the two squad names
 * come from a seed, how a team number maps to a display name, and how assignTeams places humans,
 * bots, hostiles and residents. Most tests are a table of cases checked in a loop, with the case
 * printed on failure. Mode rows come from findMode through the mode helper. The squad test
 * rebuilds the draw with Rng, which pins the exact sequence that every peer must reproduce.
 */
#include "game/teams.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "config/modes.hpp"
#include "config/squads.hpp"
#include "core/rng.hpp"

namespace cf {
namespace {

// Fetches the row for a mode id and reports the id if findMode has none.
const ModeRow& mode(std::string_view id) {
  const ModeRow* m = findMode(id);
  EXPECT_NE(m, nullptr) << id;
  return *m;
}

// Upper-cases through unsigned char so that bytes above 127 never reach toupper as negative
// values. Squad names are compared in this form.
std::string upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// Each pair is checked both ways round, so hostile must be symmetric. In every row a side is never
// hostile to itself and is hostile to any other side, whether or not the teams flag is set.
TEST(Teams, HostilityBetweenSides) {
  const struct {
    int a, b;
    bool teams;
    bool hostile;
  } cases[] = {
      // the same side never
      {0, 0, true, false},
      {1, 1, true, false},
      {0, 0, false, false},
      {kTeamHostiles, kTeamHostiles, false, false},
      {kTeamResidents, kTeamResidents, true, false},
      // hostiles and residents against every other side, with or without teams
      {kTeamHostiles, 0, false, true},
      {kTeamHostiles, 1, true, true},
      {kTeamResidents, 0, true, true},
      {kTeamResidents, 1, false, true},
      {kTeamHostiles, kTeamResidents, true, true},
      // without teams every other side
      {0, 1, false, true},
      // team modes: the two squads
      {0, 1, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostile(c.a, c.b, c.teams), c.hostile) << c.a << " vs " << c.b << " teams " << c.teams;
    EXPECT_EQ(hostile(c.b, c.a, c.teams), c.hostile) << c.b << " vs " << c.a << " teams " << c.teams;
  }
}

// Every peer derives the pair from the seed alone: first = int(0, 25), second = int(0, 24)
// moved up by one at or above the first.
TEST(Teams, SquadPairIsDrawnFromTheSquadsSeed) {
  // The seeds include an empty string and non-ASCII text. The Rng is keyed with "squads:" followed
  // by the seed.
  for (const std::string seed : {"cf-lq0x2k-1a2b", "", "room match", "42", "ünïcode"}) {
    Rng rng("squads:" + seed);
    const int first = rng.integer(0, 25);
    int second = rng.integer(0, 24);
    // Drawing second from one value fewer and moving it up at or above first skips first. For
    // example, with first = 3, a draw of 3 becomes 4, so the two indices never match.
    if (second >= first) ++second;
    const SquadNames names = squadNames(seed);
    EXPECT_EQ(names.names[0], upper(kSquadNames[static_cast<std::size_t>(first)])) << seed;
    EXPECT_EQ(names.names[1], upper(kSquadNames[static_cast<std::size_t>(second)])) << seed;
    // A second call on the same seed must give the same pair.
    EXPECT_EQ(squadNames(seed).names, names.names) << seed;
  }
}

// Over 2000 seeds the two names never match, which the ASSERT checks so the test stops at the
// first clash. Every listed name must also turn up in each position.
TEST(Teams, SquadPairsAreDistinctAndReachEveryName) {
  std::set<std::string> firsts, seconds;
  std::set<std::string> list;
  for (std::string_view n : kSquadNames) list.insert(upper(n));
  for (int i = 0; i < 2000; ++i) {
    const SquadNames s = squadNames("seed-" + std::to_string(i));
    ASSERT_NE(s.names[0], s.names[1]) << i;
    EXPECT_TRUE(list.contains(s.names[0])) << s.names[0];
    EXPECT_TRUE(list.contains(s.names[1])) << s.names[1];
    firsts.insert(s.names[0]);
    seconds.insert(s.names[1]);
  }
  // The last name is reachable second only through the shift past the first.
  EXPECT_EQ(firsts, list);
  EXPECT_EQ(seconds, list);
}

// Teams 0 and 1 take the squad names exactly as stored, without upper-casing. Every other number
// reads HOSTILES, including the residents side, negative numbers and numbers out of range.
TEST(Teams, DisplayNames) {
  const SquadNames squads{.names = {"GHOST", "Q-BALLS"}};
  const struct {
    int team;
    std::string_view name;
  } cases[] = {
      {0, "GHOST"},     {1, "Q-BALLS"},  {kTeamHostiles, "HOSTILES"}, {kTeamResidents, "HOSTILES"},
      {-1, "HOSTILES"}, {7, "HOSTILES"},
  };
  for (const auto& c : cases) EXPECT_EQ(teamName(c.team, squads), c.name) << c.team;
}

// One-letter aliases keep the body tables in the assignment cases short.
constexpr BodyKind H = BodyKind::human;
constexpr BodyKind B = BodyKind::bot;
constexpr BodyKind X = BodyKind::hostile;
constexpr BodyKind R = BodyKind::resident;

// assignTeams returns one team per body, in body order. In team modes a human ranks by its
// position in members, not in bodies, and a bot or absent human takes the next index not reserved
// for a member; even indices go to team 0 and odd ones to team 1. In the case with members {0, 1},
// bot 1 skips index 1, which is held by member 1, takes index 2 and lands on team 0.
TEST(Teams, Assignment) {
  const struct {
    const char* what;
    std::string_view mode;
    std::vector<int> members;
    std::vector<TeamBody> bodies;
    std::vector<int> teams;
  } cases[] = {
      {"offline with seven bots: four against four",
       "tdm",
       {0},
       {{0, H}, {1, B}, {2, B}, {3, B}, {4, B}, {5, B}, {6, B}, {7, B}},
       {0, 1, 0, 1, 0, 1, 0, 1}},
      {"humans by room order wherever they are listed, bots after the members",
       "ctf",
       {5, 2, 9},
       {{2, H}, {100, B}, {5, H}, {9, H}, {101, B}},
       {1, 1, 0, 0, 0}},
      {"a human missing from the room takes the next free index like a bot",
       "ctf",
       {5, 2},
       {{2, H}, {7, H}, {100, B}, {5, H}},
       {1, 0, 1, 0}},
      {"a bot whose id matches a member is still a bot", "tdm", {0, 1}, {{0, H}, {1, B}}, {0, 0}},
      {"hostiles and residents keep their sides and take no index",
       "domination",
       {0},
       {{0, H}, {300, R}, {200, X}, {1, B}},
       {0, kTeamResidents, kTeamHostiles, 1}},
      {"free-for-all: everyone on team 0",
       "ffa",
       {0, 3},
       {{0, H}, {3, H}, {1, B}, {300, R}},
       {0, 0, 0, kTeamResidents}},
      {"tower defence: everyone on team 0 but the hostiles",
       "td",
       {0, 4},
       {{0, H}, {4, H}, {1, B}, {200, X}},
       {0, 0, 0, kTeamHostiles}},
      {"lights off", "lights", {0}, {{0, H}, {1, B}, {200, X}}, {0, 0, kTeamHostiles}},
  };
  for (const auto& c : cases) EXPECT_EQ(assignTeams(mode(c.mode), c.members, c.bodies), c.teams) << c.what;
}

// A roster change while the match runs: the room's new order decides the humans' sides and the
// bots fill in after the members.
TEST(Teams, RosterChangeReassigns) {
  // Member 1 ranks 0, member 4 ranks 1, and the bots take indices 2, 3 and 4, giving 0, 1 and 0.
  const std::vector<TeamBody> before = {{1, H}, {100, B}, {4, H}, {101, B}, {102, B}};
  EXPECT_EQ(assignTeams(mode("tdm"), std::vector<int>{1, 4}, before), (std::vector<int>{0, 0, 1, 1, 0}));

  // Member 1 leaves (its body goes) and member 6 joins at the end of the room.
  const std::vector<TeamBody> after = {{100, B}, {4, H}, {101, B}, {102, B}, {6, H}};
  // Member 4 now ranks first and moves from team 1 to team 0. Member 6 ranks second and gets team
  // 1, and the bots again take indices 2 to 4.
  EXPECT_EQ(assignTeams(mode("tdm"), std::vector<int>{4, 6}, after), (std::vector<int>{0, 0, 1, 0, 1}));
}

}  // namespace
}  // namespace cf
