/*
 * Builds each HUD text from plain values and the config tables. Doubles that may be NaN, infinite,
 * negative or huge pass through wholeFloor, wholeCeil or oneDecimal before they are printed. The
 * clock's tone and its alerts scan kClockMarks in table order. Feed rows sort a death by its cause
 * and by whole words of the lowercased weapon text that appear in kEnvironmentWords. No function
 * keeps state between calls.
 */
#include "ui/hud/hud_text.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "config/clock_marks.hpp"
#include "config/coop_modes.hpp"
#include "config/hud.hpp"
#include "config/loot.hpp"
#include "config/modes.hpp"
#include "core/js_number.hpp"

namespace cf {
namespace {

// Upper bound for printed whole numbers; wholeFloor and wholeCeil pass it to toIntClamped with 0
// as the lower bound.
constexpr std::int64_t kTextIntMax = 999'999'999;

// Whole numbers from doubles that may be NaN or huge: the cast alone would be undefined.
std::int64_t wholeFloor(double x) { return toIntClamped(std::floor(x), 0, kTextIntMax, 0); }
// Rounding up keeps a positive remainder visible: 4.1 reads 5, and 0.2 reads 1 rather than 0.
std::int64_t wholeCeil(double x) { return toIntClamped(std::ceil(x), 0, kTextIntMax, 0); }

std::string oneDecimal(double x) {
  // NaN and infinities print as "0.0". A small negative such as -0.04 would print "-0.0", which
  // the check below rewrites to "0.0".
  if (!std::isfinite(x)) x = 0;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f", x);
  std::string out = buf;
  if (out == "-0.0") out = "0.0";
  return out;
}

HudTone fromClockTone(ClockTone tone) {
  switch (tone) {
    case ClockTone::warn:
      return HudTone::warn;
    case ClockTone::bad:
      return HudTone::bad;
    case ClockTone::neutral:
      break;
  }
  return HudTone::neutral;
}

std::string sides(const std::string& own, const std::string& other) { return own + "   " + other; }

// teamPair(12, 9, 30) gives "TEAM 1 · 12/30   TEAM 2 · 9/30".
std::string teamPair(int own, int other, int target) {
  const std::string t = "/" + std::to_string(target);
  return sides("TEAM 1 · " + std::to_string(own) + t, "TEAM 2 · " + std::to_string(other) + t);
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char cast stops bytes above 127, as in UTF-8 text, from reaching tolower as
  // negative values, which would be undefined.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether `phrase` occurs in `text` as whole words ("the void" in "INTO THE VOID", not "fire"
// in "FIREWORKS").
bool namesWord(const std::string& text, std::string_view phrase) {
  // After a hit fails the word test, the search resumes one position later. For "fire" in
  // "fireworks fire", the hit at 0 fails on the "w", and the hit at 10 passes because it ends the
  // text.
  for (std::size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1)) {
    const std::size_t end = at + phrase.size();
    const bool startOk = at == 0 || !isWordChar(text[at - 1]);
    const bool endOk = end == text.size() || !isWordChar(text[end]);
    if (startOk && endOk) return true;
  }
  return false;
}

// The first table entry found wins, so table order decides when the weapon text names several
// environments.
Environment environmentOf(std::string_view weapon) {
  const std::string text = lower(weapon);
  for (const EnvironmentWord& w : kEnvironmentWords) {
    if (namesWord(text, w.word)) return w.env;
  }
  return Environment::none;
}

std::string_view environmentIcon(Environment env) {
  for (const EnvironmentMark& m : kEnvironmentMarks) {
    if (m.env == env) return m.icon;
  }
  return {};
}

std::string flagStateText(const FlagView& f) {
  switch (f.state) {
    case FlagState::carried:
      return "CARRIED";
    case FlagState::dropped:
      // Example: returnSec 4.2 reads "DROPPED 5s".
      return "DROPPED " + std::to_string(wholeCeil(f.returnSec)) + "s";
    case FlagState::home:
      break;
  }
  return "HOME";
}

}  // namespace

std::string_view toneName(HudTone tone) {
  switch (tone) {
    case HudTone::good:
      return "good";
    case HudTone::warn:
      return "warn";
    case HudTone::bad:
      return "bad";
    case HudTone::neutral:
      break;
  }
  return "neutral";
}

std::string timerText(double secondsLeft) {
  // 119.7 floors to 119 and reads "1:59"; 9 reads "0:09" thanks to the padding zero.
  const std::int64_t s = wholeFloor(secondsLeft);
  const std::int64_t sec = s % 60;
  return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

HudTone timerTone(double secondsLeft) {
  HudTone tone = HudTone::neutral;
  for (const ClockMark& m : kClockMarks) {
    // There is no break, so a later matching mark overrides an earlier one. With 120 s warn listed
    // before 10 s bad, 90 s gives warn and 5 s gives bad.
    if (secondsLeft <= m.at) tone = fromClockTone(m.tone);
  }
  return tone;
}

std::optional<ClockAlert> clockAlert(double previous, double next) {
  if (!std::isfinite(previous) || !std::isfinite(next)) return std::nullopt;
  std::optional<ClockAlert> alert;
  for (const ClockMark& m : kClockMarks) {
    // A mark counts only when the clock moves from strictly above it to at or below it, as 120.3
    // to 119.9 crosses a 120 s mark. The alert therefore fires on the crossing frame only, and
    // never while the clock rests below the mark or moves up. Marks whose copy is unset give no
    // alert.
    if (m.copy && previous > m.at && m.at >= next) alert = ClockAlert{std::string(m.text), fromClockTone(m.tone)};
  }
  return alert;
}

AmmoView ammoText(const AmmoInput& in) {
  AmmoView v;
  if (in.toolDurability) {
    // A non-finite share counts as 0. Example: 0.456 gives 45.6, which rounds to 46, so material
    // IRON and label PICK read "IRON PICK · 46%".
    const double frac = std::clamp(std::isfinite(*in.toolDurability) ? *in.toolDurability : 0.0, 0.0, 1.0);
    v.name = in.toolMaterial + " " + in.label + " · " + std::to_string(wholeFloor(jsRound(frac * 100))) + "%";
    v.worn = frac <= kHud.wornToolFrac;
  } else {
    v.name = in.label;
  }
  if (in.reloading) v.name = "RELOADING…";
  // Unlimited beats launcher. The launcher form has no spaces around the slash, while the magazine
  // form does ("12 / 90").
  if (in.unlimited)
    v.count = "∞";
  else if (in.launcher)
    v.count = std::to_string(in.magazine) + "/" + std::to_string(kWornGear.launcherRockets);
  else
    v.count = std::to_string(in.magazine) + " / " + std::to_string(in.reserve);
  return v;
}

HealthView healthView(double health, double maxHealth, double armor) {
  HealthView v;
  const double h = std::isfinite(health) ? std::max(0.0, health) : 0.0;
  // NaN and negative health read 0; a positive fraction rounds up, so 0.3 reads 1.
  v.number = std::to_string(wholeCeil(h));
  const bool hasMax = std::isfinite(maxHealth) && maxHealth > 0;
  v.healthFrac = hasMax ? std::clamp(h / maxHealth, 0.0, 1.0) : 0.0;
  // Low needs a finite, positive maximum. With max 100 and a 0.3 share, 29 is low and 30 is not.
  v.low = hasMax && h / maxHealth < kHud.lowHealthFrac;
  v.armorWidth = std::isfinite(armor) ? std::clamp(armor, 0.0, kHud.armorBarMax) : 0.0;
  return v;
}

std::string scoreLine(const ScoreInput& in) {
  const std::string_view mode = normalizeModeId(in.mode);
  if (mode == "tdm") {
    return sides("TEAM 1 · " + std::to_string(in.teamScore[0]), "TEAM 2 · " + std::to_string(in.teamScore[1])) +
           "  ·  FIRST TO " + std::to_string(findMode("tdm")->killTarget);
  }
  if (mode == "ctf") return teamPair(in.flags[0], in.flags[1], kCtf.capturesToWin);
  if (mode == "bb") return teamPair(in.bank[0], in.bank[1], kBank.target);
  if (mode == "hardpoint") {
    return teamPair(static_cast<int>(wholeFloor(in.points[0])), static_cast<int>(wholeFloor(in.points[1])),
                    kHardpoint.target);
  }
  if (mode == "domination") {
    const std::string t = "/" + std::to_string(kDomination.target);
    return sides(in.squads[0] + " · " + std::to_string(in.domination[0]) + t,
                 in.squads[1] + " · " + std::to_string(in.domination[1]) + t);
  }
  if (mode == "td") {
    const std::string round = "ROUND " + std::to_string(in.round) + "/" + std::to_string(kSiege.rounds);
    // A cleared final round beats intermission, which beats the round count.
    const std::string stage = in.finalCleared ? "FINAL ROUND CLEARED" : in.intermission ? "INTERMISSION" : round;
    return stage + " — " + std::to_string(in.hostilesLeft) + " HOSTILES LEFT";
  }
  return "YOU " + std::to_string(in.ownKills) + "  —  LEADER " + std::to_string(in.topKills) + "/" +
         std::to_string(findMode(mode)->killTarget);
}

ObjectiveView ctfObjective(const FlagView& own, const FlagView& enemy, bool carrying) {
  ObjectiveView v;
  v.text = "YOUR FLAG: " + flagStateText(own) + "  ·  ENEMY FLAG: " + flagStateText(enemy);
  if (carrying) v.text += "  ·  RUN IT HOME!";
  // Carrying beats everything else; next, an own flag away from home reads bad.
  v.tone = carrying ? HudTone::good : own.state != FlagState::home ? HudTone::bad : HudTone::neutral;
  return v;
}

ObjectiveView bbObjective(std::string_view squad, int carried, int bankLead) {
  // A positive lead gets a "+". A negative lead already prints its "-", and zero prints a plain
  // "0" with the neutral tone.
  const std::string lead = (bankLead > 0 ? "+" : "") + std::to_string(bankLead);
  return {std::string(squad) + "  ·  YOU CARRY " + std::to_string(carried) + "  ·  " + lead,
          bankLead > 0 ? HudTone::good : bankLead < 0 ? HudTone::bad : HudTone::neutral};
}

ObjectiveView hardpointObjective(const HillState& hill) {
  if (hill.warning) {
    const std::string next = "NEXT HILL IN " + std::to_string(wholeCeil(hill.warningSec)) + "s";
    return {next + (hill.inside ? " — YOU ARE ON IT" : ""), HudTone::warn};
  }
  if (hill.inside) return {"HOLDING THE HILL — STAND ALONE TO SCORE", HudTone::good};
  return {"GET TO THE HILL", HudTone::neutral};
}

ObjectiveView dominationObjective(const DominationState& d) {
  const std::string rate = " · +" + oneDecimal(d.rate) + "/s";
  // Owning every point is the best the line can say, so it reads good like standing on one.
  if (d.ownHeld >= 3) return {"ALL THREE — LOCKED" + rate, HudTone::good};
  if (!d.standingOn.empty()) {
    // takingPercent is clamped to 0..100 before printing. Standing on a point reads good whether
    // it is held or being taken.
    const std::string on = d.standingOwned ? "HOLDING " + std::string(d.standingOn)
                                           : "TAKING " + std::string(d.standingOn) + " · " +
                                                 std::to_string(std::clamp(d.takingPercent, 0, 100)) + "%";
    return {on + rate, HudTone::good};
  }
  if (d.ownHeld > 0) {
    std::string text = std::to_string(d.ownHeld) + "–" + std::to_string(d.enemyHeld) + " POINTS" + rate;
    // PEAK shows only while the best rate seen is above the current one.
    if (d.bestRate > d.rate) text += " · PEAK " + oneDecimal(d.bestRate);
    return {text, HudTone::neutral};
  }
  return {"TAKE A POINT — A, B OR C", HudTone::neutral};
}

ObjectiveView tdObjective(int basesLost, int kills, int round, double weakestBaseFrac) {
  ObjectiveView v;
  if (basesLost > 0)
    v.text = std::to_string(basesLost) + (basesLost == 1 ? " BASE" : " BASES") + " LOST  ·  ";
  // The product is taken in 64 bits, so a large kill count times the round cannot overflow int.
  // With 10 per kill per round, 7 kills in round 3 score 210.
  v.text += "SCORE " + std::to_string(static_cast<std::int64_t>(kills) * kSiege.scorePerKillPerRound * round);
  // Tone order: any lost base reads bad. Otherwise the weakest base warns below baseHurtFrac,
  // reads good above baseSafeFrac, and stays neutral in between.
  if (basesLost > 0)
    v.tone = HudTone::bad;
  else if (weakestBaseFrac < kHud.baseHurtFrac)
    v.tone = HudTone::warn;
  else if (weakestBaseFrac > kHud.baseSafeFrac)
    v.tone = HudTone::good;
  return v;
}

FeedRowView feedRow(const KillRecord& r) {
  FeedRowView v;
  // Hazard, fall and suicide deaths have no killer, so killer and killerRelation stay empty.
  const bool byMap = r.cause == "hazard" || r.cause == "fell" || r.cause == "suicide";
  const Environment env = environmentOf(r.weapon);
  if (!byMap) {
    v.killer = r.killer.name;
    v.killerRelation = r.killer.relation;
  }
  v.victim = r.victim.name;
  v.victimRelation = r.victim.relation;

  // The environment icon appears only on these map deaths. Weapon and blast kills take the weapon
  // mark, and every other cause takes the other mark.
  if (byMap && env != Environment::none)
    v.mark = environmentIcon(env);
  else if (r.cause == "weapon" || r.cause == "blast")
    v.mark = kFeedWeaponMark;
  else
    v.mark = kFeedOtherMark;

  if (r.cause == "suicide") {
    v.verb = env == Environment::voidOut ? "FELL OUT OF THE WORLD" : "KILLED THEMSELVES";
  } else if (r.cause == "fell") {
    // A fall whose weapon text does not name the fall environment reads as leaving the world.
    v.verb = env == Environment::fall ? "DIED ON IMPACT" : "FELL OUT OF THE WORLD";
  } else if (r.cause == "hazard") {
    v.verb = env == Environment::lava    ? "MELTED IN LAVA"
             : env == Environment::fire  ? "BURNED TO DEATH"
             : env == Environment::drown ? "DROWNED"
                                         : "DIED IN " + r.weapon;
  } else if (r.cause == "casualty") {
    v.verb = "SHOT A CIVILIAN";
  } else {
    v.verb = r.weapon;
  }

  if (!r.assist.empty()) v.assist = "ASSIST " + r.assist;
  // Critical wins over headshot when both are set.
  v.flag = r.critical ? "CRITICAL" : r.headshot ? "HEADSHOT" : "";
  v.mine = r.mine;
  return v;
}

DeathView deathView(std::optional<std::string> killerName, std::string weapon, double secondsLeft, double total) {
  DeathView v;
  v.title = "YOU WERE ELIMINATED";
  // An empty name counts as no name and blames the map.
  v.killerLine = killerName && !killerName->empty() ? std::move(*killerName) + " GOT YOU" : "THE MAP KILLED YOU";
  v.weapon = std::move(weapon);
  const double left = std::isfinite(secondsLeft) ? std::max(0.0, secondsLeft) : 0.0;
  v.countdown = "RESPAWNING IN " + oneDecimal(left) + "s";
  // Example: a total of 5 with 2 s left fills 0.6. A non-finite or non-positive total shows the
  // bar full.
  v.barFill = std::isfinite(total) && total > 0 ? std::clamp(1 - left / total, 0.0, 1.0) : 1.0;
  return v;
}

std::string earnedText(int xp, int coins) {
  // When both are zero the text is empty, so the element shows nothing; negative values still
  // print.
  if (xp == 0 && coins == 0) return {};
  return "EARNED " + std::to_string(xp) + " XP · " + std::to_string(coins) + " ⛃";
}

std::string earnedPop(int dxp, int dcoins) {
  std::string out;
  if (dxp > 0) out = "+" + std::to_string(dxp) + " XP";
  // The joiner depends on whether XP was printed: coins alone give "+3 ⛃", and both give "+12 XP ·
  // +3 ⛃".
  if (dcoins > 0) out += (out.empty() ? "+" : " · +") + std::to_string(dcoins) + " ⛃";
  return out;
}

std::string useBarText(std::string_view item) {
  if (item == "medkit") return "APPLYING MEDKIT…";
  if (item == "armor") return "PLATING ARMOR…";
  return {};
}

StreakOfferText streakOfferText(int streak, int choices) {
  return {std::to_string(streak) + " KILLSTREAK", choices <= 1 ? "CLAIM IT" : "PICK ONE — THE FIGHT GOES ON"};
}

// Rounded up, so 0.1 s left reads "☢ NUKE 1".
std::string nukeWarningText(double secondsLeft) { return "☢ NUKE " + std::to_string(wholeCeil(secondsLeft)); }

}  // namespace cf
