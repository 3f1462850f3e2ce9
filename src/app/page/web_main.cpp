// The page's entry point: WebGL2 on the one canvas, one Game on the test arena played with
// keyboard and mouse, the version line, the player's texture pack.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/game.hpp"
#include "game/match_setup.hpp"
#include "app/page/page_globals.hpp"
#include "app/page/page_query.hpp"
#include "game/match_seed.hpp"
#include "core/hash.hpp"
#include "core/version.hpp"
#include "platform/web/dom_input.hpp"
#include "platform/web/idb_pack_store.hpp"
#include "platform/web/local_storage.hpp"
#include "platform/web/raf_frame_source.hpp"
#include "render/gl/gl_renderer.hpp"
#include "render/texture_pack.hpp"

// Pack file decoding and the page's pack input, in web/texture_pack_glue.js.
extern "C" {
void cf_pack_decode(const char* name, const std::uint8_t* data, int size);
void cf_pack_decode_run(int kind);
void cf_pack_input_install(const char* inputId);
}

namespace {

// Glue: small page hooks that C++ cannot reach without the DOM. Texts are always set as text.
EM_JS(void, cf_set_text, (const char* id, const char* text), {
  const el = document.getElementById(UTF8ToString(id));
  if (el) el.textContent = UTF8ToString(text);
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
EM_JS(void, cf_publish_frame, (double frames, int fps, double steps), {
  window.__cfFrames = frames;
  window.__cfFps = fps;
  window.__cfSteps = steps;
});
// The local body as tests and the plain readout see it.
EM_JS(void, cf_publish_local, (double x, double y, double z, double health, double armor), {
  window.__cfLocal = { x, y, z, health, armor };
  const el = document.getElementById('health');
  if (el) {
    const text = 'HP ' + Math.ceil(health) + (armor > 0 ? '  \u00b7  ARMOR ' + Math.ceil(armor) : '');
    if (el.textContent !== text) el.textContent = text;
  }
});
EM_JS(void, cf_show_hint, (const char* text, double seconds), {
  const el = document.getElementById('hint');
  if (!el) return;
  el.textContent = UTF8ToString(text);
  el.hidden = false;
  clearTimeout(el.__timer);
  el.__timer = setTimeout(() => { el.hidden = true; }, seconds * 1000);
});

// Publishes the read-only "__cairnfall" inspection global; "Infinity" strings become Infinity.
EM_JS(void, cf_publish_globals, (const char* json), {
  const revive = (k, v) => (v === 'Infinity' ? Infinity : v === '-Infinity' ? -Infinity : v);
  const deepFreeze = (o) => {
    for (const v of Object.values(o)) if (v && typeof v === 'object') deepFreeze(v);
    return Object.freeze(o);
  };
  Object.defineProperty(window, '__cairnfall', {
    value: deepFreeze(JSON.parse(UTF8ToString(json), revive)), writable: false, configurable: false, enumerable: false,
  });
  let fov = 78;
  Object.defineProperty(window, '__cfFov', { get: () => fov, configurable: false });
  Module['cfSetFov'] = (v) => { fov = v; };
});
EM_JS(void, cf_publish_fov, (double fov), { if (Module['cfSetFov']) Module['cfSetFov'](fov); });

EM_JS(void, cf_location_search, (char* buf, int cap), { stringToUTF8(location.search || '', buf, cap); });
EM_JS(void, cf_publish_map, (const char* seed, const char* theme, int sky), {
  window.__cfMap = Object.freeze({ seed: UTF8ToString(seed), theme: UTF8ToString(theme), sky });
});

EM_JS(void, cf_publish_pack, (const char* id, const char* name), {
  const i = UTF8ToString(id);
  window.__cfPack = i ? Object.freeze({ id: i, name: UTF8ToString(name) }) : null;
});

EM_JS(void, cf_user_agent, (char* buf, int cap), { stringToUTF8(navigator.userAgent || '', buf, cap); });

class DomGraphicsNotice final : public cf::GraphicsNotice {
 public:
  void show(std::string_view title, std::string_view sub) override {
    cf_graphics_notice(1, std::string(title).c_str(), std::string(sub).c_str());
  }
  void hide() override { cf_graphics_notice(0, "", ""); }
};

// Counts drawn frames for tests and the status line.
class CountingRenderer final : public cf::Renderer {
 public:
  explicit CountingRenderer(std::unique_ptr<cf::Renderer> inner) : inner_(std::move(inner)) {}
  bool init() override { return inner_->init(); }
  void dropResources() override { inner_->dropResources(); }
  void setPixelRatio(double r) override { inner_->setPixelRatio(r); }
  double pixelRatio() const override { return inner_->pixelRatio(); }
  void setAtlas(const cf::RgbaImage& atlas) override { inner_->setAtlas(atlas); }
  void uploadChunk(int i, const cf::ChunkMeshes& m) override { inner_->uploadChunk(i, m); }
  void removeChunk(int i) override { inner_->removeChunk(i); }
  void render(const cf::SceneLights& l, const cf::ViewCamera& c) override;

 private:
  std::unique_ptr<cf::Renderer> inner_;
  double frames_ = 0;
};

// A decoded file, found again by name and contents.
struct DecodedKey {
  std::string name;
  std::uint32_t digest;
  std::size_t size;
  bool operator<(const DecodedKey& o) const {
    return std::tie(name, digest, size) < std::tie(o.name, o.digest, o.size);
  }
};

std::uint32_t fnv1a(std::span<const std::uint8_t> data) { return cf::fnv1aBytes(data.data(), data.size()); }

// What the page's texture packs hang on: local storage, the pack database, the active pack and
// the files of the load in progress, decoded by the page before they arrive here.
struct PackPage {
  cf::LocalStorage storage;
  std::map<DecodedKey, cf::RgbaImage> decoded;
  std::vector<cf::PackFile> files;
  std::unique_ptr<cf::IdbPackStore> store;
  std::unique_ptr<cf::TexturePacks> packs;

  std::optional<cf::RgbaImage> decode(std::string_view name, std::span<const std::uint8_t> data) const {
    const auto it = decoded.find(DecodedKey{std::string(name), fnv1a(data), data.size()});
    if (it == decoded.end()) return std::nullopt;
    return it->second;
  }
};

struct Page {
  cf::RafFrameSource frames;
  DomGraphicsNotice notice;
  std::unique_ptr<cf::DomInput> input;
  std::unique_ptr<cf::GameHost> host;
  std::unique_ptr<cf::Game> game;
  PackPage pack;
};

Page* page = nullptr;

void CountingRenderer::render(const cf::SceneLights& l, const cf::ViewCamera& c) {
  inner_->render(l, c);
  frames_ += 1;
  cf_publish_fov(c.fovDeg);
  if (page->game) {
    const cf::Player& me = page->game->match().local();
    cf_publish_local(me.body.pos.x, me.body.pos.y, me.body.pos.z, me.health, me.armor);
  }
  cf_publish_frame(frames_, page->game ? page->game->clock().fps() : 0,
                   page->game ? static_cast<double>(page->game->clock().step()) : 0);
}

// A click on the free canvas asks for pointer lock; if none arrives in time, the mouse aims over
// the canvas instead and a hint says so.
void onCanvasClick() {
  if (!page || !page->input) return;
  page->input->device().requestLock();
  emscripten_set_timeout(
      [](void*) {
        if (!page || !page->input || !page->game) return;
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

constexpr int kStartupPack = 0;
constexpr int kPlayerPack = 1;
constexpr const char* kDroppedPackName = "Dropped pack";

void repaintAtlas() {
  if (!page || !page->game || !page->game->renderer()) return;
  page->game->renderer()->setAtlas(page->pack.packs->paintActiveAtlas());
  const cf::TexturePack* active = page->pack.packs->activePack();
  cf_publish_pack(active ? active->id.c_str() : "", active ? active->name.c_str() : "");
}

// The database has been read: the remembered pack's files go to the page for decoding first.
void onPacksRead() {
  PackPage& pp = page->pack;
  const std::optional<std::string> id = pp.storage.get(cf::kActivePackKey);
  if (!id) return;
  const std::optional<cf::StoredPack> record = pp.store->get(*id);
  if (!record || record->tiles.empty()) {
    pp.packs->loadActivePack();  // fails, and forgets the id
    return;
  }
  for (const auto& [tileName, data] : record->tiles)
    cf_pack_decode(tileName.c_str(), data.data(), static_cast<int>(data.size()));
  cf_pack_decode_run(kStartupPack);
}

// One line for the player: what was rejected, and whether the pack could not be kept.
std::string packStatus(const cf::PackSaveResult& result) {
  std::string line = cf::rejectionSummary(result.rejected);
  if (result.applied && !result.saved) {
    if (!line.empty()) line += " \u00b7 ";
    line += "not saved: " + result.error;
  }
  return line;
}

}  // namespace

// Called by the glue for each file of a load (w = 0 when it could not be decoded), then once at
// the end.
extern "C" EMSCRIPTEN_KEEPALIVE void cf_pack_file(const char* path, const std::uint8_t* data, int size, int w,
                                                  int h, const std::uint8_t* rgba) {
  if (!page || size < 0) return;
  PackPage& pp = page->pack;
  cf::PackFile file{path, std::vector<std::uint8_t>(data, data + size)};
  if (w > 0 && h > 0) {
    cf::RgbaImage image{w, h, std::vector<std::uint8_t>(rgba, rgba + static_cast<std::size_t>(w) * h * 4)};
    pp.decoded[DecodedKey{file.name, fnv1a(file.data), file.data.size()}] = std::move(image);
  }
  pp.files.push_back(std::move(file));
}

extern "C" EMSCRIPTEN_KEEPALIVE void cf_pack_files_done(int kind) {
  if (!page || !page->pack.packs) return;
  PackPage& pp = page->pack;
  if (kind == kStartupPack) {
    pp.packs->loadActivePack();
  } else {
    std::vector<std::string> paths;
    for (const cf::PackFile& f : pp.files) paths.push_back(f.name);
    std::string name = cf::defaultPackName(paths);
    if (name == cf::kDefaultPackName) name = kDroppedPackName;
    const cf::PackSaveResult result = pp.packs->savePack(name, pp.files, emscripten_date_now());
    cf_set_text("pack-status", packStatus(result).c_str());
  }
  pp.files.clear();
  pp.decoded.clear();
}

int main() {
  cf_set_text("version", cf::versionLine().c_str());
  cf_publish_globals(cf::cairnfallGlobalJson().c_str());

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
  page->input = std::make_unique<cf::DomInput>("#canvas", onCanvasClick);
  page->host = std::make_unique<cf::GameHost>(cf::GameHost{
      page->frames, page->frames,
      [] { return std::make_unique<CountingRenderer>(std::make_unique<cf::GlRenderer>("#canvas")); },
      page->notice, [] { return emscripten_get_device_pixel_ratio(); }, readDevice(), &page->input->device()});

  // Until the menus exist, the address picks the map: ?seed=…&theme=… (or ?world=test).
  char search[4096] = {0};
  cf_location_search(search, sizeof search);
  const auto query = cf::parsePageQuery(search);
  const auto param = [&query](const char* name) {
    const auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
  };
  cf::MatchOptions opts;
  opts.world = param("world") == "test" ? "test" : "";
  opts.seed = param("seed");
  if (opts.seed.empty()) opts.seed = cf::makeMatchSeed(emscripten_date_now(), emscripten_random());
  opts.theme = param("theme").empty() ? "random" : param("theme");
  page->game = std::make_unique<cf::Game>(*page->host, cf::makeMatch(opts));
  const cf::Match& match = page->game->match();
  cf_publish_map(opts.seed.c_str(), match.themeId().c_str(), static_cast<int>(match.skyColour()));
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
  page->game->start();

  // Texture packs: the remembered one once the database is read, a player's own at any time.
  PackPage& pp = page->pack;
  pp.store = std::make_unique<cf::IdbPackStore>([] { onPacksRead(); });
  pp.packs = std::make_unique<cf::TexturePacks>(
      pp.storage, *pp.store,
      [](std::string_view name, std::span<const std::uint8_t> data) { return page->pack.decode(name, data); });
  pp.packs->onPackChange(repaintAtlas);
  cf_pack_input_install("texture-pack-input");
  return 0;
}
