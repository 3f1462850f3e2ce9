/*
 * A view model for the in-game overlay: each setter turns game state into writes on nodes_, which
 * holds the text, classes, styles, hidden flags and rows of page elements, looked up by element
 * id. Event methods add short-lived items such as feed rows, toasts, announcements, a banner, a
 * clock alert, damage arrows and hurt effects. tick ages those items, drops the expired ones and
 * redraws them through the draw helpers. The crosshair settings and the last spread are kept, so
 * changing either one rebuilds the whole crosshair layout.
 */
#include "ui/hud/hud.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/hud_timing.hpp"
#include "ui/hud/hud_layout.hpp"

namespace cf {
namespace {

// Short alias for the timing table used throughout this file.
constexpr const HudTiming& T = kHudTiming;

// One decimal and a px suffix, e.g. 3 gives "3.0px".
std::string px(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1fpx", v);
  return buf;
}

// The share is clamped to 0..1 first, so 0.456 gives "45.6%" and 1.7 gives "100.0%".
std::string percent(double share) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", std::clamp(share, 0.0, 1.0) * 100);
  return buf;
}

std::string number(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Fades a timed row: "fade" once past its fade time.
std::string fading(double age, double fadeAt) { return age >= fadeAt ? "fade" : ""; }

}  // namespace

// The draw calls write empty lists, and setCrosshairSpread(0) paints the crosshair with the stored
// thickness and gap.
Hud::Hud() {
  // Every element the page holds starts in its resting state.
  nodes_.hidden("death-screen", true);
  nodes_.hidden("scoreboard", true);
  nodes_.hidden("clock-warn", true);
  nodes_.hidden("streakbox", true);
  nodes_.hidden("usebar", true);
  nodes_.hidden("earn", true);
  nodes_.hidden("fps", true);
  nodes_.hidden("pause-panel", true);
  for (const char* id : {"deploy-panel", "strike-panel", "streak-offer", "obj-compass", "nuke-warn", "flag-carry",
                         "point-row", "point-events", "air-row", "base-row", "sky-clock", "inventory", "chest-panel"})
    nodes_.hidden(id, true);
  nodes_.cls("hitmarker", "");
  drawFeed();
  drawToasts();
  drawAnnouncements();
  drawArrows();
  drawHurt();
  setCrosshairSpread(0);
}

void Hud::setAmmo(const AmmoInput& in) {
  const AmmoView v = ammoText(in);
  nodes_.text("ammo-name", v.name);
  nodes_.cls("ammo-name", v.worn ? "worn" : "");
  nodes_.text("ammo-count", v.count);
}

void Hud::setHealth(double health, double maxHealth, double armor) {
  const HealthView v = healthView(health, maxHealth, armor);
  nodes_.text("hp-num", v.number);
  nodes_.cls("healthbar", v.low ? "low" : "");
  // The health width goes through percent and is clamped; the armour width is written as given, to
  // one decimal.
  nodes_.style("healthbar", {{"width", percent(v.healthFrac)}});
  nodes_.style("armorbar", {{"width", number(v.armorWidth, 1) + "%"}});
}

// The stored clock is dropped whenever the timer stops. Because of that, the first reading after a
// stop cannot raise an alert.
void Hud::setTimer(double secondsLeft, bool runs) {
  if (!runs || !std::isfinite(secondsLeft)) {
    nodes_.text("timer", "");
    lastClock_.reset();
    return;
  }
  nodes_.text("timer", timerText(secondsLeft));
  nodes_.cls("timer", std::string(toneName(timerTone(secondsLeft))));
  if (lastClock_) {
    // The cf:: qualifier is needed because the member clockAlert hides the free function of that
    // name.
    if (const auto alert = cf::clockAlert(*lastClock_, secondsLeft)) clockAlert(alert->text, alert->tone);
  }
  lastClock_ = secondsLeft;
}

void Hud::setViewport(double width, double height) {
  const HudLayout l = hudLayout(width, height);
  nodes_.style("hud", hudLayoutStyle(l));
  // The class list comes out as, e.g., "hud-compact inv-X" or just "inv-X".
  nodes_.cls("hud", std::string(l.compact ? "hud-compact " : "") + "inv-" + l.invShape);
}

void Hud::setScoreline(const ScoreInput& in) { nodes_.text("scoreline", scoreLine(in)); }

void Hud::setObjective(const ObjectiveView& view) {
  nodes_.text("objective", view.text);
  nodes_.cls("objective", std::string(toneName(view.tone)));
  nodes_.hidden("objective", view.text.empty());
}

// The spread is stored so that a later style change can rebuild the layout without a new spread.
void Hud::setCrosshairSpread(double pixels) {
  crosshairSpread_ = pixels;
  const CrosshairLayout l = crosshairLayout(crosshairThickness_, crosshairGap_, crosshairSpread_);
  nodes_.style("crosshair", {{"--ch-thick", px(l.thickness)}, {"--ch-gap", px(l.gap)}, {"--ch-len", px(l.length)}});
}

// When the thickness and gap are unchanged, only the dot is updated and the layout is not
// recomputed.
void Hud::setCrosshairStyle(double thickness, double gap, bool dot) {
  if (thickness == crosshairThickness_ && gap == crosshairGap_) {
    nodes_.hidden("crosshair-dot", !dot);
    return;
  }
  crosshairThickness_ = thickness;
  crosshairGap_ = gap;
  nodes_.hidden("crosshair-dot", !dot);
  setCrosshairSpread(crosshairSpread_);
}

void Hud::setHotbar(const std::vector<HotbarCell>& cells, int active) {
  std::vector<HudRow> rows;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Keys are numbered from 1; an active cell that is also dim gets the class "active dim".
    std::string cls = static_cast<int>(i) == active ? "active" : "";
    if (cells[i].dim) cls += cls.empty() ? "dim" : " dim";
    rows.push_back({cls, {{"key", std::to_string(i + 1)}, {"label", cells[i].label}, {"count", cells[i].count}}});
  }
  nodes_.rows("hotbar", std::move(rows));
}

