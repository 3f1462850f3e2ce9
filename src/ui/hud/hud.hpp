// Hud: the in-match overlay as a view model. The match's view feeds it every frame and on
// events; it keeps only what it needs to animate (markers, fading rows, arrows, alerts) and
// writes what each element shows into HudNodes, which the page mirrors.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/kill_feed.hpp"
#include "ui/hud/crosshair.hpp"
#include "ui/hud/hud_nodes.hpp"
#include "ui/hud/hud_text.hpp"
#include "ui/hud/inventory_panel.hpp"
#include "ui/hud/minimap.hpp"
#include "ui/hud/minimap_frame.hpp"
#include "ui/hud/scoreboard.hpp"

namespace cf {

// One cell of the hotbar as the match sees it.
struct HotbarCell {
  std::string label;  // what the cell holds
  std::string count;  // its count, seconds or "⚡"; empty for none
  bool dim = false;   // nothing to use
};

class Hud {
 public:
  Hud();

  // ---- every frame ----
  void setAmmo(const AmmoInput& in);
  void setHealth(double health, double maxHealth, double armor);
  // The match clock (seconds left): text, tone and the alerts of crossing a mark. A clock that
  // does not run shows nothing.
  void setTimer(double secondsLeft, bool runs = true);
  void setScoreline(const ScoreInput& in);
  void setObjective(const ObjectiveView& view);
  void setCrosshairSpread(double pixels);
  void setCrosshairStyle(double thickness, double gap, bool dot);
  void setHotbar(const std::vector<HotbarCell>& cells, int active);
  void setUseBar(std::optional<std::string_view> item, double progress);
  void setMatchWorth(int xp, int coins);
  void setBlockInfo(std::string text);
  void setFps(std::optional<double> fps);
  // The death screen: shown while dead, with the killer (none: the map) and the countdown.
  void setDeath(bool dead, double secondsLeft, std::optional<std::string> killer, std::string weapon, double total);
  // The scoreboard: shown while open (held, pinned or after the end).
  void setScoreboard(const ScoreboardView& view, bool open);
  // Elements of features still to come take their texts here: "deploy-panel", "strike-panel",
  // "streak-slots", "streak-offer", "obj-compass", "nuke-warn", "flag-carry", "point-row",
  // "point-events", "air-row", "base-row", "sky-clock", the inventory and the chest panel.
  void setPanel(const std::string& id, std::optional<std::vector<HudRow>> rows);
  // The sizes of everything, from the viewport in CSS pixels.
  void setViewport(double width, double height);
  // The inventory overlay while open.
  void setInventory(const std::optional<InventoryView>& view);
  // The pause panel with its "RESUME".
  void setPaused(bool paused) { nodes_.hidden("pause-panel", !paused); }

  // ---- events ----
  void killfeed(const KillRecord& record);
  // A synthetic feed row (streak and objective notes): who as the killer, what as the victim.
  void killfeedEntry(std::string who, std::string what, std::string text, bool mine);
  void showHitmarker(bool headshot);
  void showKillMarker();
  // Hurt: the vignette jumps to `amount`, the edge pulses by `strength`, an arrow may point at
  // where the hit came from (rad on screen).
  void addVignette(double amount);
  void hurtPulse(double strength);
  void showDamageDir(double angle);
  // A banner replaces the one on screen and starts its animation again.
  void banner(std::string text);
  void addPickupToast(std::string text);
  void announceStreak(std::string who, std::string what);
  void clockAlert(std::string text, HudTone tone);
  void addDeathMarker(double x, double z, bool own);

  // The minimap canvas's drawing for this frame; the page takes it.
  void setMinimapFrame(MinimapFrame frame) { minimapFrame_ = std::move(frame); }
  std::optional<MinimapFrame> takeMinimapFrame() { return std::exchange(minimapFrame_, std::nullopt); }

  Minimap& minimap() { return minimap_; }
  const Minimap& minimap() const { return minimap_; }

  // ---- time ----
  void tick(double dt);

  const HudNodes& nodes() const { return nodes_; }
  HudNodes& nodes() { return nodes_; }

 private:
  struct FeedRow {
    HudRow row;
    double age = 0;
  };
  struct Timed {
    std::string text;
    double age = 0;
  };
  struct Arrow {
    double angle = 0;
    double age = 0;
    bool live = false;
  };
  void drawFeed();
  void drawToasts();
  void drawAnnouncements();
  void drawArrows();
  void drawHurt();

  HudNodes nodes_;
  Minimap minimap_;
  std::optional<MinimapFrame> minimapFrame_;
  double now_ = 0;
  // markers
  double hitmarker_ = 0;
  bool headshot_ = false;
  double killmarker_ = 0;
  // feed, banners, toasts, alerts
  std::deque<FeedRow> feed_;
  std::optional<Timed> banner_;
  int bannerRun_ = 0;
  std::deque<Timed> toasts_;
  std::deque<Timed> announcements_;
  std::optional<Timed> clockAlert_;
  std::optional<double> lastClock_;
  // hurt
  double vignette_ = 0;
  double pulse_ = 0;
  Arrow arrows_[4];
  double sinceArrow_ = 1e9;
  // match worth
  int worthXp_ = 0;
  int worthCoins_ = 0;
  double crosshairSpread_ = 0;
  double crosshairThickness_ = 2;
  double crosshairGap_ = 1;
};

}  // namespace cf
