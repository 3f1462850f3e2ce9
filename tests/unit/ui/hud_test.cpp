/*
 * Unit tests for Hud, which keeps a tree of HudNode elements looked up by id, each holding
 * optional text, a class string, a hidden flag, style pairs and optional rows of spans. The
 * setters (ammo, health, timer, death screen, score line, banners, toasts, kill feed, hit markers,
 * hurt effects) write into those nodes. tick advances timed effects such as fades, expiries and
 * decays. The helpers read nodes back by id and run drives tick at 60 Hz, so each test asserts
 * node state before and after simulated time. The last test drains the node tree's change list to
 * check that writing an unchanged value marks nothing.
 */
#include "ui/hud/hud.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace cf {
namespace {

// A missing node, or one without text, reads as the empty string.
std::string textOf(const Hud& h, std::string_view id) {
  const HudNode* n = h.nodes().find(id);
  return n && n->text ? *n->text : std::string();
}
std::string clsOf(const Hud& h, std::string_view id) {
  const HudNode* n = h.nodes().find(id);
  return n ? n->cls : std::string();
}
// A node that cannot be found counts as hidden, so a test can check that an element is absent
// without a null check.
bool hiddenOf(const Hud& h, std::string_view id) {
  const HudNode* n = h.nodes().find(id);
  return !n || n->hidden;
}
std::vector<HudRow> rowsOf(const Hud& h, std::string_view id) {
  const HudNode* n = h.nodes().find(id);
  return n && n->rows ? *n->rows : std::vector<HudRow>{};
}
// Joins span texts with "|" so that a row's spans can be compared as one string.
std::string rowText(const HudRow& r) {
  std::string s;
  for (const HudSpan& sp : r.spans) s += (s.empty() ? "" : "|") + sp.text;
  return s;
}
// Rounds seconds to whole 60 Hz frames: 0.2 s is 12 ticks and 2.7 s is 162.
void run(Hud& h, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) h.tick(1.0 / 60);
}

// The killer is tagged "me" only for the player's own kills; victims are always tagged "enemy".
KillRecord kill(std::string killer, std::string victim, std::string weapon = "M1911", bool mine = false) {
  KillRecord k;
  k.killer = {std::move(killer), mine ? "me" : "enemy"};
  k.victim = {std::move(victim), "enemy"};
  k.weapon = std::move(weapon);
  k.cause = "weapon";
  k.mine = mine;
  return k;
}

TEST(Hud, AKillLeavesAFeedRowAndTheKillMarker) {
  Hud h;
  h.killfeed(kill("PLAYER", "Ghost", "M1911", true));
  h.showKillMarker();
  const auto rows = rowsOf(h, "killfeed");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rowText(rows[0]), "PLAYER|✕|Ghost|M1911");
  EXPECT_EQ(rows[0].cls, "mine");
  EXPECT_EQ(clsOf(h, "hitmarker"), "on kill");
  // After 0.2 s the kill marker is still up; 0.15 s later, at 0.35 s, it has passed its 0.32 s
  // life and the class is cleared.
  run(h, 0.2);
  EXPECT_EQ(clsOf(h, "hitmarker"), "on kill") << "a kill's marker stays 0.32 s";
  run(h, 0.15);
  EXPECT_EQ(clsOf(h, "hitmarker"), "");
  h.showHitmarker(true);
  EXPECT_EQ(clsOf(h, "hitmarker"), "on head");
  run(h, 0.2);
  EXPECT_EQ(clsOf(h, "hitmarker"), "") << "a hit's marker goes after 0.18 s";
}

