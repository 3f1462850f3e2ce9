// The page's entry point: WebGL2 on the one canvas, one Game on the map the address asks for,
// played with keyboard and mouse, the version line and the player's texture packs.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "ai/bot_crew.hpp"
#include "core/json_fields.hpp"
#include "app/page/web_room.hpp"
#include "app/pause_control.hpp"
#include "ui/hud_dom.hpp"
#include "app/frame_report.hpp"
#include "app/game.hpp"
#include "app/page/page_globals.hpp"
#include "core/page_query.hpp"
#include "app/page/page_request.hpp"
#include "app/page/web_probes.hpp"
#include "core/version.hpp"
#include "game/input/aim_settings_store.hpp"
#include "game/match_seed.hpp"
#include "game/match_setup.hpp"
#include "platform/web/dom_input.hpp"
#include "platform/web/local_storage.hpp"
#include "platform/web/raf_frame_source.hpp"
#include "platform/web/texture_pack_page.hpp"
#include "render/gl/gl_renderer.hpp"

namespace {

// Small page hooks that C++ cannot reach without the DOM. Texts are always set as text.
EM_JS(void, cf_set_text, (const char* id, const char* text), {
  const el = document.getElementById(UTF8ToString(id));
  if (el && el.textContent !== UTF8ToString(text)) el.textContent = UTF8ToString(text);
});
EM_JS(void, cf_unhide, (const char* id), {
  const el = document.getElementById(UTF8ToString(id));
  if (el) el.hidden = false;
});
// The results panel from its JSON: every text goes in as text, names included.
EM_JS(void, cf_show_result, (const char* json), {
  const r = JSON.parse(UTF8ToString(json));
  const box = document.getElementById('results');
  if (!box) return;
  box.replaceChildren();
  const add = (parent, tag, cls, text) => {
    const el = document.createElement(tag);
    el.className = cls;
    if (text !== undefined) el.textContent = text;
    parent.appendChild(el);
    return el;
  };
  add(box, 'div', 'results-heading', r.heading);
  add(box, 'div', 'results-title', r.title);
  add(box, 'div', 'results-banner', r.banner);
  add(box, 'div', 'results-reason', r.reason);
  for (const line of r.objective) add(box, 'div', 'results-objective', line);
  for (const b of r.blocks) {
    const block = add(box, 'div', 'results-block');
    add(block, 'div', 'results-label', b.label);
    for (const l of b.lines) {
      const row = add(block, 'div', l.isLocal ? 'results-row me' : 'results-row');
      add(row, 'span', 'results-name', l.name);
      add(row, 'span', 'results-score', l.score);
    }
  }
  add(box, 'div', 'results-footer', r.footer);
  box.hidden = false;
  window.__cfResult = { heading: r.heading, title: r.title, banner: r.banner, reason: r.reason };
  if (document.pointerLockElement) document.exitPointerLock();
});
EM_JS(void, cf_show_notice, (const char* title, const char* detail), {
  const box = document.getElementById('notice');
  if (!box) return;
  box.replaceChildren();
  const t = document.createElement('div');
  t.className = 'notice-title';
  t.textContent = UTF8ToString(title);
  const d = document.createElement('div');
  d.className = 'notice-detail';
  d.textContent = UTF8ToString(detail);
  box.append(t, d);
  box.hidden = false;
});
EM_JS(void, cf_graphics_notice, (int on, const char* title, const char* sub), {
  let box = document.querySelector('.graphics-notice');
  if (!box) {
    box = document.createElement('div');
    box.className = 'graphics-notice';
    const t = document.createElement('div');
    t.className = 'gn-title';
    const s = document.createElement('div');
    s.className = 'gn-sub';
    box.append(t, s);
    document.body.append(box);
  }
  if (on) {
    box.querySelector('.gn-title').textContent = UTF8ToString(title);
    box.querySelector('.gn-sub').textContent = UTF8ToString(sub);
  }
  box.classList.toggle('on', !!on);
});
EM_JS(void, cf_show_hint, (const char* text, double seconds), {
  const el = document.getElementById('hint');
  if (!el) return;
  el.textContent = UTF8ToString(text);
  el.hidden = false;
  clearTimeout(el.__timer);
  el.__timer = setTimeout(() => { el.hidden = true; }, seconds * 1000);
});
EM_JS(void, cf_location_search, (char* buf, int cap), { stringToUTF8(location.search || '', buf, cap); });
EM_JS(void, cf_user_agent, (char* buf, int cap), { stringToUTF8(navigator.userAgent || '', buf, cap); });

class DomGraphicsNotice final : public cf::GraphicsNotice {
 public:
  void show(std::string_view title, std::string_view sub) override {
    cf_graphics_notice(1, std::string(title).c_str(), std::string(sub).c_str());
  }
  void hide() override { cf_graphics_notice(0, "", ""); }
};

struct Page;
Page* page = nullptr;


constexpr int kStatsEveryFrames = 15;

// Counts drawn frames and reports each one to the probes and the plain health readout.
class ReportingRenderer final : public cf::Renderer {
 public:
  explicit ReportingRenderer(std::unique_ptr<cf::Renderer> inner) : inner_(std::move(inner)) {}
  bool init() override { return inner_->init(); }
  void dropResources() override { inner_->dropResources(); }
  void setPixelRatio(double r) override { inner_->setPixelRatio(r); }
  double pixelRatio() const override { return inner_->pixelRatio(); }
  void setAtlas(const cf::RgbaImage& atlas) override { inner_->setAtlas(atlas); }
  void uploadChunk(int i, const cf::PackedChunkMesh& m) override { inner_->uploadChunk(i, m); }
  void removeChunk(int i) override { inner_->removeChunk(i); }
  void setCrackTextures(const cf::RgbaImage& strip) override { inner_->setCrackTextures(strip); }
  void setCracks(const cf::MeshData& cubes) override { inner_->setCracks(cubes); }
  void setLines(const cf::MeshData& lines) override { inner_->setLines(lines); }
  void setBodies(const cf::MeshData& bodies) override { inner_->setBodies(bodies); }
  void render(const cf::SceneLights& l, const cf::ViewCamera& c) override;
  cf::RenderStats stats() const override { return inner_->stats(); }

