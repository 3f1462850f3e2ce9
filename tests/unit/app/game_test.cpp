/*
 * Drives a Game on the test arena with a hand-advanced frame source, a NullRenderer that only
 * counts what it is sent, and a notice that records what it shows. The tests check how frames,
 * match steps, chunk and atlas uploads, cracks, body drawing, graphics-context loss, quality
 * tiers, camera eye height, HUD banners and the inventory panel fit together. Each test builds its
 * own GameFixture. The renderer pointer is set each time the host's factory makes a renderer, so
 * it always names the latest one made.
 */
#include "app/game.hpp"
#include "game/match_setup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "config/body.hpp"
#include "config/movement.hpp"
#include "world/blocks.hpp"
#include "game/input/virtual_input.hpp"
#include "platform/native/manual_frame_source.hpp"

namespace cf {
namespace {

// Keeps whether a notice is up and the last title and subtitle shown, so tests can read what the
// game told the player.
class RecordingNotice final : public GraphicsNotice {
 public:
  void show(std::string_view title, std::string_view sub) override {
    shown = true;
    this->title = std::string(title);
    this->sub = std::string(sub);
  }
  void hide() override { shown = false; }
  bool shown = false;
  std::string title, sub;
};

// A Game on the test arena with a hand-stepped clock and a renderer that only counts.
struct GameFixture {
  // Passed to the host as both of its frame sources; runFrames advances it once per frame, and the
  // tests expect one rendered frame per advance while the game runs.
  ManualFrameSource frames;
  RecordingNotice notice;
  // Written by the factory below with the renderer it has just made; null until the factory runs,
  // and not owned by the fixture.
  NullRenderer* renderer = nullptr;
  DeviceFacts device;
  // Read through a callback each time the host asks, not copied at construction.
  double dpr = 2;
  std::unique_ptr<GameHost> host;
  std::unique_ptr<Game> game;

