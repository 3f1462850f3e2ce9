// The page's entry point: WebGL2 on the one canvas, the frame loop, the version line.
#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>

#include "core/fixed_step_clock.hpp"
#include "core/version.hpp"
#include "platform/web/raf_frame_source.hpp"

namespace {

// Glue: small page hooks that C++ cannot reach without the DOM.
EM_JS(void, cf_set_text, (const char* id, const char* text), {
  const el = document.getElementById(UTF8ToString(id));
  if (el) el.textContent = UTF8ToString(text);
});
// Clears the notice box and rebuilds it with a title and a detail line, both set as text rather
// than markup.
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
EM_JS(void, cf_publish_frame, (double frames, int fps), {
  window.__cfFrames = frames;
  window.__cfFps = fps;
});

// Sky clear colour: each channel is a byte value scaled into 0–1.
constexpr float kSkyR = 0x87 / 255.0f, kSkyG = 0xb5 / 255.0f, kSkyB = 0xe0 / 255.0f;

// Holds the frame source, the clock driven by it, the WebGL context and a running frame count.
struct Page {
  cf::RafFrameSource frames;
  std::unique_ptr<cf::FixedStepClock> clock;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
  double frameCount = 0;
};

Page* page = nullptr;

// The drawing buffer follows the CSS size times devicePixelRatio, at least 1 pixel each way:
// 800×600 CSS at ratio 2 becomes 1600×1200. It is resized only when the size changes, because
// setting a canvas size clears it.
void fitCanvas() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const double dpr = emscripten_get_device_pixel_ratio();
  const int w = std::max(1, static_cast<int>(std::floor(cssW * dpr)));
  const int h = std::max(1, static_cast<int>(std::floor(cssH * dpr)));
  int curW = 0, curH = 0;
  emscripten_get_canvas_element_size("#canvas", &curW, &curH);
  if (curW != w || curH != h) emscripten_set_canvas_element_size("#canvas", w, h);
}

// Each frame refits the canvas, clears colour and depth to the sky colour over the full viewport,
// and publishes the frame count and the clock's fps.
void render(double, double) {
  fitCanvas();
  int w = 0, h = 0;
  emscripten_get_canvas_element_size("#canvas", &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(kSkyR, kSkyG, kSkyB, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  page->frameCount += 1;
  cf_publish_frame(page->frameCount, page->clock->fps());
}

}  // namespace

int main() {
  // The version line is written before WebGL is tried, so it shows even when the notice below
  // stops startup.
  cf_set_text("version", cf::versionLine().c_str());

  EmscriptenWebGLContextAttributes attr;
  emscripten_webgl_init_context_attributes(&attr);
  attr.majorVersion = 2;
  attr.minorVersion = 0;
  attr.alpha = EM_FALSE;
  attr.antialias = EM_TRUE;
  attr.depth = EM_TRUE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context("#canvas", &attr);
  // A handle of zero or below is a failed context: the notice is shown and no Page or clock is
  // created.
  if (gl <= 0) {
    cf_show_notice("WEBGL2 UNAVAILABLE",
                   "This browser could not start WebGL2 graphics. Enable hardware acceleration or try a current browser.");
    return 0;
  }
  emscripten_webgl_make_context_current(gl);

  // render dereferences page, so the Page must exist before the clock starts.
  page = new Page();
  page->gl = gl;
  // The first callback is empty, so every clock frame only reaches render.
  page->clock = std::make_unique<cf::FixedStepClock>(
      page->frames, page->frames, [](double, std::uint64_t) {}, render);
  page->clock->start();
  return 0;
}
