// SimScript: a scripted local player for headless matches: which actions are held in which steps.
//
// One line per step range: "0-120 forward sprint", "121 jump", "200-260 look:0.01,0", "# comment".
// Steps are counted from 0; a range is inclusive. "look:DX,DY" adds that look (radians) every step
// of the range. Lines end at LF, CR LF or a lone CR, and a byte-order mark before the first line
// is skipped, as a browser reads a text file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/input/actions.hpp"
#include "game/input/virtual_input.hpp"

namespace cf {

struct SimScriptLine {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::vector<ActionName> actions;
  double lookX = 0;
  double lookY = 0;
};

class SimScript {
 public:
  SimScript() = default;
  explicit SimScript(std::vector<SimScriptLine> lines);

  const std::vector<SimScriptLine>& lines() const { return lines_; }

  // Sets the input for step `step`: every scripted action down or up, and the step's look (the
  // looks of the lines in force, added in the order of the lines).
  void apply(std::uint64_t step, VirtualInput& input) const;

 private:
  // From `first` until the next span starts, the same lines are in force: what they hold down and
  // their look. Spans are sorted by first step, the first one starting at step 0.
  struct Span {
    std::uint64_t first = 0;
    ActionFlags held;
    double lookX = 0;
    double lookY = 0;
  };

  std::vector<SimScriptLine> lines_;
  std::vector<Span> spans_;
};

struct SimScriptParse {
  bool ok = false;
  std::string error;  // "line N: …" when not ok
  SimScript script;
};

SimScriptParse parseSimScript(std::string_view text);

}  // namespace cf
