#include "app/game.hpp"
#include "game/match_setup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native/manual_frame_source.hpp"

namespace cf {
namespace {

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
  ManualFrameSource frames;
  RecordingNotice notice;
  NullRenderer* renderer = nullptr;
  DeviceFacts device;
  double dpr = 2;
  std::unique_ptr<GameHost> host;
  std::unique_ptr<Game> game;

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
    game = std::make_unique<Game>(*host, makeMatch(opts));
  }
  void runFrames(int n, double ms = 1000.0 / 60) {
    for (int i = 0; i < n; ++i) frames.advance(ms);
  }
};

TEST(Game, StepsStopAtTheEndWhileFramesGoOn) {
  GameFixture f;
  f.game->start();
  f.runFrames(30);
  const auto steps = f.game->match().steps();
  EXPECT_GE(steps, 29u);
  f.game->match().endMatch("RED");
  const int framesBefore = f.renderer->frames;
  f.runFrames(30);
  EXPECT_EQ(f.game->match().steps(), steps);
  EXPECT_EQ(f.renderer->frames, framesBefore + 30);
  EXPECT_TRUE(f.game->isOver());
}

TEST(Game, FirstFrameUploadsEveryChunkThenOnlyEditedOnes) {
  GameFixture f;
  f.game->start();
  f.runFrames(1);
  const World& w = f.game->match().world();
  EXPECT_EQ(f.renderer->chunksUploaded, w.chunksX() * w.chunksZ());
  f.game->match().world().setBlock(20, 10, 20, STONE);  // one interior cell: one chunk
  f.runFrames(1);
  EXPECT_EQ(f.renderer->chunksUploaded, w.chunksX() * w.chunksZ() + 1);
}

TEST(Game, LostContextPausesAndRestoreResumes) {
  GameFixture f;
  f.game->start();
  f.runFrames(10);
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
  f.renderer->initSucceeds = false;
  f.game->onContextRestored();
  EXPECT_TRUE(f.notice.shown);
  EXPECT_EQ(f.notice.title, "GRAPHICS LOST");
  EXPECT_EQ(f.notice.sub, "reload the page to continue");
  f.runFrames(5);
  EXPECT_EQ(f.game->match().steps(), 0u);
}

TEST(Game, ARendererThatCannotStartSaysReloadInsteadOfABlankCanvas) {
  GameFixture f("auto", {}, false);
  EXPECT_TRUE(f.notice.shown);
  EXPECT_EQ(f.notice.title, "GRAPHICS LOST");
  EXPECT_EQ(f.notice.sub, "reload the page to continue");
  f.game->start();
  f.runFrames(5);
  EXPECT_EQ(f.game->match().steps(), 0u);
  EXPECT_EQ(f.renderer->frames, 0);
}

TEST(Game, RestoreAfterDisposeIsIgnored) {
  GameFixture f;
  f.game->start();
  f.runFrames(3);
  f.game->onContextLost();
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
  f.game->setQuality("high");
  EXPECT_EQ(f.renderer->pixelRatioSets, sets);
  f.game->setQuality("low");
  EXPECT_EQ(f.renderer->pixelRatioSets, sets + 1);
  EXPECT_NEAR(f.renderer->pixelRatio(), 0.7, 1e-12);
  EXPECT_EQ(f.game->scene().fogFar, 95);
}

TEST(Game, AutoOnAPhoneIsLow) {
  DeviceFacts phone{true, 5, true, "Android phone", 390, 844, 8};
  GameFixture f("auto", phone);
  EXPECT_EQ(f.game->qualityTier(), "low");
  EXPECT_LE(f.renderer->pixelRatio(), 0.7);
  EXPECT_EQ(f.game->scene().fogNear, 44);
}

}  // namespace
}  // namespace cf
