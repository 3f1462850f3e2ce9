/*
 * Checks the HUD's pure text helpers, each of which maps plain inputs to a string, a tone or a
 * small view struct. They cover the match clock and its alerts, ammo and tool wear, health and
 * armour bars, score lines for each mode, objective lines for each mode, kill-feed rows, the death
 * screen, XP and coin texts, and a few banners. Each test is a table of inputs and expected
 * outputs, and non-finite inputs must come out as zero or as no alert.
 */
#include "ui/hud/hud_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace cf {
namespace {

// Used wherever a helper must cope with a value that is not finite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Seconds are floored and minutes are not padded, so 119.9 gives 1:59, 60.999 gives 1:00 and
// 3599.5 gives 59:59. Negative time and NaN both show 0:00.
TEST(HudText, TimerTextIsFlooredMinutesAndTwoDigitSeconds) {
  const struct {
    double left;
    const char* text;
  } cases[] = {{600, "10:00"}, {119.9, "1:59"}, {9.99, "0:09"}, {61, "1:01"},   {60.999, "1:00"},
               {0.4, "0:00"},  {0, "0:00"},     {-3, "0:00"},   {kNaN, "0:00"}, {3599.5, "59:59"}};
  for (const auto& c : cases) EXPECT_EQ(timerText(c.left), c.text) << c.left;
}

// Both limits are inclusive: exactly 120 already warns, and exactly 10 is already bad.
TEST(HudText, TimerToneWarnsAtTwoMinutesAndTurnsBadAtTen) {
  const struct {
    double left;
    HudTone tone;
  } cases[] = {{600, HudTone::neutral}, {120.01, HudTone::neutral}, {120, HudTone::warn}, {61, HudTone::warn},
               {10.01, HudTone::warn},  {10, HudTone::bad},         {9, HudTone::bad},    {0, HudTone::bad}};
  for (const auto& c : cases) EXPECT_EQ(timerTone(c.left), c.tone) << c.left;
}

TEST(HudText, ToneNamesAreTheStyleSheetClasses) {
  EXPECT_EQ(toneName(HudTone::neutral), "neutral");
  EXPECT_EQ(toneName(HudTone::good), "good");
  EXPECT_EQ(toneName(HudTone::warn), "warn");
  EXPECT_EQ(toneName(HudTone::bad), "bad");
}

// An alert fires when the clock passes one of 120, 60 or 10 going down, counting a landing exactly
// on the mark. When one step passes several marks, the lowest one wins: 130 to 50 passes 120 and
// 60 and gives ONE MINUTE. A rise, a step between marks such as 59 to 11, or a non-finite end
// gives no alert.
TEST(HudText, ClockAlertIsTheLastMarkCrossedDownwards) {
  const struct {
    double previous, next;
    const char* text;  // nullptr: no alert
    HudTone tone;
  } cases[] = {
      {121, 119, "TWO MINUTES LEFT", HudTone::warn},
      {120.5, 120, "TWO MINUTES LEFT", HudTone::warn},  // landing on the mark crosses it
      {120, 119, nullptr, HudTone::neutral},            // already shown when the clock reached 120
      {130, 50, "ONE MINUTE LEFT", HudTone::warn},      // a lagging frame skips to the latest mark
      {61, 60, "ONE MINUTE LEFT", HudTone::warn},
      {10.5, 9.9, "TEN SECONDS", HudTone::bad},
      {200, 5, "TEN SECONDS", HudTone::bad},
      {50, 70, nullptr, HudTone::neutral},  // time added back
      {59, 11, nullptr, HudTone::neutral},
      {kNaN, 50, nullptr, HudTone::neutral},
      {kInf, 50, nullptr, HudTone::neutral},
      {121, kNaN, nullptr, HudTone::neutral},
  };
  for (const auto& c : cases) {
    const auto alert = clockAlert(c.previous, c.next);
    // A null text in the table means no alert is expected at all.
    if (c.text == nullptr) {
      EXPECT_FALSE(alert.has_value()) << c.previous << " → " << c.next;
      continue;
    }
    ASSERT_TRUE(alert.has_value()) << c.previous << " → " << c.next;
    EXPECT_EQ(alert->text, c.text) << c.previous << " → " << c.next;
    EXPECT_EQ(alert->tone, c.tone) << c.previous << " → " << c.next;
  }
}

TEST(HudText, ClockAlertFiresOnceAcrossFramesThatPassAMark) {
  // Only the step from 120.4 to 119.98 passes the 120 mark, so the whole run must yield exactly
  // one alert.
  const double frames[] = {121, 120.4, 119.98, 119.5, 119, 118};
  int alerts = 0;
  for (std::size_t i = 1; i < std::size(frames); ++i) alerts += clockAlert(frames[i - 1], frames[i]).has_value();
  EXPECT_EQ(alerts, 1);
}

// Reloading replaces the name but keeps the count. An unlimited item shows ∞, and a launcher uses
// a tighter "2/3" form. A tool's name adds its material and its durability as a percent, and the
// tool counts as worn at 25% or less: 0.26 is not worn and 0.25 is.
TEST(HudText, AmmoShowsReloadUnlimitedLauncherAndToolWear) {
  const struct {
    AmmoInput in;
    const char* name;
    const char* count;
    bool worn;
  } cases[] = {
      {{.label = "M1911", .magazine = 7, .magazineSize = 7, .reserve = 21}, "M1911", "7 / 21", false},
      {{.label = "M1911", .magazine = 3, .magazineSize = 7, .reserve = 21, .reloading = true}, "RELOADING…", "3 / 21",
       false},
      {{.label = "COMBAT KNIFE", .unlimited = true}, "COMBAT KNIFE", "∞", false},
      {{.label = "WAR MACHINE", .magazine = 2, .reserve = 9, .launcher = true}, "WAR MACHINE", "2/3", false},
      {{.label = "PICKAXE", .unlimited = true, .toolDurability = 0.8, .toolMaterial = "IRON"}, "IRON PICKAXE · 80%",
       "∞", false},
      {{.label = "PICKAXE", .unlimited = true, .toolDurability = 0.26, .toolMaterial = "IRON"}, "IRON PICKAXE · 26%",
       "∞", false},
      {{.label = "AXE", .unlimited = true, .toolDurability = 0.25, .toolMaterial = "STONE"}, "STONE AXE · 25%", "∞",
       true},
      {{.label = "AXE", .unlimited = true, .toolDurability = 0.0, .toolMaterial = "WOOD"}, "WOOD AXE · 0%", "∞", true},
  };
  for (const auto& c : cases) {
    const AmmoView v = ammoText(c.in);
    EXPECT_EQ(v.name, c.name) << c.name;
    EXPECT_EQ(v.count, c.count) << c.name;
    EXPECT_EQ(v.worn, c.worn) << c.name;
  }
}

// The number is rounded up, so 29.2 shows 30, 0.1 shows 1 and 44.9 shows 45. Health is low below
// 30% of max: 30/100 is not low and 44.9/150 is. Health below zero becomes 0, so its fraction is
// 0. Armour is held to 0 through 100 for its bar width, so 150 gives 100 and -2 gives 0.
TEST(HudText, HealthIsRoundedUpAndLowBelowThirtyPercent) {
  const struct {
    double health, max, armor;
    const char* number;
    bool low;
    double frac, armorWidth;
  } cases[] = {
      {100, 100, 0, "100", false, 1, 0},   {29.2, 100, 50, "30", true, 0.292, 50}, {30, 100, 0, "30", false, 0.3, 0},
      {0.1, 100, 0, "1", true, 0.001, 0},  {-5, 100, 150, "0", true, 0, 100},     {45, 150, -2, "45", false, 0.3, 0},
      {44.9, 150, 0, "45", true, 44.9 / 150, 0},
  };
  for (const auto& c : cases) {
    const HealthView v = healthView(c.health, c.max, c.armor);
    EXPECT_EQ(v.number, c.number) << c.health;
    EXPECT_EQ(v.low, c.low) << c.health << "/" << c.max;
    EXPECT_DOUBLE_EQ(v.healthFrac, c.frac) << c.health;
    EXPECT_DOUBLE_EQ(v.armorWidth, c.armorWidth) << c.armor;
  }
}

// One's own side always comes first. In ffa and payload the leader's score is out of 20, while
// lights shows "/0". Hardpoint scores are floored, so 99.9 shows 99. Domination uses the squad
// names when given. A td round is out of 5, and intermission and a cleared final round replace the
// round text.
TEST(HudText, ScoreLineOfEveryModeOwnSideFirst) {
  const std::array<std::string, 2> squads = {"WOLVES", "RAVENS"};
  const struct {
    ScoreInput in;
    const char* line;
  } cases[] = {
      {{.mode = "ffa", .ownKills = 5, .topKills = 12}, "YOU 5  —  LEADER 12/20"},
      {{.mode = "lights", .ownKills = 1, .topKills = 3}, "YOU 1  —  LEADER 3/0"},
      {{.mode = "payload", .ownKills = 2, .topKills = 2}, "YOU 2  —  LEADER 2/20"},
      {{.mode = "tdm", .teamScore = {12, 9}}, "TEAM 1 · 12   TEAM 2 · 9  ·  FIRST TO 30"},
      {{.mode = "ctf", .flags = {2, 1}}, "TEAM 1 · 2/3   TEAM 2 · 1/3"},
      {{.mode = "bb", .bank = {40, 12}}, "TEAM 1 · 40/100   TEAM 2 · 12/100"},
      {{.mode = "hardpoint", .points = {99.9, 12.2}}, "TEAM 1 · 99/250   TEAM 2 · 12/250"},
      {{.mode = "domination", .domination = {120, 85}, .squads = squads}, "WOLVES · 120/200   RAVENS · 85/200"},
      {{.mode = "td", .round = 3, .hostilesLeft = 14}, "ROUND 3/5 — 14 HOSTILES LEFT"},
      {{.mode = "td", .round = 3, .intermission = true, .hostilesLeft = 6}, "INTERMISSION — 6 HOSTILES LEFT"},
      {{.mode = "td", .round = 5, .intermission = true, .finalCleared = true}, "FINAL ROUND CLEARED — 0 HOSTILES LEFT"},
  };
  for (const auto& c : cases) EXPECT_EQ(scoreLine(c.in), c.line) << c.in.mode;
}

// A dropped flag shows its return time rounded up, so 7.2 gives 8s. The tone is good whenever the
// player carries the enemy flag, even if their own flag is taken. Otherwise it is bad when their
// own flag is away from home and neutral when it is home.
TEST(HudText, CtfObjectiveNamesBothFlags) {
  const FlagView home{};
  const FlagView carried{.state = FlagState::carried};
  const FlagView dropped{.state = FlagState::dropped, .returnSec = 7.2};
  const struct {
    FlagView own, enemy;
    bool carrying;
    const char* text;
    HudTone tone;
  } cases[] = {
      {home, home, false, "YOUR FLAG: HOME  ·  ENEMY FLAG: HOME", HudTone::neutral},
      {carried, home, false, "YOUR FLAG: CARRIED  ·  ENEMY FLAG: HOME", HudTone::bad},
      {dropped, home, false, "YOUR FLAG: DROPPED 8s  ·  ENEMY FLAG: HOME", HudTone::bad},
      {home, dropped, false, "YOUR FLAG: HOME  ·  ENEMY FLAG: DROPPED 8s", HudTone::neutral},
      {home, carried, true, "YOUR FLAG: HOME  ·  ENEMY FLAG: CARRIED  ·  RUN IT HOME!", HudTone::good},
      {carried, carried, true, "YOUR FLAG: CARRIED  ·  ENEMY FLAG: CARRIED  ·  RUN IT HOME!", HudTone::good},
  };
  for (const auto& c : cases) {
    const ObjectiveView v = ctfObjective(c.own, c.enemy, c.carrying);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.tone, c.tone) << c.text;
  }
}