TEST(Hud, FeedKeepsFiveRowsThatFadeAndGo) {
  Hud h;
  h.killfeed(kill("A", "B"));
  // The first row is 3 s old when the second arrives, so both remain.
  run(h, 3);
  h.killfeed(kill("C", "D"));
  EXPECT_EQ(rowsOf(h, "killfeed").size(), 2u) << "two kills within 5 s leave two rows";
  run(h, 1.5);  // the first is 4.5 s old
  auto rows = rowsOf(h, "killfeed");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].cls.find("fade"), std::string::npos);
  EXPECT_EQ(rows[1].cls.find("fade"), std::string::npos);
  // This brings the first row to 5.1 s, past its 5 s life, while the second row is 2.1 s old.
  run(h, 0.6);
  EXPECT_EQ(rowsOf(h, "killfeed").size(), 1u) << "gone at 5 s";
  // One row remains, so five more make six, and the oldest (C over D) is dropped; the front row
  // becomes K over E.
  for (const char* v : {"E", "F", "G", "H", "I"}) h.killfeed(kill("K", v));
  rows = rowsOf(h, "killfeed");
  ASSERT_EQ(rows.size(), 5u) << "a sixth row pushes the oldest out at once";
  EXPECT_EQ(rowText(rows.front()), "K|✕|E|M1911");
  // A name holding markup is a name: it travels as a span's text.
  h.killfeed(kill("<img src=x onerror=alert(1)>", "Z"));
  EXPECT_EQ(rowsOf(h, "killfeed").back().spans.front().text, "<img src=x onerror=alert(1)>");
}

TEST(Hud, DeathScreenNamesTheKillerAndCountsDown) {
  Hud h;
  EXPECT_TRUE(hiddenOf(h, "death-screen"));
  // The countdown shows the seconds left with one decimal.
  h.setDeath(true, 2.4, std::string("Roach"), "SPAS-12", 3);
  EXPECT_FALSE(hiddenOf(h, "death-screen"));
  EXPECT_EQ(textOf(h, "death-title"), "YOU WERE ELIMINATED");
  EXPECT_EQ(textOf(h, "death-killer"), "Roach GOT YOU");
  EXPECT_EQ(textOf(h, "death-weapon"), "SPAS-12");
  EXPECT_EQ(textOf(h, "death-count"), "RESPAWNING IN 2.4s");
  // With no killer, the killer line names the map instead of a player.
  h.setDeath(true, 1, std::nullopt, "LAVA", 3);
  EXPECT_EQ(textOf(h, "death-killer"), "THE MAP KILLED YOU");
  h.setDeath(false, 0, std::nullopt, "", 3);
  EXPECT_TRUE(hiddenOf(h, "death-screen"));
}

TEST(Hud, AmmunitionHealthAndTheTimer) {
  Hud h;
  AmmoInput a;
  a.label = "M1911";
  a.magazine = 5;
  a.magazineSize = 8;
  a.reserve = 24;
  h.setAmmo(a);
  EXPECT_EQ(textOf(h, "ammo-name"), "M1911");
  EXPECT_EQ(textOf(h, "ammo-count"), "5 / 24");
  a.reloading = true;
  h.setAmmo(a);
  EXPECT_EQ(textOf(h, "ammo-name"), "RELOADING…");
  AmmoInput knife;
  knife.label = "COMBAT KNIFE";
  knife.unlimited = true;
  h.setAmmo(knife);
  EXPECT_EQ(textOf(h, "ammo-count"), "∞");

  // The displayed health 29.2 is shown as 30, and with a maximum of 100 it gets the low class,
  // which 30 does not.
  h.setHealth(29.2, 100, 0);
  EXPECT_EQ(textOf(h, "hp-num"), "30");
  EXPECT_EQ(clsOf(h, "healthbar"), "low");
  h.setHealth(30, 100, 50);
  EXPECT_EQ(clsOf(h, "healthbar"), "");

  h.setTimer(121);
  EXPECT_EQ(textOf(h, "timer"), "2:01");
  EXPECT_EQ(clsOf(h, "timer"), "neutral");
  EXPECT_TRUE(hiddenOf(h, "clock-warn"));
  // Going below 120 s switches the timer to warn and raises the two-minute alert, which hides
  // again after 2.7 s.
  h.setTimer(119.5);
  EXPECT_EQ(clsOf(h, "timer"), "warn");
  EXPECT_EQ(textOf(h, "clock-warn"), "TWO MINUTES LEFT");
  EXPECT_FALSE(hiddenOf(h, "clock-warn"));
  run(h, 2.7);
  EXPECT_TRUE(hiddenOf(h, "clock-warn")) << "an alert stays 2.6 s";
  // Crossing 10 s between these two calls fires the ten-second alert. The display drops the
  // fraction, so 9.9 reads 0:09.
  h.setTimer(10.5);
  h.setTimer(9.9);
  EXPECT_EQ(textOf(h, "timer"), "0:09");
  EXPECT_EQ(clsOf(h, "timer"), "bad");
  EXPECT_EQ(textOf(h, "clock-warn"), "TEN SECONDS");
  EXPECT_EQ(clsOf(h, "clock-warn"), "bad");
}