 private:
  std::unique_ptr<cf::Renderer> inner_;
  double frames_ = 0;
};

struct Page {
  bool showStats = false;  // "?stats=1": the frame report in a corner
  cf::PauseControl pause;
  cf::RafFrameSource frames;
  DomGraphicsNotice notice;
  cf::LocalStorage storage;
  std::unique_ptr<cf::DomInput> input;
  std::unique_ptr<cf::GameHost> host;
  std::unique_ptr<cf::Game> game;
  std::unique_ptr<cf::TexturePackPage> packs;
};


void ReportingRenderer::render(const cf::SceneLights& l, const cf::ViewCamera& c) {
  inner_->render(l, c);
  frames_ += 1;
  cf::probes::publishFov(c.fovDeg);
  if (!page->game) return;
  const cf::Player& me = page->game->match().local();
  cf::probes::publishLocal({me.body.pos.x, me.body.pos.y, me.body.pos.z, me.yaw, me.pitch, me.health, me.armor,
                            me.weapons.slotIndex, me.inv.totalBlocks()});
  cf::Match& match = page->game->match();
  nlohmann::json bodies = nlohmann::json::array();
  for (const auto& p : match.players()) {
    if (p.get() == &me) continue;
    bodies.push_back({{"id", p->id}, {"x", p->body.pos.x}, {"y", p->body.pos.y}, {"z", p->body.pos.z},
                      {"alive", p->alive}, {"health", p->health}});
  }
  cf::probes::publishBodies(bodies.dump(), static_cast<int>(match.killLog().added()));
  // Pausing: the device stops reading the player while the pause panel is up.
  if (page->input) {
    auto& device = page->input->device();
    const bool panel = page->game->inventoryOpen();
    // The inventory takes the cursor: the pointer is let go while it is open.
    if (panel && device.pointerLocked()) page->input->exitPointerLock();
    page->pause.frame(device.pointerLocked(), device.fallbackCapture(), device.down(cf::ActionName::pause),
                      page->game->isOver(), panel);
    device.setPaused(page->pause.paused());
    page->game->hud().setPaused(page->pause.paused());
  }
  cf::mirrorHud(page->game->hud().nodes());
  if (const auto minimap = page->game->hud().takeMinimapFrame()) cf::drawMinimap(*minimap);
  cf::probes::publishFrame(frames_, page->game->clock().fps(), static_cast<double>(page->game->clock().step()));
  // The frame report a few times a second: the probe always, the corner readout with "?stats=1".
  if (static_cast<long long>(frames_) % kStatsEveryFrames == 0) {
    const cf::FrameSummary summary = page->game->frameStats().summary();
    const cf::RenderStats drawn = inner_->stats();
    cf::probes::publishStats(cf::frameReportJson(summary, drawn));
    if (page->showStats) cf_set_text("stats", cf::frameReportLine(summary, drawn).c_str());
  }
}

// A click on the canvas without the lock asks for it; if none arrives in time, the mouse aims
// over the canvas instead and a hint says so (once, when that starts).
void onCanvasClick() {
  if (!page || !page->input) return;
  auto& device = page->input->device();
  // A tap outside the open inventory closes it and plays on.
  if (page->game && page->game->inventoryOpen()) page->game->setInventoryOpen(false);
  if (!page->pause.click(device.pointerLocked(), device.fallbackCapture())) return;
  device.setPaused(page->pause.paused());
  device.requestLock();
  emscripten_set_timeout(
      [](void*) {
        if (!page || !page->input || !page->game || page->game->inventoryOpen()) return;
        if (page->input->device().fallBackIfUnlocked(!page->game->isOver()))
          cf_show_hint(std::string(cf::kLockFallbackHint).c_str(), cf::kLockHintSeconds);
      },
      cf::kLockFallbackDelayMs, nullptr);
}

EM_BOOL onContextLost(int, const void*, void*) {
  if (page && page->game) page->game->onContextLost();
  return EM_TRUE;  // prevents the default, so the browser may restore the context
}

EM_BOOL onContextRestored(int, const void*, void*) {
  if (page && page->game) page->game->onContextRestored();
  return EM_TRUE;
}

cf::DeviceFacts readDevice() {
  cf::DeviceFacts d;
  d.coarsePointer = EM_ASM_INT({ return matchMedia('(pointer: coarse)').matches ? 1 : 0; });
  d.maxTouchPoints = EM_ASM_INT({ return navigator.maxTouchPoints | 0; });
  d.touchEvents = EM_ASM_INT({ return ('ontouchstart' in window) ? 1 : 0; });
  d.screenWidth = EM_ASM_DOUBLE({ return screen.width || 0; });
  d.screenHeight = EM_ASM_DOUBLE({ return screen.height || 0; });
  d.hardwareConcurrency = EM_ASM_INT({ return navigator.hardwareConcurrency | 0; });
  char ua[512] = {0};
  cf_user_agent(ua, sizeof ua);
  d.userAgent = ua;
  return d;
}

std::string addressSearch() {
  char search[4096] = {0};
  cf_location_search(search, sizeof search);
  return search;
}

}  // namespace