// A positive lead gets a "+" and a good tone, a negative lead a bad tone, and zero is neutral with
// no sign.
TEST(HudText, BankObjectiveSignsTheLead) {
  const struct {
    int carried, lead;
    const char* text;
    HudTone tone;
  } cases[] = {{3, 5, "WOLVES  ·  YOU CARRY 3  ·  +5", HudTone::good},
               {0, -4, "WOLVES  ·  YOU CARRY 0  ·  -4", HudTone::bad},
               {1, 0, "WOLVES  ·  YOU CARRY 1  ·  0", HudTone::neutral}};
  for (const auto& c : cases) {
    const ObjectiveView v = bbObjective("WOLVES", c.carried, c.lead);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.tone, c.tone) << c.text;
  }
}

// The warning seconds are rounded up, so 4.2 gives 5s. The warning tone wins over standing on the
// hill.
TEST(HudText, HardpointObjectiveFollowsTheHill) {
  const struct {
    HillState hill;
    const char* text;
    HudTone tone;
  } cases[] = {
      {{.warning = true, .warningSec = 4.2}, "NEXT HILL IN 5s", HudTone::warn},
      {{.warning = true, .warningSec = 15, .inside = true}, "NEXT HILL IN 15s — YOU ARE ON IT", HudTone::warn},
      {{.inside = true}, "HOLDING THE HILL — STAND ALONE TO SCORE", HudTone::good},
      {{}, "GET TO THE HILL", HudTone::neutral},
  };
  for (const auto& c : cases) {
    const ObjectiveView v = hardpointObjective(c.hill);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.tone, c.tone) << c.text;
  }
}

