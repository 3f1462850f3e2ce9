/*
 * Parses a step script into lines, each an inclusive range of steps with the actions it holds and
 * a look it adds every step. The constructor sweeps once over those lines and turns them into
 * sorted spans, each a run of steps over which the same lines are in force. parseSimScript splits
 * the text at line endings, drops comments, reads the range and then the words, and stops at the
 * first bad line with that line's number. apply finds the span that covers a step by binary search
 * and writes every action and the summed look into a VirtualInput.
 */
#include "app/cli/sim_script.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/cli/cli_commands.hpp"
#include "core/js_number.hpp"

namespace cf {
namespace {

// A script may have at most 10000 lines that hold words, and no step number may be above
// 100000000.
constexpr std::size_t kMaxLines = 10000;
constexpr std::int64_t kMaxStep = 100'000'000;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Runs of spaces and tabs separate words, and empty words are never kept, so "  0-5\tjump " gives
// "0-5" and "jump".
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Only plain decimal digits pass, so a sign, point, exponent or space fails before parsing. "007"
// reads as 7, and a value above kMaxStep fails in toIntChecked.
std::optional<std::uint64_t> stepNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  const auto v = toIntChecked(parseJsNumber(text), 0, kMaxStep);
  if (!v) return std::nullopt;
  return static_cast<std::uint64_t>(*v);
}

// "DX,DY" as two decimal numbers of at most 10 radians each.
bool readLook(std::string_view xy, double& dx, double& dy) {
  const auto comma = xy.find(',');
  if (comma == std::string_view::npos) return false;
  const std::optional<double> x = parseDecimalNumber(xy.substr(0, comma));
  const std::optional<double> y = parseDecimalNumber(xy.substr(comma + 1));
  // The negated comparisons also reject NaN, because a NaN fails <= 10.
  if (!x || !y || !(std::abs(*x) <= 10) || !(std::abs(*y) <= 10)) return false;
  dx = *x;
  dy = *y;
  return true;
}

}  // namespace

// The spans are found once, by sweeping the steps where a line starts or stops being in force,
// so a step costs one search whatever the length of the script.
SimScript::SimScript(std::vector<SimScriptLine> lines) : lines_(std::move(lines)) {
  // Each line gives two changes: it starts at `first` and stops at `last + 1`, the first step it
  // is no longer in force.
  struct Change {
    std::uint64_t step;
    std::size_t line;
    bool starts;
  };
  std::vector<Change> changes;
  changes.reserve(lines_.size() * 2);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    changes.push_back({lines_[i].first, i, true});
    changes.push_back({lines_[i].last + 1, i, false});
  }
  // The sort is by step only. Order within one step does not matter, because every change of a
  // step is applied before that step's span is recorded.
  std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.step < b.step; });

  // These are counts, not flags. If lines "0-9 jump" and "5-14 jump" overlap, jump stays down
  // through step 14 and is released at 15.
  std::array<std::size_t, kActionCount> holding{};  // lines in force holding each action down
  // The list is kept sorted by line index, so looks add in script order. lower_bound finds both
  // the place to insert and the entry to erase.
  std::vector<std::size_t> looking;                  // lines in force that turn, in script order
  // The initial empty span at step 0 makes steps before any line starts hold nothing.
  spans_.push_back({});
  for (std::size_t c = 0; c < changes.size();) {
    const std::uint64_t step = changes[c].step;
    bool turnChanged = false;
    for (; c < changes.size() && changes[c].step == step; ++c) {
      const SimScriptLine& line = lines_[changes[c].line];
      const bool starts = changes[c].starts;
      for (const ActionName a : line.actions) {
        std::size_t& n = holding[actionIndex(a)];
        n = starts ? n + 1 : n - 1;
      }
      if (line.lookX != 0 || line.lookY != 0) {
        const std::size_t i = changes[c].line;
        const auto at = std::lower_bound(looking.begin(), looking.end(), i);
        if (starts) looking.insert(at, i);
        else looking.erase(at);
        turnChanged = true;
      }
    }
    // Copying the previous span keeps its look when no turning line started or stopped at this
    // step. The held actions are always rebuilt from the counts.
    Span span = spans_.back();
    span.first = step;
    span.held.clear();
    for (std::size_t a = 0; a < kActionCount; ++a) span.held.set(static_cast<ActionName>(a), holding[a] > 0);
    if (turnChanged) {
      span.lookX = span.lookY = 0;
      for (const std::size_t i : looking) {
        span.lookX += lines_[i].lookX;
        span.lookY += lines_[i].lookY;
      }
    }
    // When changes land on the last span's own first step, that span is overwritten, so spans stay
    // strictly increasing. A line starting at 0 replaces the initial empty span.
    if (spans_.back().first == step) spans_.back() = span;
    else spans_.push_back(span);
  }
}

void SimScript::apply(std::uint64_t step, VirtualInput& input) const {
  // upper_bound finds the first span that starts after `step`, and the span before it is the one
  // in force. A default-built script has no spans, so span is null and every action is released.
  const auto after = std::upper_bound(spans_.begin(), spans_.end(), step,
                                      [](std::uint64_t s, const Span& span) { return s < span.first; });
  const Span* span = after == spans_.begin() ? nullptr : &*std::prev(after);
  for (std::size_t a = 0; a < kActionCount; ++a) {
    const auto action = static_cast<ActionName>(a);
    // Every action is set on every step, so an action held by the previous span is let go here.
    input.set(action, span && span->held.has(action));
  }
  if (span && (span->lookX != 0 || span->lookY != 0)) input.pushLook(span->lookX, span->lookY);
}

// Line numbers count from 1 and include blank and comment-only lines, so an error names the line
// an editor shows.
SimScriptParse parseSimScript(std::string_view text) {
  SimScriptParse out;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<SimScriptLine> lines;
  std::size_t lineNo = 0;
  while (true) {
    // On the last line, which has no ending, end is npos and substr takes the rest of the text.
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    ++lineNo;
    // fail returns out with ok false and its default, empty script.
    const auto fail = [&](const std::string& why) {
      out.ok = false;
      out.error = "line " + std::to_string(lineNo) + ": " + why;
      return out;
    };
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = words(line);
    if (!w.empty()) {
      if (lines.size() >= kMaxLines) return fail("too many lines");
      SimScriptLine entry;
      const std::string_view range = w[0];
      // Without a dash the range is a single step. "5-" and "-5" both fail because one side is
      // empty.
      const auto dash = range.find('-');
      const auto first = stepNumber(range.substr(0, dash));
      const auto last = dash == std::string_view::npos ? first : stepNumber(range.substr(dash + 1));
      if (!first || !last || *last < *first) return fail("bad step range " + cliQuoted(range));
      entry.first = *first;
      entry.last = *last;
      for (std::size_t i = 1; i < w.size(); ++i) {
        // Several look words on one line are summed.
        if (w[i].starts_with("look:")) {
          double dx = 0, dy = 0;
          if (!readLook(w[i].substr(5), dx, dy)) return fail("bad look " + cliQuoted(w[i]));
          entry.lookX += dx;
          entry.lookY += dy;
          continue;
        }
        const auto action = actionFromName(w[i]);
        if (!action) return fail("unknown action " + cliQuoted(w[i]));
        entry.actions.push_back(*action);
      }
      lines.push_back(std::move(entry));
    }
    if (end == std::string_view::npos) break;
    // CR LF counts as one ending, and a lone CR or LF as one each, so "a\r\rb" has a blank second
    // line.
    text.remove_prefix(text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
  }
  out.script = SimScript(std::move(lines));
  out.ok = true;
  return out;
}

}  // namespace cf