void Hud::setUseBar(std::optional<std::string_view> item, double progress) {
  nodes_.hidden("usebar", !item);
  if (!item) return;
  nodes_.text("usebar", useBarText(*item));
  nodes_.style("usebar", {{"--use", percent(progress)}});
}

// Returns at once when nothing changed, so repeated calls raise no toast. Only gains raise one: xp
// 100→150 with coins 10→5 pops earnedPop(50, 0).
void Hud::setMatchWorth(int xp, int coins) {
  if (xp == worthXp_ && coins == worthCoins_) return;
  const int dxp = xp - worthXp_, dcoins = coins - worthCoins_;
  worthXp_ = xp;
  worthCoins_ = coins;
  nodes_.text("earn", earnedText(xp, coins));
  nodes_.hidden("earn", xp == 0 && coins == 0);
  if (dxp > 0 || dcoins > 0) addPickupToast(earnedPop(std::max(0, dxp), std::max(0, dcoins)));
}

void Hud::setBlockInfo(std::string text) { nodes_.text("block-info", std::move(text)); }

void Hud::setFps(std::optional<double> fps) {
  nodes_.hidden("fps", !fps);
  if (fps) nodes_.text("fps", std::to_string(static_cast<int>(std::lround(*fps))) + " FPS");
}

// Only a visible death screen is filled in; hiding it leaves the old text in place.
void Hud::setDeath(bool dead, double secondsLeft, std::optional<std::string> killer, std::string weapon, double total) {
  nodes_.hidden("death-screen", !dead);
  if (!dead) return;
  const DeathView v = deathView(std::move(killer), std::move(weapon), secondsLeft, total);
  nodes_.text("death-title", v.title);
  nodes_.text("death-killer", v.killerLine);
  nodes_.text("death-weapon", v.weapon);
  nodes_.text("death-count", v.countdown);
  nodes_.style("death-bar", {{"width", percent(v.barFill)}});
}