// Rates show one decimal, so 1/3 gives 0.3 and 2/3 gives 0.7. Holding all three points gives
// LOCKED. PEAK is added only when the best rate differs from the current one. With nothing held
// and no point underfoot, the text asks the player to take one.
TEST(HudText, DominationObjectiveFromLockToNothingHeld) {
  const double third = 1.0 / 3, twoThirds = 2.0 / 3;
  const struct {
    DominationState d;
    const char* text;
    HudTone tone;
  } cases[] = {
      {{.ownHeld = 3, .standingOn = "A", .standingOwned = true, .rate = 2},
       "ALL THREE — LOCKED · +2.0/s",
       HudTone::good},
      {{.ownHeld = 1, .enemyHeld = 1, .standingOn = "B", .standingOwned = true, .rate = third},
       "HOLDING B · +0.3/s",
       HudTone::good},
      {{.ownHeld = 1, .standingOn = "C", .takingPercent = 40, .rate = third}, "TAKING C · 40% · +0.3/s", HudTone::good},
      {{.ownHeld = 2, .enemyHeld = 1, .rate = twoThirds, .bestRate = 1}, "2–1 POINTS · +0.7/s · PEAK 1.0",
       HudTone::neutral},
      {{.ownHeld = 2, .enemyHeld = 0, .rate = twoThirds, .bestRate = twoThirds}, "2–0 POINTS · +0.7/s",
       HudTone::neutral},
      {{.enemyHeld = 2, .bestRate = 1}, "TAKE A POINT — A, B OR C", HudTone::neutral},
  };
  for (const auto& c : cases) {
    const ObjectiveView v = dominationObjective(c.d);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.tone, c.tone) << c.text;
  }
}

