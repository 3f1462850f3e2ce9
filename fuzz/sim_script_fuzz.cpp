// The sim script reader: what it accepts is in range, written back it reads the same, it holds
// exactly the scripted actions at a step, and a refusal names a line of the text.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/cli/sim_script.hpp"
#include "core/js_number.hpp"
#include "fuzz_check.hpp"

namespace {

constexpr std::uint64_t kMaxStep = 100'000'000;
constexpr std::size_t kMaxLines = 10000;
constexpr double kMaxLook = 10;

// The script as text the reader takes, one look word per line.
std::string scriptText(const cf::SimScript& script) {
  std::string out;
  for (const cf::SimScriptLine& line : script.lines()) {
    out += std::to_string(line.first) + "-" + std::to_string(line.last);
    for (const cf::ActionName a : line.actions) out += " " + std::string(cf::actionName(a));
    if (line.lookX != 0 || line.lookY != 0)
      out += " look:" + cf::jsNumberText(line.lookX) + "," + cf::jsNumberText(line.lookY);
    out += "\n";
  }
  return out;
}

bool sameLines(const cf::SimScript& a, const cf::SimScript& b) {
  if (a.lines().size() != b.lines().size()) return false;
  for (std::size_t i = 0; i < a.lines().size(); ++i) {
    const cf::SimScriptLine& x = a.lines()[i];
    const cf::SimScriptLine& y = b.lines()[i];
    if (x.first != y.first || x.last != y.last || x.actions != y.actions || x.lookX != y.lookX || x.lookY != y.lookY)
      return false;
  }
  return true;
}

void checkRefusal(std::string_view text, const std::string& error) {
  FUZZ_CHECK(error.rfind("line ", 0) == 0);
  const std::size_t colon = error.find(": ");
  FUZZ_CHECK(colon != std::string::npos && colon > 5);
  const std::string number = error.substr(5, colon - 5);
  FUZZ_CHECK(number.find_first_not_of("0123456789") == std::string::npos && number[0] != '0');
  // Lines end at LF, CR LF or a lone CR.
  std::size_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    lines += text[i] == '\n' || text[i] == '\r';
  }
  FUZZ_CHECK(std::stoull(number) <= lines);
  const std::string why = error.substr(colon + 2);
  FUZZ_CHECK(why == "too many lines" || why.rfind("bad step range '", 0) == 0 || why.rfind("bad look '", 0) == 0 ||
             why.rfind("unknown action '", 0) == 0);
  // An error is one line of printable text: what it quotes is escaped.
  for (const char c : error) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const cf::SimScriptParse parsed = cf::parseSimScript(text);
  if (!parsed.ok) {
    checkRefusal(text, parsed.error);
    return 0;
  }
  FUZZ_CHECK(parsed.error.empty());
  const cf::SimScript& script = parsed.script;
  FUZZ_CHECK(script.lines().size() <= kMaxLines);
  bool oneLookEach = true;  // every line's look fits one look word
  for (const cf::SimScriptLine& line : script.lines()) {
    FUZZ_CHECK(line.first <= line.last && line.last <= kMaxStep);
    FUZZ_CHECK(std::isfinite(line.lookX) && std::isfinite(line.lookY));
    for (const cf::ActionName a : line.actions) FUZZ_CHECK(cf::actionIndex(a) < cf::kActionCount);
    oneLookEach = oneLookEach && std::fabs(line.lookX) <= kMaxLook && std::fabs(line.lookY) <= kMaxLook;
  }

  // Written back, the script reads the same.
  if (oneLookEach) {
    const cf::SimScriptParse again = cf::parseSimScript(scriptText(script));
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(sameLines(again.script, script));
  }

  // At a step near a line's ends, exactly the actions of the lines covering it are down.
  if (!script.lines().empty()) {
    const cf::SimScriptLine& pick = script.lines()[size % script.lines().size()];
    for (const std::uint64_t step : {pick.first, pick.last, pick.last + 1, pick.first > 0 ? pick.first - 1 : 0}) {
      cf::VirtualInput input;
      script.apply(step, input);
      for (std::size_t i = 0; i < cf::kActionCount; ++i) {
        const auto a = static_cast<cf::ActionName>(i);
        bool want = false;
        for (const cf::SimScriptLine& line : script.lines()) {
          if (step < line.first || step > line.last) continue;
          for (const cf::ActionName b : line.actions) want = want || b == a;
        }
        FUZZ_CHECK(input.down(a) == want);
      }
    }
  }
  return 0;
}
