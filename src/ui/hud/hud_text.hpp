// The HUD's texts: clock, ammunition, health, score and objective lines, feed rows, the death
// screen, match worth and the short prompts, each built from plain values. Names stay as typed:
// the page sets every text as text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/kill_feed.hpp"

namespace cf {

enum class HudTone : std::uint8_t { neutral, good, warn, bad };

// "neutral", "good", "warn" or "bad": the style sheet's names.
std::string_view toneName(HudTone tone);

// ---- clock ----

// m:ss of the floored time left, never negative ("10:00", "1:59", "0:09").
std::string timerText(double secondsLeft);

// Neutral, then the tone of every clock mark the time is at or below (≤ 120 s warn, ≤ 10 s bad).
HudTone timerTone(double secondsLeft);

struct ClockAlert {
  std::string text;
  HudTone tone;
};

// The alert for the clock moving from `previous` to `next`: the last mark in table order with
// previous > mark ≥ next, so a lagging frame that skips several marks shows only the latest.
// Nothing when no mark was crossed or either value is not finite.
std::optional<ClockAlert> clockAlert(double previous, double next);

// ---- ammunition ----

struct AmmoInput {
  std::string label;  // the weapon label, or a crafted tool's name without its material
  int magazine = 0;   // rockets in hand when `launcher`
  int magazineSize = 0;  // not part of the text; carried so the feed passes setAmmo through whole
  int reserve = 0;
  bool reloading = false;
  bool unlimited = false;
  bool launcher = false;  // the launcher with rockets in hand
  std::optional<double> toolDurability{};  // remaining share of a crafted tool, 0..1
  std::string toolMaterial{};              // its material name
};

struct AmmoView {
  std::string name;
  std::string count;
  bool worn = false;
};

AmmoView ammoText(const AmmoInput& in);

// ---- health ----

struct HealthView {
  std::string number;  // health rounded up, never below 0
  bool low = false;    // below 30 % of the maximum
  double healthFrac = 0;  // 0..1
  double armorWidth = 0;  // the armour points, 0..100
};

HealthView healthView(double health, double maxHealth, double armor);

// ---- score line ----

// Every pair is own side first.
struct ScoreInput {
  std::string_view mode;
  int ownKills = 0;
  int topKills = 0;
  std::array<int, 2> teamScore{};
  std::array<int, 2> flags{};
  std::array<int, 2> bank{};
  std::array<double, 2> points{};  // hardpoint
  std::array<int, 2> domination{};
  std::array<std::string, 2> squads{};
  int round = 0;  // td
  bool intermission = false;
  bool finalCleared = false;
  int hostilesLeft = 0;  // live and still queued
};

// The line under the timer. Two sides are joined by three spaces ("TEAM 1 · 12   TEAM 2 · 9"),
// and tdm adds "  ·  FIRST TO 30". Lights has no line of its own and takes the free-for-all form
// with its own kill target, 0; ids that are not live modes play as free-for-all.
std::string scoreLine(const ScoreInput& in);

// ---- objective line ----

struct ObjectiveView {
  std::string text;
  HudTone tone = HudTone::neutral;
};

enum class FlagState : std::uint8_t { home, carried, dropped };

struct FlagView {
  FlagState state = FlagState::home;
  double returnSec = 0;  // while dropped: seconds until it goes home, shown rounded up
};

ObjectiveView ctfObjective(const FlagView& own, const FlagView& enemy, bool carrying);

// bankLead: own bank minus the other's.
ObjectiveView bbObjective(std::string_view squad, int carried, int bankLead);

struct HillState {
  bool warning = false;   // the next hill is marked but not scoring yet
  double warningSec = 0;  // until it scores, shown rounded up
  bool inside = false;
};

ObjectiveView hardpointObjective(const HillState& hill);

struct DominationState {
  int ownHeld = 0;
  int enemyHeld = 0;
  std::string_view standingOn{};  // the letter of the point the player stands on, or empty
  bool standingOwned = false;   // that point is already the own side's
  int takingPercent = 0;
  double rate = 0;  // points per second now
  double bestRate = 0;  // the best rate seen this match
};

ObjectiveView dominationObjective(const DominationState& d);

// kills × 10 × round is the siege score; weakestBaseFrac the health share of the weakest base
// still standing.
ObjectiveView tdObjective(int basesLost, int kills, int round, double weakestBaseFrac);

// ---- kill feed ----

struct FeedRowView {
  std::string killer;  // empty for hazard, fell and suicide deaths
  std::string mark;
  std::string victim;
  std::string verb;
  std::string assist;  // "ASSIST " + name, or empty
  std::string flag;    // "CRITICAL", "HEADSHOT" or empty
  std::string killerRelation;
  std::string victimRelation;
  bool mine = false;
};

FeedRowView feedRow(const KillRecord& record);

// ---- death screen ----

struct DeathView {
  std::string title;
  std::string killerLine;
  std::string weapon;
  std::string countdown;
  double barFill = 0;  // 0 at death, 1 when the respawn is due
};

// No name (or an empty one) means the map did it.
DeathView deathView(std::optional<std::string> killerName, std::string weapon, double secondsLeft, double total);

// ---- match worth ----

// "EARNED 36 XP · 9 ⛃"; empty while both are 0.
std::string earnedText(int xp, int coins);

// The rise since the last change: "+12 XP · +3 ⛃". A part that did not rise is left out; empty
// when neither did.
std::string earnedPop(int dxp, int dcoins);

// ---- prompts ----

// "APPLYING MEDKIT…" for "medkit", "PLATING ARMOR…" for "armor", otherwise empty.
std::string useBarText(std::string_view item);

struct StreakOfferText {
  std::string heading;  // n + " KILLSTREAK"
  std::string prompt;   // "CLAIM IT" or "PICK ONE — THE FIGHT GOES ON"
};

StreakOfferText streakOfferText(int streak, int choices);

// "☢ NUKE " + whole seconds left, rounded up.
std::string nukeWarningText(double secondsLeft);

}  // namespace cf