// The score equals kills times round times 10: 4×3×10 is 120, 2×2×10 is 40 and 5×4×10 is 200. Any
// lost base makes the tone bad and puts the count first, in singular or plural. With no base lost,
// a weakest base at 0.2 warns, while one at 0.34 does not.
TEST(HudText, SiegeObjectiveCountsLostBasesAndScore) {
  const struct {
    int lost, kills, round;
    double weakest;
    const char* text;
    HudTone tone;
  } cases[] = {
      {0, 4, 3, 0.9, "SCORE 120", HudTone::good},
      {0, 0, 1, 0.5, "SCORE 0", HudTone::neutral},
      {0, 2, 2, 0.2, "SCORE 40", HudTone::warn},
      {0, 2, 2, 0.34, "SCORE 40", HudTone::neutral},
      {0, 2, 2, 0.8, "SCORE 40", HudTone::neutral},
      {1, 5, 2, 0.9, "1 BASE LOST  ·  SCORE 100", HudTone::bad},
      {2, 5, 4, 0.1, "2 BASES LOST  ·  SCORE 200", HudTone::bad},
  };
  for (const auto& c : cases) {
    const ObjectiveView v = tdObjective(c.lost, c.kills, c.round, c.weakest);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.tone, c.tone) << c.text << " at " << c.weakest;
  }
}

// Builds a record with a fixed killer and victim and their relations, so only the cause and weapon
// vary between rows.
KillRecord record(std::string cause, std::string weapon) {
  KillRecord r;
  r.killer = {"Roach", "enemy"};
  r.victim = {"Kite", "ally"};
  r.cause = std::move(cause);
  r.weapon = std::move(weapon);
  return r;
}