  // rendererStarts sets initSucceeds on every renderer the factory makes; false lets a test see a
  // renderer that cannot start.
  explicit GameFixture(std::string quality = "auto", DeviceFacts facts = {}, bool rendererStarts = true)
      : device(std::move(facts)) {
    host = std::make_unique<GameHost>(GameHost{frames, frames,
                                               [this, rendererStarts] {
                                                 auto r = std::make_unique<NullRenderer>();
                                                 r->initSucceeds = rendererStarts;
                                                 renderer = r.get();
                                                 return r;
                                               },
                                               notice, [this] { return dpr; }, device});
    MatchOptions opts;
    opts.world = "test";
    opts.quality = std::move(quality);
    // game is declared after host, so it is destroyed before the host it was built on.
    game = std::make_unique<Game>(*host, makeMatch(opts));
  }
  // ms is the clock time per advance, one 60 Hz frame (about 16.67 ms) by default.
  void runFrames(int n, double ms = 1000.0 / 60) {
    for (int i = 0; i < n; ++i) frames.advance(ms);
  }
};

TEST(Game, StepsStopAtTheEndWhileFramesGoOn) {
  GameFixture f;
  std::vector<ResultPanel> shown;
  f.host->showResult = [&](const ResultPanel& p) { shown.push_back(p); };
  f.game->start();
  f.runFrames(30);
  const auto steps = f.game->match().steps();
  // Thirty frames of 1/60 s are checked for at least 29 steps rather than exactly 30.
  EXPECT_GE(steps, 29u);
  f.game->match().endMatch({true, "time", std::nullopt});
  // Taken after endMatch, so the next 30 frames must all render even though no step runs.
  const int framesBefore = f.renderer->frames;
  f.runFrames(30);
  EXPECT_EQ(f.game->match().steps(), steps);
  EXPECT_EQ(f.renderer->frames, framesBefore + 30);
  EXPECT_TRUE(f.game->isOver());
  // The results panel, once: free-for-all on time goes to the top body, the player alone here.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "PLAYER");
  EXPECT_EQ(shown[0].banner, "PLAYER WINS THE MATCH");
  EXPECT_EQ(shown[0].reason, "TIME UP");
  EXPECT_EQ(shown[0].heading, "VICTORY");
  ASSERT_EQ(shown[0].blocks.size(), 1u);
  EXPECT_EQ(shown[0].blocks[0].label, "FREE-FOR-ALL — 0 KILLS");
  ASSERT_EQ(shown[0].blocks[0].lines.size(), 1u);
  EXPECT_EQ(shown[0].blocks[0].lines[0].score, "0 / 0");
  EXPECT_TRUE(shown[0].blocks[0].lines[0].isLocal);
}

TEST(Game, FirstFrameUploadsEveryChunkThenOnlyEditedOnes) {
  GameFixture f;
  f.game->start();
  // One frame meshes and uploads every chunk, chunksX × chunksZ of them.
  f.runFrames(1);
  const World& w = f.game->match().world();
  EXPECT_EQ(f.renderer->chunksUploaded, w.chunksX() * w.chunksZ());
  f.game->match().world().setBlock(20, 10, 20, STONE);  // one interior cell: one chunk
  f.runFrames(1);
  EXPECT_EQ(f.renderer->chunksUploaded, w.chunksX() * w.chunksZ() + 1);
}

TEST(Game, AnAtlasThatChangesWhichTilesCutRemeshesEveryChunk) {
  GameFixture f;
  f.game->start();
  f.runFrames(1);
  const World& w = f.game->match().world();
  const int all = w.chunksX() * w.chunksZ();
  ASSERT_EQ(f.renderer->chunksUploaded, all);
  // The built-in atlas again (a pack removed): the same tiles cut, nothing to redo.
  f.game->setAtlas(paintAtlas());
  EXPECT_EQ(f.renderer->chunksUploaded, all);
  EXPECT_EQ(f.renderer->atlasWidth, 256);
  // A pack whose stone has a see-through texel: stone faces now draw with the cut-out test.
  AtlasImage holed = paintAtlas();
  // Byte ((0 × 256) + STONE_TILE × 16 + 3) × 4 + 3 is the alpha of the fourth texel in the top row
  // of the stone tile, at 4 bytes per RGBA texel in a 256-wide atlas; 0 makes that texel
  // see-through.
  holed.rgba[((0 * 256) + STONE_TILE * 16 + 3) * 4 + 3] = 0;
  f.game->setAtlas(holed);
  // The count rises by a full all: every chunk is remeshed and uploaded again, not only the edited
  // ones.
  EXPECT_EQ(f.renderer->chunksUploaded, 2 * all);
}

TEST(Game, LostContextPausesAndRestoreResumes) {
  GameFixture f;
  f.game->start();
  f.runFrames(10);
  // While the context is lost, frames neither step the match nor reach the renderer.
  f.game->onContextLost();
  EXPECT_TRUE(f.notice.shown);
  EXPECT_EQ(f.notice.title, "GRAPHICS CONTEXT LOST");
  EXPECT_EQ(f.notice.sub, "restoring\u2026");
  const auto steps = f.game->match().steps();
  const int frames = f.renderer->frames;
  f.runFrames(10);
  EXPECT_EQ(f.game->match().steps(), steps);
  EXPECT_EQ(f.renderer->frames, frames);

  const int uploads = f.renderer->chunksUploaded;
  // Restoring uploads every chunk again at once, before any frame runs, then frames resume both
  // steps and rendering.
  f.game->onContextRestored();
  EXPECT_FALSE(f.notice.shown);
  const World& w = f.game->match().world();
  EXPECT_EQ(f.renderer->chunksUploaded, uploads + w.chunksX() * w.chunksZ());
  f.runFrames(10);
  EXPECT_GT(f.game->match().steps(), steps);
  EXPECT_EQ(f.renderer->frames, frames + 10);
}

TEST(Game, FailedRestoreSaysReload) {
  GameFixture f;
  f.game->start();
  f.game->onContextLost();
  // The flag is set on the renderer already made; the restore is expected to fail, which shows it
  // starts that same renderer again.
  f.renderer->initSucceeds = false;
  f.game->onContextRestored();
  EXPECT_TRUE(f.notice.shown);
  EXPECT_EQ(f.notice.title, "GRAPHICS LOST");
  EXPECT_EQ(f.notice.sub, "reload the page to continue");
  f.runFrames(5);
  // Steps stay 0 because the context was lost before any frame ran.
  EXPECT_EQ(f.game->match().steps(), 0u);
}

TEST(Game, ARendererThatCannotStartSaysReloadInsteadOfABlankCanvas) {
  GameFixture f("auto", {}, false);
  // The reload notice is up straight from the constructor, before start is called.
  EXPECT_TRUE(f.notice.shown);
  EXPECT_EQ(f.notice.title, "GRAPHICS LOST");
  EXPECT_EQ(f.notice.sub, "reload the page to continue");
  f.game->start();
  f.runFrames(5);
  EXPECT_EQ(f.game->match().steps(), 0u);
  EXPECT_EQ(f.renderer->frames, 0);
}

// Damaged built blocks get cracks, the most recent 24 of them, sent to the renderer only when
// the damage changed.
TEST(Game, CracksFollowTheDamagedBlocks) {
  GameFixture f;
  f.game->start();
  f.runFrames(1);
  EXPECT_EQ(f.renderer->crackStripWidth, 256);
  WorldEdits& edits = f.game->match().edits();
  // 25 planks in a row along x, one more than the 24 cracks kept.
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(edits.commitEdit(10 + i, 12, 30, PLANK));
  f.runFrames(1);
  EXPECT_EQ(f.renderer->crackCubes, 0);  // placed, not yet damaged
  // One damaged block gives one crack cube on the next frame.
  edits.damageBuild(10, 12, 30, 20, true);
  f.runFrames(1);
  EXPECT_EQ(f.renderer->crackCubes, 1);
  const int uploads = f.renderer->crackUploads;
  f.runFrames(3);
  EXPECT_EQ(f.renderer->crackUploads, uploads);  // nothing changed: nothing sent
  // With all 25 damaged, only the most recent 24 get cracks.
  for (int i = 0; i < 25; ++i) edits.damageBuild(10 + i, 12, 30, 20, true);
  f.runFrames(1);
  EXPECT_EQ(f.renderer->crackCubes, 24);
}

TEST(Game, OtherBodiesAreDrawnWhileAlive) {
  GameFixture f;
  f.game->start();
  f.runFrames(1);
  EXPECT_EQ(f.renderer->bodyVertices, 0);  // the arena match has no bots
  GameHost& host = *f.host;
  MatchOptions opts{.world = "test", .botCount = 2};
  // A second Game on the same host makes a new renderer through the factory, so f.renderer now
  // counts for this bot match, which the shared frame source also drives.
  Game withBots(host, makeMatch(opts));
  withBots.start();
  f.runFrames(1);
  // 24 vertices per living body: two bots give 48, and after the player at index 1 takes 500
  // damage only 24 remain.
  EXPECT_EQ(f.renderer->bodyVertices, 2 * 24);
  withBots.match().players()[1]->takeDamage(500);
  f.runFrames(1);
  EXPECT_EQ(f.renderer->bodyVertices, 24);
}

TEST(Game, RestoreAfterDisposeIsIgnored) {
  GameFixture f;
  f.game->start();
  f.runFrames(3);
  f.game->onContextLost();
  // After dispose, restore, loss and start do nothing: no notice comes back and no frame is
  // requested.
  f.game->dispose();
  EXPECT_FALSE(f.notice.shown);  // dispose removes the notice
  f.game->onContextRestored();
  f.game->onContextLost();
  EXPECT_FALSE(f.notice.shown);
  EXPECT_EQ(f.frames.pendingCount(), 0u);
  f.game->start();
  EXPECT_EQ(f.frames.pendingCount(), 0u);
}

TEST(Game, QualitySettingTouchesTheRendererOnlyOnChange) {
  GameFixture f("high");
  const int sets = f.renderer->pixelRatioSets;
  EXPECT_EQ(f.renderer->pixelRatio(), 1.5);  // min(2, 1.5) × 1
  // Setting the tier already in use makes no pixel-ratio call; changing to low makes exactly one.
  f.game->setQuality("high");
  EXPECT_EQ(f.renderer->pixelRatioSets, sets);
  f.game->setQuality("low");
  EXPECT_EQ(f.renderer->pixelRatioSets, sets + 1);
  // Compared with a tolerance because the ratio comes out of floating-point arithmetic.
  EXPECT_NEAR(f.renderer->pixelRatio(), 0.7, 1e-12);
  EXPECT_EQ(f.game->scene().fogFar, 95);
}

TEST(Game, AutoOnAPhoneIsLow) {
  DeviceFacts phone{true, 5, true, "Android phone", 390, 844, 8};
  // With these device facts, auto picks the low tier: pixel ratio at most 0.7 and fog starting at
  // 44.
  GameFixture f("auto", phone);
  EXPECT_EQ(f.game->qualityTier(), "low");
  EXPECT_LE(f.renderer->pixelRatio(), 0.7);
  EXPECT_EQ(f.game->scene().fogNear, 44);
}

TEST(Game, TheCameraEyeFollowsTheBodysEyeHeight) {
  struct Phase {
    std::vector<ActionName> held;
    int frames;
  };
  const Phase crouchDown{{ActionName::crouch}, 30};
  const Phase letGo{{}, 60};
  const struct {
    const char* what;
    std::vector<Phase> phases;
    bool lowCeiling;  // a trapdoor plate 1.75 m above the feet once the first phase is done
    double eye;       // m above the feet at the end
  } cases[] = {
      {"crouching lowers the eye", {crouchDown, {{ActionName::crouch}, 30}}, false, kMovement.crouchEyeHeight},
      {"held low by a ceiling, the eye stays low", {crouchDown, letGo}, true, kMovement.crouchEyeHeight},
      {"standing up raises it again", {crouchDown, letGo}, false, kMovement.eyeHeight},
      {"a slide ducks to the slide eye",
       {{{ActionName::forward, ActionName::sprint}, 60},
        {{ActionName::forward, ActionName::sprint, ActionName::crouch}, 25}},
       false,
       kBody.slideEyeHeight},
  };
  // Each case gets a fresh fixture and its own VirtualInput, plays its phases in order, and reads
  // the eye from the camera after every frame.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GameFixture f;
    VirtualInput input;
    f.game->match().setInput(&input);
    f.game->start();
    const Player& me = f.game->match().local();
    double eye = 0;
    double overhang = 0;  // most the eye rose above the body's own eye ceiling in any frame
    for (std::size_t i = 0; i < c.phases.size(); ++i) {
      // Before the second phase of the low-ceiling case, trapdoors fill the 3 × 3 cells around the
      // body one cell above the cell its feet are in.
      if (i == 1 && c.lowCeiling) {
        const int x = static_cast<int>(std::floor(me.body.pos.x));
        const int y = static_cast<int>(std::floor(me.body.pos.y)) + 1;
        const int z = static_cast<int>(std::floor(me.body.pos.z));
        for (int dz = -1; dz <= 1; ++dz)
          for (int dx = -1; dx <= 1; ++dx) f.game->match().world().setBlock(x + dx, y, z + dz, TRAPDOOR);
      }
      // clear drops the previous phase's held actions before this phase sets its own.
      input.clear();
      for (ActionName a : c.phases[i].held) input.set(a, true);
      for (int frame = 0; frame < c.phases[i].frames; ++frame) {
        f.runFrames(1);
        // The body walks on flat ground here, so its drawn feet are at its height.
        eye = f.renderer->lastCamera.position.y - me.body.pos.y;
        // overhang above 0 would mean the camera rose above height minus eyeHeadroom for the body
        // at that frame.
        overhang = std::max(overhang, eye - (me.body.height - kBody.eyeHeadroom));
      }
    }
    EXPECT_NEAR(me.eyeHeight(), c.eye, 1e-12);
    // The body's own eye height must match to 1e-12; the camera only to 1e-3.
    EXPECT_NEAR(eye, c.eye, 1e-3);
    // Never above the top of the body's box, where it would look out of the block overhead.
    EXPECT_LE(overhang, 1e-9);
  }
}

TEST(Game, AHardLandingIsAnnouncedOnceAndCleared) {
  GameFixture f;
  f.game->start();
  f.runFrames(2);
  Player& me = f.game->match().local();
  // Returns the streakbox text only while the node exists, is visible and has text; otherwise
  // empty.
  const auto banner = [&] {
    const HudNode* n = f.game->hud().nodes().find("streakbox");
    return n && !n->hidden && n->text ? *n->text : std::string();
  };
  me.lastFall = 7.9;  // short of 8 m: nothing
  f.runFrames(1);
  EXPECT_EQ(banner(), "");
  EXPECT_EQ(me.lastFall, 7.9);
  // 12.6 m is announced rounded to 13 m, and lastFall goes back to 0 once shown, so the banner
  // comes once.
  me.lastFall = 12.6;
  f.runFrames(1);
  EXPECT_EQ(banner(), "HARD LANDING — 13m");
  EXPECT_EQ(me.lastFall, 0);
}

TEST(Game, TheInventoryOpensStopsTheBodyAndActsOnTaps) {
  GameFixture f;
  f.game->start();
  f.runFrames(3);
  Player& me = f.game->match().local();
  me.spawnHold = 0;
  f.game->setInventoryOpen(true);
  ASSERT_TRUE(f.game->inventoryOpen());
  f.runFrames(1);
  const HudNode* panel = f.game->hud().nodes().find("inventory");
  ASSERT_TRUE(panel && !panel->hidden && panel->rows);
  EXPECT_EQ(panel->rows->front().spans.front().text, "INVENTORY");

  // The slot index equips weapon slot 2, and block index 2 selects STONE here.
  f.game->hudAction(hudAction(HudActionKind::equip, 2));
  EXPECT_EQ(me.weapons.slotIndex, 2);
  f.game->hudAction(hudAction(HudActionKind::block, 2));
  EXPECT_EQ(me.inv.selectedBlockId, STONE);
  // Health below full so that using item 0, the medkit, can start.
  me.health = 40;
  f.game->hudAction(hudAction(HudActionKind::use, 0));
  EXPECT_TRUE(me.inv.usingItem.has_value()) << "the medkit started";
  // The BLOCKS tab shows as the row with class "tab on" only after the next frame redraws the
  // panel.
  f.game->hudAction(hudAction(HudActionKind::tab, 3));
  f.runFrames(1);
  bool blocksTab = false;
  for (const HudRow& r : *f.game->hud().nodes().find("inventory")->rows) blocksTab |= r.cls == "tab on" && r.spans[0].text == "BLOCKS";
  EXPECT_TRUE(blocksTab);
  f.game->hudAction(hudAction(HudActionKind::close));
  EXPECT_FALSE(f.game->inventoryOpen());
  f.runFrames(1);
  EXPECT_TRUE(f.game->hud().nodes().find("inventory")->hidden);

  // Refused once the match is over.
  f.game->match().endMatch({true, "time", std::nullopt});
  // Once the match is over, opening the inventory is refused and it stays closed.
  f.game->setInventoryOpen(true);
  EXPECT_FALSE(f.game->inventoryOpen());
}

}  // namespace
}  // namespace cf
