// Game: one match as the player sees it: the simulation, its view, the camera and the frame clock.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/game_host.hpp"
#include "core/fixed_step_clock.hpp"
#include "core/frame_stats.hpp"
#include "game/hurt_feedback.hpp"
#include "game/match.hpp"
#include "render/camera_rig.hpp"
#include "render/chunk_mesher.hpp"
#include "render/quality.hpp"
#include "render/shot_effects.hpp"
#include "render/scene.hpp"
#include "ui/hud/hud.hpp"

namespace cf {

// The notice shown when graphics cannot be (re)started.
inline constexpr std::string_view kGraphicsLostTitle = "GRAPHICS LOST";
inline constexpr std::string_view kGraphicsLostDetail = "reload the page to continue";

class Game {
 public:
  Game(GameHost& host, std::unique_ptr<Match> match);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  void start();
  void dispose();
  bool isOver() const { return match_->isOver(); }
  MatchSummary summary() const { return match_->summary(); }

  // Called only by the clock.
  void fixedUpdate(double dt);
  void render(double frameDt, double alpha);

  // Re-applies the tier a quality setting means ("auto", "low", "medium", "high").
  void setQuality(std::string_view setting);

  // The page forwards the canvas's context events here.
  void onContextLost();
  void onContextRestored();

  Match& match() { return *match_; }
  const FixedStepClock& clock() const { return *loop_; }
  const SceneLights& scene() const { return scene_; }
  const PlatformProfile& platform() const { return platform_; }
  std::string_view qualityTier() const { return tier_; }
  bool disposed() const { return disposed_; }
  bool contextLost() const { return contextLost_; }
  Renderer* renderer() { return renderer_.get(); }
  // The block atlas (a texture pack's, or the built-in one): the renderer's texture, and the
  // chunks again when the tiles that have cut-out texels changed.
  void setAtlas(const AtlasImage& atlas);
  // The recent frames: their intervals and the time each frame's render work took (the view's
  // syncing, the HUD and the renderer's calls).
  const FrameStats& frameStats() const { return frameStats_; }
  // The inventory overlay: opened and closed by the "inventory" action (closed by "pause" too);
  // refused once over, while spectating or held at spawn. While it is open the body stands still.
  bool inventoryOpen() const { return inventoryOpen_; }
  void setInventoryOpen(bool open);
  // A tap on a HUD row (hudAction).
  void hudAction(int action);

  // The in-match overlay, fed every frame.
  Hud& hud() { return hud_; }
  const Hud& hud() const { return hud_; }

 private:
  void applyQuality(std::string_view tier, bool force);
  void syncChunks();
  void uploadAllChunks();
  // Hands the renderer the cubes of the most recently damaged blocks when the damage changed.
  void syncCracks();
  // New shots become tracers and flashes; live ones age by the frame.
  void syncShots(double frameDt);
  // Every other living body as a box at its interpolated place.
  void syncBodies(double alpha);
  ViewCamera placeCamera(double frameDt, double alpha);
  // The HUD from the match: every frame's values and the events since the last frame.
  void feedHud(double frameDt, const ViewCamera& view);
  // A hard landing of the local body: the shake and its announcement.
  void landHard();
  // The minimap's drawing and the death marks of bodies that fell since the last frame.
  void feedMinimap();

  GameHost& host_;
  std::unique_ptr<Match> match_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<FixedStepClock> loop_;
  CameraRig rig_;
  ChunkMesher mesher_;
  SceneLights scene_;
  PlatformProfile platform_;
  std::string tier_;
  double appliedPixelRatio_ = -1;
  bool disposed_ = false;
  bool resultShown_ = false;
  bool contextLost_ = false;
  bool started_ = false;
  std::uint64_t crackVersion_ = 0;
  ShotEffects shots_;
  bool bodiesShown_ = false;
  std::uint32_t hurtSeen_ = 0;
  Hud hud_;
  std::size_t feedSeen_ = 0;
  MinimapPainter minimapPainter_;
  bool inventoryOpen_ = false;
  InventoryTab inventoryTab_ = InventoryTab::loadout;
  std::map<int, bool> aliveSeen_;  // by body id: alive at the last frame
  FrameStats frameStats_;
};

}  // namespace cf