// Only weapon, blast and casualty rows name the killer. Hazard weapons are matched by whole word
// to the lava, fire or water families; any other word gives "DIED IN" plus the weapon, so
// FIREWORKS does not count as FIRE. A fell row with FALL or FELL died on impact, and any other
// fell row fell out of the world. Suicide takes the void text for VOID words and "KILLED
// THEMSELVES" otherwise, although LAVA still picks the lava mark.
TEST(HudText, FeedRowMarksAndVerbsByCause) {
  const struct {
    const char* cause;
    const char* weapon;
    bool killerShown;
    const char* mark;
    const char* verb;
  } cases[] = {
      {"weapon", "M1911", true, "✕", "M1911"},
      {"blast", "FRAG GRENADE", true, "✕", "FRAG GRENADE"},
      {"casualty", "SPAS-12", true, "☠", "SHOT A CIVILIAN"},
      {"hazard", "LAVA", false, "🌋", "MELTED IN LAVA"},
      {"hazard", "MOLTEN ROCK", false, "🌋", "MELTED IN LAVA"},
      {"hazard", "BURNED", false, "🔥", "BURNED TO DEATH"},
      {"hazard", "BURNING", false, "🔥", "BURNED TO DEATH"},
      {"hazard", "FIRE", false, "🔥", "BURNED TO DEATH"},
      {"hazard", "DROWN", false, "💧", "DROWNED"},
      {"hazard", "DROWNED", false, "💧", "DROWNED"},
      {"hazard", "DROWNING", false, "💧", "DROWNED"},
      {"hazard", "ACID", false, "☠", "DIED IN ACID"},
      {"hazard", "FIREWORKS", false, "☠", "DIED IN FIREWORKS"},  // words, not parts of words
      {"hazard", "FALL", false, "⬇", "DIED IN FALL"},
      {"fell", "FALL", false, "⬇", "DIED ON IMPACT"},
      {"fell", "FELL", false, "⬇", "DIED ON IMPACT"},
      {"fell", "THE VOID", false, "🕳", "FELL OUT OF THE WORLD"},
      {"fell", "LEDGE", false, "☠", "FELL OUT OF THE WORLD"},
      {"suicide", "THE VOID", false, "🕳", "FELL OUT OF THE WORLD"},
      {"suicide", "VOID", false, "🕳", "FELL OUT OF THE WORLD"},
      {"suicide", "SUICIDE", false, "☠", "KILLED THEMSELVES"},
      {"suicide", "LAVA", false, "🌋", "KILLED THEMSELVES"},
  };
  for (const auto& c : cases) {
    const FeedRowView v = feedRow(record(c.cause, c.weapon));
    EXPECT_EQ(v.killer, c.killerShown ? "Roach" : "") << c.cause << " " << c.weapon;
    EXPECT_EQ(v.killerRelation, c.killerShown ? "enemy" : "") << c.cause << " " << c.weapon;
    EXPECT_EQ(v.mark, c.mark) << c.cause << " " << c.weapon;
    EXPECT_EQ(v.verb, c.verb) << c.cause << " " << c.weapon;
    EXPECT_EQ(v.victim, "Kite");
    EXPECT_EQ(v.victimRelation, "ally");
  }
}

// Names are passed through without escaping. An assist gets the ASSIST prefix, and CRITICAL takes
// the flag slot over HEADSHOT.
TEST(HudText, FeedRowAssistFlagAndOwnership) {
  KillRecord r = record("weapon", ".50 CAL");
  r.killer.name = "<i>Roach</i>";
  EXPECT_EQ(feedRow(r).killer, "<i>Roach</i>") << "names stay as typed; the page sets them as text";
  EXPECT_EQ(feedRow(r).assist, "");
  EXPECT_EQ(feedRow(r).flag, "");
  EXPECT_FALSE(feedRow(r).mine);

  r.assist = "Moss";
  r.headshot = true;
  r.mine = true;
  EXPECT_EQ(feedRow(r).assist, "ASSIST Moss");
  EXPECT_EQ(feedRow(r).flag, "HEADSHOT");
  EXPECT_TRUE(feedRow(r).mine);
  r.critical = true;
  EXPECT_EQ(feedRow(r).flag, "CRITICAL");
}

