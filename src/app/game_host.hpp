// GameHost: what a Game needs from the page around it: frames, clock, a renderer, the notice slot.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "game/input/input_source.hpp"
#include "platform/frame_source.hpp"
#include "render/quality.hpp"
#include "render/renderer.hpp"
#include "ui/result_panel.hpp"

namespace cf {

// The "graphics-notice" element: a title and a line, shown over the canvas.
class GraphicsNotice {
 public:
  virtual ~GraphicsNotice() = default;
  virtual void show(std::string_view title, std::string_view sub) = 0;
  virtual void hide() = 0;
};

struct GameHost {
  FrameSource& frames;
  const MonotonicClock& clock;
  std::function<std::unique_ptr<Renderer>()> makeRenderer;
  GraphicsNotice& notice;
  std::function<double()> devicePixelRatio = [] { return 1.0; };
  DeviceFacts device;
  InputSource* input = nullptr;  // the player's devices; none headless
  // The height of the view in CSS pixels (the crosshair's spread is measured in it).
  std::function<double()> viewportHeight = [] { return 720.0; };
  std::function<double()> viewportWidth = [] { return 1280.0; };
  // The results panel, once, when the match ends.
  std::function<void(const ResultPanel&)> showResult{};
  // A clock that times the frame's own work (ms); none: the frame clock. A headless host whose
  // frame clock is stepped by hand gives a real one here.
  std::function<double()> workClockMs{};
};

}  // namespace cf