void Hud::setScoreboard(const ScoreboardView& view, bool open) {
  nodes_.hidden("scoreboard", !open);
  if (!open) return;
  nodes_.text("scoreboard-title", view.title);
  std::vector<HudRow> rows;
  HudRow head{"head", {}};
  for (const std::string& c : view.columns) head.spans.push_back({"col", c});
  rows.push_back(std::move(head));
  // The score row appears only when the first score string is non-empty.
  if (!view.score[0].empty()) rows.push_back({"score", {{"score", view.score[0]}, {"score", view.score[1]}}});
  for (const ScoreboardBlock& b : view.blocks) {
    if (!b.heading.empty()) rows.push_back({"label", {{"label", b.heading}}});
    for (const ScoreboardRow& r : b.rows) {
      rows.push_back({r.isLocal ? "me" : "",
                      {{"cell", r.name}, {"cell", r.kills}, {"cell", r.deaths}, {"cell", r.kd}, {"cell", r.streak},
                       {"cell", r.type}}});
    }
  }
  nodes_.rows("scoreboard-table", std::move(rows));
  nodes_.text("scoreboard-foot", view.foot);
}

// Rows are written in a fixed order: head, close, tabs, heading, body, a bar heading, the hotbar
// mirror, then the legend.
void Hud::setInventory(const std::optional<InventoryView>& view) {
  nodes_.hidden("inventory", !view);
  if (!view) return;
  std::vector<HudRow> rows;
  rows.push_back({"head", {{"title", view->title}}, 0});
  rows.push_back({"close", {{"close", "✕"}}, hudAction(HudActionKind::close)});
  for (const HudRow& t : view->tabs) rows.push_back(t);
  rows.push_back({"heading", {{"heading", view->heading}}, 0});
  for (const HudRow& b : view->body) rows.push_back(b);
  rows.push_back({"barhead", {}, 0});  // the hotbar mirror starts its own line
  for (const HudRow& c : view->bar) rows.push_back(c);
  rows.push_back({"legend", {{"legend", view->legend}}, 0});
  nodes_.rows("inventory", std::move(rows));
}

// Passing nullopt hides the panel and keeps its last rows.
void Hud::setPanel(const std::string& id, std::optional<std::vector<HudRow>> rows) {
  nodes_.hidden(id, !rows);
  if (rows) nodes_.rows(id, std::move(*rows));
}

// ---- events ----

void Hud::killfeed(const KillRecord& record) {
  // The killer span is left out when there is no killer. The feed then keeps at most feedRows
  // rows, dropping the oldest.
  const FeedRowView v = feedRow(record);
  HudRow row{v.mine ? "mine" : "", {}};
  if (!v.killer.empty()) row.spans.push_back({"name " + v.killerRelation, v.killer});
  row.spans.push_back({"mark", v.mark});
  row.spans.push_back({"name " + v.victimRelation, v.victim});
  row.spans.push_back({"verb", v.verb});
  if (!v.assist.empty()) row.spans.push_back({"assist", v.assist});
  if (!v.flag.empty()) row.spans.push_back({"flag", v.flag});
  feed_.push_back({std::move(row), 0});
  while (static_cast<int>(feed_.size()) > T.feedRows) feed_.pop_front();
  drawFeed();
}

// Spans go in the order who, text, what, each with the classes shown.
void Hud::killfeedEntry(std::string who, std::string what, std::string text, bool mine) {
  feed_.push_back({{mine ? "mine" : "", {{"name", std::move(who)}, {"verb", std::move(text)}, {"name", std::move(what)}}}, 0});
  while (static_cast<int>(feed_.size()) > T.feedRows) feed_.pop_front();
  drawFeed();
}