// A missing or empty killer gives the map line. The countdown shows one decimal and never goes
// below 0.0. The fill is 1 − left/total held to 0 through 1: 2.4 of 3 gives 0.2, more time left
// than the total gives 0, and a zero total gives 1.
TEST(HudText, DeathScreenCountsDownToTheRespawn) {
  const struct {
    std::optional<std::string> killer;
    double left, total;
    const char* line;
    const char* countdown;
    double fill;
  } cases[] = {
      {"Roach", 2.4, 3, "Roach GOT YOU", "RESPAWNING IN 2.4s", 0.2},
      {std::nullopt, 3, 3, "THE MAP KILLED YOU", "RESPAWNING IN 3.0s", 0},
      {"", 1.5, 3, "THE MAP KILLED YOU", "RESPAWNING IN 1.5s", 0.5},
      {"Roach", 0, 3, "Roach GOT YOU", "RESPAWNING IN 0.0s", 1},
      {"Roach", -0.02, 3, "Roach GOT YOU", "RESPAWNING IN 0.0s", 1},
      {"Roach", 5, 3, "Roach GOT YOU", "RESPAWNING IN 5.0s", 0},
      {"Roach", 1, 0, "Roach GOT YOU", "RESPAWNING IN 1.0s", 1},
  };
  for (const auto& c : cases) {
    const DeathView v = deathView(c.killer, "M1911", c.left, c.total);
    EXPECT_EQ(v.title, "YOU WERE ELIMINATED");
    EXPECT_EQ(v.killerLine, c.line);
    EXPECT_EQ(v.weapon, "M1911");
    EXPECT_EQ(v.countdown, c.countdown);
    EXPECT_NEAR(v.barFill, c.fill, 1e-12) << c.left << "/" << c.total;
  }
}

// earnedText is empty only when both amounts are zero. earnedPop drops each part that is zero or
// negative, and is empty when neither part is left.
TEST(HudText, MatchWorthAndItsRise) {
  EXPECT_EQ(earnedText(0, 0), "");
  EXPECT_EQ(earnedText(36, 9), "EARNED 36 XP · 9 ⛃");
  EXPECT_EQ(earnedText(0, 5), "EARNED 0 XP · 5 ⛃");

  const struct {
    int dxp, dcoins;
    const char* pop;
  } pops[] = {{12, 3, "+12 XP · +3 ⛃"}, {14, 0, "+14 XP"}, {0, 4, "+4 ⛃"}, {0, 0, ""}, {-12, -3, ""}};
  for (const auto& c : pops) EXPECT_EQ(earnedPop(c.dxp, c.dcoins), c.pop) << c.dxp << " " << c.dcoins;
}

TEST(HudText, UseBarStreakOfferAndNukeTexts) {
  // A use item with no known text yields an empty string.
  EXPECT_EQ(useBarText("medkit"), "APPLYING MEDKIT…");
  EXPECT_EQ(useBarText("armor"), "PLATING ARMOR…");
  EXPECT_EQ(useBarText("stim"), "");

  // The prompt differs when there is one offer and when there are several to pick from.
  const StreakOfferText one = streakOfferText(30, 1);
  EXPECT_EQ(one.heading, "30 KILLSTREAK");
  EXPECT_EQ(one.prompt, "CLAIM IT");
  const StreakOfferText two = streakOfferText(7, 2);
  EXPECT_EQ(two.heading, "7 KILLSTREAK");
  EXPECT_EQ(two.prompt, "PICK ONE — THE FIGHT GOES ON");

  // Nuke seconds are rounded up, so 9.2 shows 10 and 0.1 shows 1. Negative time shows 0.
  const struct {
    double left;
    const char* text;
  } nukes[] = {{10, "☢ NUKE 10"}, {9.2, "☢ NUKE 10"}, {0.1, "☢ NUKE 1"}, {0, "☢ NUKE 0"}, {-1, "☢ NUKE 0"}};
  for (const auto& c : nukes) EXPECT_EQ(nukeWarningText(c.left), c.text) << c.left;
}

}  // namespace
}  // namespace cf