// Builds and starts the page's match; in a room it joins the room's traffic.
void playMatch(const cf::MatchOptions& opts) {
  if (page->game) return;
  std::unique_ptr<cf::Match> built = cf::makeMatch(opts);
  if (!opts.stillBots) cf::manBots(*built);
  page->game = std::make_unique<cf::Game>(*page->host, std::move(built));
  cf::Match& match = page->game->match();
  if (match.online()) cf::page::attachMatch(match);
  cf::probes::publishMap(opts.seed, match.themeId(), match.skyColour());
  page->game->start();
}

// A tap on a HUD row that asks for something (the inventory's tabs, cells, items and blocks).
extern "C" EMSCRIPTEN_KEEPALIVE void cf_hud_action(int action) {
  if (page && page->game) page->game->hudAction(action);
}

int main() {
  cf_set_text("version", cf::versionLine().c_str());
  cf::probes::publishGlobals(cf::cairnfallGlobalJson());

  EmscriptenWebGLContextAttributes attr;
  emscripten_webgl_init_context_attributes(&attr);
  attr.majorVersion = 2;
  attr.minorVersion = 0;
  attr.alpha = EM_FALSE;
  attr.antialias = EM_FALSE;
  attr.depth = EM_TRUE;
  attr.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context("#canvas", &attr);
  if (gl <= 0) {
    cf_show_notice("WEBGL2 UNAVAILABLE",
                   "This browser could not start WebGL2 graphics. Enable hardware acceleration or try a current browser.");
    return 0;
  }
  emscripten_webgl_make_context_current(gl);

  page = new Page();
  // The player's stored aim settings apply before the first mouse move.
  cf::restoreAimSettings(page->storage);
  page->input = std::make_unique<cf::DomInput>("#canvas", onCanvasClick);
  page->host = std::make_unique<cf::GameHost>(cf::GameHost{
      page->frames, page->frames,
      [] { return std::make_unique<ReportingRenderer>(std::make_unique<cf::GlRenderer>("#canvas")); },
      page->notice, [] { return emscripten_get_device_pixel_ratio(); }, readDevice(), &page->input->device()});
  page->host->viewportHeight = [] {
    return EM_ASM_DOUBLE({ return (window.visualViewport && window.visualViewport.height) || window.innerHeight || 720; });
  };
  page->host->viewportWidth = [] {
    return EM_ASM_DOUBLE({ return (window.visualViewport && window.visualViewport.width) || window.innerWidth || 1280; });
  };
  page->host->showResult = [](const cf::ResultPanel& r) {
    nlohmann::json blocks = nlohmann::json::array();
    for (const cf::ResultPanelBlock& b : r.blocks) {
      nlohmann::json lines = nlohmann::json::array();
      for (const cf::ResultPanelLine& l : b.lines)
        lines.push_back({{"name", l.name}, {"score", l.score}, {"isLocal", l.isLocal}});
      blocks.push_back({{"label", b.label}, {"lines", lines}});
    }
    const nlohmann::json j = {{"heading", r.heading}, {"title", r.title},       {"banner", r.banner},
                              {"reason", r.reason},   {"objective", r.objective}, {"blocks", blocks},
                              {"footer", r.footer}};
    cf_show_result(cf::dumpJson(j).c_str());
  };

  // Until the menus exist, the address picks the match, and may ask for a room: "?host=1" hosts
  // it, "?room=CODE" plays the match of that room's host once the host's start arrives.
  const cf::MatchOptions opts = cf::matchOptionsFromQuery(
      cf::parsePageQuery(addressSearch()), cf::makeMatchSeed(emscripten_date_now(), emscripten_random()));
  {
    const auto query = cf::parsePageQuery(addressSearch());
    const auto stats = query.find("stats");
    page->showStats = stats != query.end() && stats->second == "1";
    if (page->showStats) cf_unhide("stats");
  }
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
  cf::page::startRoom(cf::parsePageQuery(addressSearch()), opts.localName, playMatch);
  if (opts.mode != "client") playMatch(opts);

  // Texture packs: the remembered one once the database is read, a player's own at any time.
  page->packs = std::make_unique<cf::TexturePackPage>(
      cf::TexturePackPageHooks{
          .packChanged =
              [](const cf::AtlasImage& atlas, const cf::TexturePack* active) {
                if (page->game) page->game->setAtlas(atlas);
                cf::probes::publishPack(active ? active->id : "", active ? active->name : "");
              },
          .status = [](const std::string& line) { cf_set_text("pack-status", line.c_str()); },
      },
      "texture-pack-input");
  return 0;
}