void Hud::showHitmarker(bool headshot) {
  hitmarker_ = T.hitmarkerSec;
  headshot_ = headshot;
  nodes_.cls("hitmarker", headshot ? "on head" : "on");
}

// The kill class replaces any hit class; tick keeps showing it until the kill timer runs out.
void Hud::showKillMarker() {
  killmarker_ = T.killmarkerSec;
  nodes_.cls("hitmarker", "on kill");
}

void Hud::addVignette(double amount) {
  if (!std::isfinite(amount)) return;
  // The strongest hit sets the vignette; hits are not summed.
  vignette_ = std::max(vignette_, std::clamp(amount, 0.0, 1.0));
  drawHurt();
}

void Hud::hurtPulse(double strength) {
  if (!std::isfinite(strength) || strength <= 0) return;
  // Pulses add up but never pass pulseCap.
  pulse_ = std::min(T.pulseCap, pulse_ + T.pulseGain * strength);
  drawHurt();
}

void Hud::showDamageDir(double angle) {
  // Arrows are rate-limited: a hit within arrowEverySec of the last arrow shows none.
  if (!std::isfinite(angle) || sinceArrow_ < T.arrowEverySec) return;
  sinceArrow_ = 0;
  // The free arrow, else the oldest.
  Arrow* pick = &arrows_[0];
  for (Arrow& a : arrows_) {
    if (!a.live) {
      pick = &a;
      break;
    }
    if (a.age > pick->age) pick = &a;
  }
  *pick = {angle, 0, true};
  drawArrows();
}

// The two class names take turns, so each new banner restarts the animation even when the text
// repeats.
void Hud::banner(std::string text) {
  banner_ = Timed{std::move(text), 0};
  bannerRun_ = 1 - bannerRun_;  // a new class restarts the animation
  nodes_.text("streakbox", banner_->text);
  nodes_.cls("streakbox", bannerRun_ ? "run-a" : "run-b");
  nodes_.hidden("streakbox", false);
}

void Hud::addPickupToast(std::string text) {
  toasts_.push_back({std::move(text), 0});
  while (static_cast<int>(toasts_.size()) > T.toastsMax) toasts_.pop_front();
  drawToasts();
}

void Hud::announceStreak(std::string who, std::string what) {
  announcements_.push_back({who + " " + what, 0});
  while (static_cast<int>(announcements_.size()) > T.announcementsMax) announcements_.pop_front();
  drawAnnouncements();
}

// A new alert replaces the current one and restarts its timer.
void Hud::clockAlert(std::string text, HudTone tone) {
  clockAlert_ = Timed{std::move(text), 0};
  nodes_.text("clock-warn", clockAlert_->text);
  nodes_.cls("clock-warn", std::string(toneName(tone)));
  nodes_.hidden("clock-warn", false);
}

// The mark is stamped with the HUD's own clock, now_, which only tick advances.
void Hud::addDeathMarker(double x, double z, bool own) { minimap_.addDeathMark(x, z, own, now_); }

// ---- time ----

