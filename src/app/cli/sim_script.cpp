#include "app/cli/sim_script.hpp"

#include <cmath>

#include "core/js_number.hpp"

namespace cf {
namespace {

constexpr std::size_t kMaxLines = 10000;
constexpr std::int64_t kMaxStep = 100'000'000;

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::optional<std::uint64_t> stepNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  const auto v = toIntChecked(parseJsNumber(text), 0, kMaxStep);
  if (!v) return std::nullopt;
  return static_cast<std::uint64_t>(*v);
}

}  // namespace

void SimScript::apply(std::uint64_t step, VirtualInput& input) const {
  std::vector<bool> held(kActionNames.size(), false);
  double lx = 0, ly = 0;
  for (const auto& line : lines) {
    if (step < line.first || step > line.last) continue;
    for (const ActionName a : line.actions) held[actionIndex(a)] = true;
    lx += line.lookX;
    ly += line.lookY;
  }
  for (std::size_t i = 0; i < held.size(); ++i) input.set(static_cast<ActionName>(i), held[i]);
  if (lx != 0 || ly != 0) input.pushLook(lx, ly);
}

SimScriptParse parseSimScript(std::string_view text) {
  SimScriptParse out;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = words(line);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    const auto fail = [&](const std::string& why) {
      out.ok = false;
      out.error = "line " + std::to_string(lineNo) + ": " + why;
      return out;
    };
    if (out.script.lines.size() >= kMaxLines) return fail("too many lines");
    SimScriptLine entry;
    const std::string_view range = w[0];
    const auto dash = range.find('-');
    const auto first = stepNumber(range.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : stepNumber(range.substr(dash + 1));
    if (!first || !last || *last < *first) return fail("bad step range '" + std::string(range) + "'");
    entry.first = *first;
    entry.last = *last;
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (w[i].rfind("look:", 0) == 0) {
        const std::string_view xy = w[i].substr(5);
        const auto comma = xy.find(',');
        const double dx = comma == std::string_view::npos ? NAN : parseJsNumber(xy.substr(0, comma));
        const double dy = comma == std::string_view::npos ? NAN : parseJsNumber(xy.substr(comma + 1));
        if (!std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx) > 10 || std::abs(dy) > 10)
          return fail("bad look '" + std::string(w[i]) + "'");
        entry.lookX += dx;
        entry.lookY += dy;
        continue;
      }
      const auto action = actionFromName(w[i]);
      if (!action) return fail("unknown action '" + std::string(w[i]) + "'");
      entry.actions.push_back(*action);
    }
    out.script.lines.push_back(std::move(entry));
    if (end == text.size()) break;
  }
  out.ok = true;
  return out;
}

}  // namespace cf