TEST(Hud, ScoreLinePerMode) {
  Hud h;
  ScoreInput s;
  s.mode = "ffa";
  s.ownKills = 3;
  s.topKills = 7;
  h.setScoreline(s);
  EXPECT_EQ(textOf(h, "scoreline"), scoreLine(s));
  EXPECT_NE(textOf(h, "scoreline").find("YOU 3"), std::string::npos);
  s.mode = "tdm";
  s.teamScore = {12, 9};
  h.setScoreline(s);
  EXPECT_NE(textOf(h, "scoreline").find("TEAM 1 · 12"), std::string::npos);
  EXPECT_NE(textOf(h, "scoreline").find("FIRST TO 30"), std::string::npos);
}

TEST(Hud, HurtEffectsDecayAndArrowsComeFromAPool) {
  Hud h;
  h.addVignette(0.8);
  h.hurtPulse(2);  // 0.55 × 2 = 1.1, shown at most 0.85
  auto opacity = [&](std::string_view id) {
    for (const auto& [k, v] : h.nodes().find(id)->style)
      if (k == "opacity") return std::stod(v);
    return -1.0;
  };
  EXPECT_DOUBLE_EQ(opacity("damage-vignette"), 0.8);
  EXPECT_DOUBLE_EQ(opacity("hurt-edge"), 0.85);
  // The vignette decays at 1.4 a second, so after 0.5 s it has fallen from 0.8 to about 0.1.
  run(h, 0.5);
  EXPECT_NEAR(opacity("damage-vignette"), 0.1, 0.011);  // 1.4 a second
  run(h, 1);
  EXPECT_EQ(opacity("hurt-edge"), 0);

  h.showDamageDir(0.5);
  h.showDamageDir(1.0);  // within 260 ms of the last: none
  int shown = 0;
  // Damage arrows are the four pooled nodes dmg-dir-0 to dmg-dir-3. The second call came within
  // 260 ms, so only one is shown.
  for (int i = 0; i < 4; ++i) shown += !hiddenOf(h, "dmg-dir-" + std::to_string(i));
  EXPECT_EQ(shown, 1);
  run(h, 1.2);
  shown = 0;
  for (int i = 0; i < 4; ++i) shown += !hiddenOf(h, "dmg-dir-" + std::to_string(i));
  EXPECT_EQ(shown, 0) << "an arrow lives 1.15 s";
}

TEST(Hud, BannersReplaceAndToastsAreCapped) {
  Hud h;
  h.banner("DEPLOYED — GOOD HUNTING");
  const std::string first = clsOf(h, "streakbox");
  h.banner("HARD LANDING — 9m");
  EXPECT_EQ(textOf(h, "streakbox"), "HARD LANDING — 9m") << "a banner replaces the one on screen";
  EXPECT_NE(clsOf(h, "streakbox"), first) << "and starts its animation again";
  // Six toasts leave four, because the two oldest ("+0" and "+1") are dropped, and all are gone
  // after 2 s.
  for (int i = 0; i < 6; ++i) h.addPickupToast("+" + std::to_string(i));
  const auto toasts = rowsOf(h, "toasts");
  ASSERT_EQ(toasts.size(), 4u);
  EXPECT_EQ(rowText(toasts.front()), "+2");
  run(h, 2);
  EXPECT_TRUE(rowsOf(h, "toasts").empty());
}

TEST(Hud, UnchangedElementsAreNotWrittenAgain) {
  Hud h;
  // Empties the change list so that only the writes below are counted.
  h.nodes().takeChanged();
  AmmoInput a;
  a.label = "M1911";
  a.magazine = 8;
  a.reserve = 32;
  h.setAmmo(a);
  h.setHealth(100, 100, 0);
  h.setTimer(300);
  EXPECT_FALSE(h.nodes().takeChanged().empty());
  h.setAmmo(a);
  h.setHealth(100, 100, 0);
  h.setTimer(300);
  h.tick(1.0 / 60);
  EXPECT_TRUE(h.nodes().takeChanged().empty());
  // Only the timer's value differs from the last write, so it is the sole id reported.
  h.setTimer(299);
  const auto changed = h.nodes().takeChanged();
  EXPECT_EQ(changed, std::vector<std::string>{"timer"});
}

}  // namespace
}  // namespace cf