void Hud::tick(double dt) {
  // A zero, negative or non-finite step is ignored, so no timer runs backwards.
  if (!std::isfinite(dt) || dt <= 0) return;
  now_ += dt;
  minimap_.tick(now_);
  // The class is only rewritten while a marker runs. The step that brings both timers to zero
  // writes the empty class.
  if (hitmarker_ > 0 || killmarker_ > 0) {
    hitmarker_ = std::max(0.0, hitmarker_ - dt);
    killmarker_ = std::max(0.0, killmarker_ - dt);
    nodes_.cls("hitmarker", killmarker_ > 0 ? "on kill" : hitmarker_ > 0 ? (headshot_ ? "on head" : "on") : "");
  }
  if (!feed_.empty()) {
    for (FeedRow& r : feed_) r.age += dt;
    while (!feed_.empty() && feed_.front().age >= T.feedGoneSec) feed_.pop_front();
    drawFeed();
  }
  if (banner_) {
    banner_->age += dt;
    if (banner_->age >= T.bannerSec) {
      banner_.reset();
      nodes_.hidden("streakbox", true);
    }
  }
  if (!toasts_.empty()) {
    for (Timed& t : toasts_) t.age += dt;
    while (!toasts_.empty() && toasts_.front().age >= T.toastGoneSec) toasts_.pop_front();
    drawToasts();
  }
  if (!announcements_.empty()) {
    for (Timed& t : announcements_) t.age += dt;
    while (!announcements_.empty() && announcements_.front().age >= T.announcementSec) announcements_.pop_front();
    drawAnnouncements();
  }
  if (clockAlert_) {
    clockAlert_->age += dt;
    if (clockAlert_->age >= T.clockAlertSec) {
      clockAlert_.reset();
      nodes_.hidden("clock-warn", true);
    }
  }
  sinceArrow_ += dt;
  bool arrowsLive = false;
  for (Arrow& a : arrows_) {
    if (!a.live) continue;
    a.age += dt;
    // An arrow that just expired still counts as live for this tick, so drawArrows runs once more
    // and hides it.
    if (a.age >= T.arrowLifeSec) a.live = false;
    arrowsLive = true;
  }
  if (arrowsLive) drawArrows();
  // Both effects fade linearly at their own rates, clamped at zero.
  if (vignette_ > 0 || pulse_ > 0) {
    vignette_ = std::max(0.0, vignette_ - T.vignetteDecay * dt);
    pulse_ = std::max(0.0, pulse_ - T.pulseDecay * dt);
    drawHurt();
  }
}

void Hud::drawFeed() {
  std::vector<HudRow> rows;
  for (const FeedRow& r : feed_) {
    HudRow row = r.row;
    const std::string fade = fading(r.age, T.feedFadeSec);
    // Once a row passes feedFadeSec, "fade" is added to its classes; feedGoneSec then removes it
    // in tick.
    if (!fade.empty()) row.cls += row.cls.empty() ? fade : " " + fade;
    rows.push_back(std::move(row));
  }
  nodes_.rows("killfeed", std::move(rows));
}

void Hud::drawToasts() {
  std::vector<HudRow> rows;
  for (const Timed& t : toasts_) rows.push_back({fading(t.age, T.toastFadeSec), {{"toast", t.text}}});
  nodes_.rows("toasts", std::move(rows));
}

void Hud::drawAnnouncements() {
  std::vector<HudRow> rows;
  for (const Timed& t : announcements_) rows.push_back({"", {{"announce", t.text}}});
  nodes_.rows("streak-announce", std::move(rows));
}

void Hud::drawArrows() {
  for (int i = 0; i < T.arrows; ++i) {
    const Arrow& a = arrows_[i];
    const std::string id = "dmg-dir-" + std::to_string(i);
    nodes_.hidden(id, !a.live);
    if (!a.live) continue;
    const double left = T.arrowLifeSec - a.age;
    // Opacity stays full until the last arrowFadeSec seconds, then falls linearly: with 0.2 s left
    // and a 0.5 s fade, it is 0.40.
    const double opacity = left >= T.arrowFadeSec ? 1 : std::max(0.0, left / T.arrowFadeSec);
    nodes_.style(id, {{"--angle", number(a.angle, 3) + "rad"}, {"opacity", number(opacity, 2)}});
  }
}

void Hud::drawHurt() {
  // The vignette is clamped to 1, and the pulse edge is capped at pulseMaxOpacity.
  nodes_.style("damage-vignette", {{"opacity", number(std::clamp(vignette_, 0.0, 1.0), 2)}});
  nodes_.style("hurt-edge", {{"opacity", number(std::min(T.pulseMaxOpacity, pulse_), 2)}});
}

}  // namespace cf
