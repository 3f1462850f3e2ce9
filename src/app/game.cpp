/*
 * Binds a Match to a renderer, a camera rig, the HUD and a fixed-step clock that calls fixedUpdate
 * once per simulation step and render once per frame. The constructor prepares the renderer,
 * atlas, quality and world, but the clock runs only after start() and only while the graphics
 * context is live. onContextLost stops the clock. onContextRestored uploads every chunk again and
 * restarts the clock only if start() had been called. Each render pulls changes from the match
 * (dirty chunks, crack damage, shots, other bodies and hurt events) into the renderer and HUD,
 * draws, and then records the frame's interval and work time.
 */
#include "app/game.hpp"

#include <algorithm>
#include <cmath>

#include "render/atlas.hpp"
#include "game/hurt_feedback.hpp"
#include "config/body.hpp"
#include "render/body_boxes.hpp"
#include "render/crack_overlay.hpp"
#include "render/shot_effects.hpp"
#include "config/movement.hpp"
#include "config/hud_timing.hpp"
#include "core/js_number.hpp"
#include "config/loot.hpp"
#include "game/items.hpp"
#include "world/placeable_blocks.hpp"

namespace cf {

Game::Game(GameHost& host, std::unique_ptr<Match> match)
    : host_(host), match_(std::move(match)), rig_(kMovement.fov) {
  match_->setInput(host_.input);
  platform_ = detectPlatform(host_.device);
  renderer_ = host_.makeRenderer();
  // A renderer that cannot start leaves the match paused behind the notice, as a lost context
  // that never came back would; a later restore event may still bring it up.
  if (!renderer_->init()) {
    contextLost_ = true;
    host_.notice.show(kGraphicsLostTitle, kGraphicsLostDetail);
  }
  setAtlas(paintAtlas());
  renderer_->setCrackTextures(paintCrackStrip());
  // The theme's sky colours the background and the fog alike.
  scene_.background = scene_.fogColor = Rgb::hex(match_->skyColour());
  // force applies the pixel ratio and fog whatever was stored before.
  applyQuality(resolveQuality(match_->opts().quality, platform_), true);
  rig_.syncFrom(match_->startYaw(), 0);
  match_->world().rebuildAll();
  // The clock is created here but not started; start() starts it.
  loop_ = std::make_unique<FixedStepClock>(
      host_.frames, host_.clock, [this](double dt, std::uint64_t) { fixedUpdate(dt); },
      [this](double frameDt, double alpha) { render(frameDt, alpha); });
}

Game::~Game() { dispose(); }

void Game::start() {
  // Calls after dispose, and any second call, do nothing. With the context lost, start only
  // records started_, so onContextRestored can start the clock later.
  if (disposed_ || started_) return;
  started_ = true;
  if (!contextLost_) loop_->start();
}

void Game::dispose() {
  // dispose runs once, even when it is called explicitly and then again by the destructor.
  if (disposed_) return;
  disposed_ = true;
  loop_->stop();
  host_.notice.hide();
  renderer_.reset();
}

void Game::landHard() {
  // A drop of 8 m or more shakes the view and is announced once.
  Player& me = match_->local();
  // The negated comparison also skips a NaN fall. Clearing lastFall afterwards makes each landing
  // announce once, with shake = min(cap, base + perMetre × drop).
  if (!(me.lastFall >= kHardLanding.minDrop)) return;
  const double drop = me.lastFall;
  rig_.addShake(std::min(kHardLanding.shakeCap, kHardLanding.shakeBase + kHardLanding.shakePerMetre * drop));
  hud_.banner("HARD LANDING — " + std::to_string(static_cast<long long>(jsRound(drop))) + "m");
  me.lastFall = 0;
}

void Game::setInventoryOpen(bool open) {
  const Player& me = match_->local();
  // Only opening is refused; closing always goes through.
  if (open && (match_->isOver() || me.spectator || !me.canAct())) return;
  // Each fresh opening starts on the loadout tab, while opening an already open panel keeps the
  // current tab.
  if (open && !inventoryOpen_) inventoryTab_ = InventoryTab::loadout;
  inventoryOpen_ = open;
  match_->setInputFrozen(open);
}

void Game::hudAction(int action) {
  Player& me = match_->local();
  const int index = hudActionIndex(action);
  switch (hudActionKind(action)) {
    case HudActionKind::close:
      setInventoryOpen(false);
      break;
    case HudActionKind::tab:
      // Tab indexes below 0 or past blocks are ignored, as are out-of-range use and block rows
      // below.
      if (index >= 0 && index <= static_cast<int>(InventoryTab::blocks)) inventoryTab_ = static_cast<InventoryTab>(index);
      break;
    case HudActionKind::equip:
      match_->hotbarActivate(me, index);
      break;
    case HudActionKind::use:
      if (index >= 0 && index < static_cast<int>(kUseItems.size())) startUse(me, kUseItems[static_cast<std::size_t>(index)].item);
      break;
    case HudActionKind::block:
      if (index >= 0 && index < static_cast<int>(kPlaceableBlocks.size()))
        me.inv.selectedBlockId = kPlaceableBlocks[static_cast<std::size_t>(index)];
      break;
    case HudActionKind::none:
      break;
  }
}

void Game::fixedUpdate(double dt) {
  // The toggle is read before the match steps, so the press that opens the panel freezes input for
  // that same step.
  if (host_.input && host_.input->pressed(ActionName::inventory)) setInventoryOpen(!inventoryOpen_);
  if (host_.input && inventoryOpen_) {
    if (host_.input->pressed(ActionName::pause)) setInventoryOpen(false);
    // The body reads nothing while the panel is open, but 1-9 still equip.
    constexpr ActionName kSlots[] = {ActionName::slot1, ActionName::slot2, ActionName::slot3,
                                     ActionName::slot4, ActionName::slot5, ActionName::slot6,
                                     ActionName::slot7, ActionName::slot8, ActionName::slot9};
    // Keys 1 to 9 map to hotbar indexes 0 to 8 and are handled here because the frozen match
    // ignores its input.
    for (int i = 0; i < 9; ++i) {
      if (host_.input->pressed(kSlots[i])) match_->hotbarActivate(match_->local(), i);
    }
  }
  match_->fixedUpdate(dt);
  // A match that ends while the panel is open closes the panel.
  if (inventoryOpen_ && match_->isOver()) setInventoryOpen(false);
  // resultShown_ makes sure the result panel is handed to the host at most once.
  if (match_->result() && !resultShown_) {
    resultShown_ = true;
    if (host_.showResult) host_.showResult(resultPanel(*match_->result()));
  }
}

void Game::applyQuality(std::string_view tier, bool force) {
  tier_ = std::string(tier);
  const QualityTier& row = cf::qualityTier(tier);
  const double ratio = tierPixelRatio(row, host_.devicePixelRatio());
  // Without force, an unchanged ratio and fog skip the work, though tier_ is still updated above.
  if (!force && ratio == appliedPixelRatio_ && scene_.fogNear == row.fogNear && scene_.fogFar == row.fogFar) return;
  appliedPixelRatio_ = ratio;
  scene_.fogNear = row.fogNear;
  scene_.fogFar = row.fogFar;
  if (renderer_) renderer_->setPixelRatio(ratio);
}

void Game::setQuality(std::string_view setting) {
  if (disposed_) return;
  applyQuality(resolveQuality(setting, platform_), false);
}

void Game::setAtlas(const AtlasImage& atlas) {
  if (!renderer_) return;
  renderer_->setAtlas(atlas);
  // Faces of tiles that gained or lost cut-out texels move between the chunks' draw groups.
  const TileMask cut = cutOutTiles(atlas);
  // Equal masks skip re-meshing. While the context is lost, the mesher takes the new mask but the
  // chunks wait for the full upload on restore.
  if (cut == mesher_.cutOutTiles()) return;
  mesher_.setCutOutTiles(cut);
  if (!contextLost_) uploadAllChunks();
}

void Game::syncChunks() {
  for (const ChunkKey key : match_->world().takeDirtyChunks()) {
    // Chunk slots are row-major: cz × chunksX + cx, so with 8 chunks across, chunk (3, 2) goes to
    // slot 19.
    renderer_->uploadChunk(key.cz * match_->world().chunksX() + key.cx, mesher_.buildPacked(match_->world(), key));
  }
}

static_assert(kCrackStages == kDamageStages, "one crack texture per damage stage");

void Game::syncBodies(double alpha) {
  std::vector<BodyBox> boxes;
  for (const auto& p : match_->players()) {
    // The local body, dead bodies and spectators get no box.
    if (p.get() == &match_->local() || !p->alive || p->spectator) continue;
    boxes.push_back({p->renderPose(alpha).pos, kBody.halfWidth, p->body.height, p->color});
  }
  // bodiesShown_ sends one empty list to clear the last boxes; after that, empty frames send
  // nothing.
  if (boxes.empty() && !bodiesShown_) return;
  bodiesShown_ = !boxes.empty();
  renderer_->setBodies(bodyBoxes(boxes));
}

void Game::syncShots(double frameDt) {
  const bool had = !shots_.empty();
  // Shots are drained from the match every frame, and the kind "laser" sets the third argument.
  for (const ShotTrace& s : match_->takeShots()) shots_.add(s.from, s.to, s.kind == "laser");
  shots_.tick(frameDt);
  // Nothing drawn and nothing to draw: the renderer already holds no lines.
  if (!had && shots_.empty()) return;
  renderer_->setLines(shots_.lines());
}

void Game::syncCracks() {
  const BlockDamageMap& damage = match_->edits().blockDamage();
  // An unchanged damage version means the crack cubes already sent are current.
  if (damage.version() == crackVersion_) return;
  crackVersion_ = damage.version();
  std::vector<CrackCell> cells;
  // Only the kCrackPool most recent damaged cells get crack cubes.
  for (const DamagedCell& d : damage.recent(kCrackPool)) cells.push_back({d.cell.x, d.cell.y, d.cell.z, d.stage});
  renderer_->setCracks(crackCubes(cells));
}

void Game::uploadAllChunks() {
  World& w = match_->world();
  for (int cz = 0; cz < w.chunksZ(); ++cz)
    for (int cx = 0; cx < w.chunksX(); ++cx) renderer_->uploadChunk(cz * w.chunksX() + cx, mesher_.buildPacked(w, {cx, cz}));
}

ViewCamera Game::placeCamera(double frameDt, double alpha) {
  // First person from the local body's interpolated eye, looking where it aims.
  const Player& me = match_->local();
  const RenderPose pose = me.renderPose(alpha);
  rig_.syncFrom(pose.yaw, pose.pitch);
  CameraRig::Frame f;
  f.ads = me.adsBlend;
  f.adsFovMul = 1;  // the held weapon's aim factor joins with weapons
  f.eyeHeight = me.eyeHeight();
  f.eyeCeiling = me.eyeCeiling();
  f.dt = frameDt;
  const World& world = match_->world();
  // The rig receives a callback that reports the world's ray hit distance within maxDist, or none.
  const CameraPose cam = rig_.update(pose.pos, f, [&world](const glm::dvec3& o, const glm::dvec3& d, double maxDist) {
    const auto hit = world.raycast(o, d, maxDist);
    return hit ? std::optional<double>(hit->dist) : std::nullopt;
  });
  ViewCamera view;
  view.position = cam.position;
  view.target = cam.target;
  view.fovDeg = cam.fov;
  return view;
}

void Game::render(double frameDt, double alpha) {
  if (disposed_ || contextLost_ || !renderer_) return;
  // Work time uses the host's work clock when it has one, and the frame clock otherwise.
  const auto workNow = [this] { return host_.workClockMs ? host_.workClockMs() : host_.clock.nowMs(); };
  const double workStart = workNow();
  // alpha is clamped to 0 to 1 before syncBodies and placeCamera use it.
  alpha = std::clamp(alpha, 0.0, 1.0);
  syncChunks();
  syncCracks();
  syncShots(frameDt);
  syncBodies(alpha);
  if (const auto hurt = consumeHurt(match_->local(), hurtSeen_)) {
    rig_.addShake(hurt->shake);
    hud_.addVignette(hurt->vignette);
    hud_.hurtPulse(hurt->pulse);
    if (hurt->arrowAngle) hud_.showDamageDir(*hurt->arrowAngle);
  }
  landHard();
  const ViewCamera view = placeCamera(frameDt, alpha);
  feedHud(frameDt, view);
  renderer_->render(scene_, view);
  // The frame interval is recorded in milliseconds, next to the work measured since workStart.
  frameStats_.addFrame(frameDt * 1000, workNow() - workStart);
}

void Game::onContextLost() {
  if (disposed_ || contextLost_) return;
  contextLost_ = true;
  loop_->stop();
  // The renderer drops its resources; every chunk is uploaded again on restore.
  if (renderer_) renderer_->dropResources();
  host_.notice.show("GRAPHICS CONTEXT LOST", "restoring\u2026");
}

void Game::onContextRestored() {
  if (disposed_ || !contextLost_) return;
  // If init fails again, the notice switches to the reload message and the game stays lost, so a
  // later restore event can try again.
  if (!renderer_ || !renderer_->init()) {
    host_.notice.show(kGraphicsLostTitle, kGraphicsLostDetail);
    return;
  }
  contextLost_ = false;
  // The stored tier is forced onto the new context.
  applyQuality(tier_, true);
  uploadAllChunks();
  // Dirty marks are cleared after the full upload, because every chunk was just built from the
  // current world.
  match_->world().takeDirtyChunks();
  host_.notice.hide();
  // The clock restarts only if start() had been called before the loss.
  if (started_) loop_->start();
}

}  // namespace cf
