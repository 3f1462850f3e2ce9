#include "app/cli/sim_script.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

using namespace std::literals;

TEST(SimScript, ParsesRangesActionsAndLook) {
  const auto parsed = parseSimScript("# walk then jump\n0-120 forward sprint\n121 jump\n\n130-131 look:0.5,-0.25\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  ASSERT_EQ(parsed.script.lines().size(), 3u);

  VirtualInput in;
  const struct {
    std::uint64_t step;
    bool forward, sprint, jump;
  } cases[] = {{0, true, true, false}, {120, true, true, false}, {121, false, false, true}, {122, false, false, false}};
  for (const auto& c : cases) {
    parsed.script.apply(c.step, in);
    in.update();
    EXPECT_EQ(in.down(ActionName::forward), c.forward) << c.step;
    EXPECT_EQ(in.down(ActionName::sprint), c.sprint) << c.step;
    EXPECT_EQ(in.down(ActionName::jump), c.jump) << c.step;
  }
  in.consumeLook();
  parsed.script.apply(130, in);
  const LookDelta look = in.consumeLook();
  EXPECT_EQ(look.dx, 0.5);
  EXPECT_EQ(look.dy, -0.25);
}

// Overlapping ranges: every line in force at a step counts, its look added in the order of the
// lines, from the step a range starts through the step it ends.
TEST(SimScript, OverlappingRangesAddUpStepByStep) {
  const auto parsed = parseSimScript(
      "0-10 forward look:0.1,0\n"
      "5-15 jump look:0.2,0.5\n"
      "5-5 forward look:0.3,0\n"
      "16 fire\n"
      "99999999-100000000 crouch look:0,-1\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const struct {
    std::uint64_t step;
    bool forward, jump, fire, crouch;
    double dx, dy;
  } cases[] = {
      {0, true, false, false, false, 0.1, 0},
      {4, true, false, false, false, 0.1, 0},
      {5, true, true, false, false, 0.1 + 0.2 + 0.3, 0.5},
      {6, true, true, false, false, 0.1 + 0.2, 0.5},
      {10, true, true, false, false, 0.1 + 0.2, 0.5},
      {11, false, true, false, false, 0.2, 0.5},
      {15, false, true, false, false, 0.2, 0.5},
      {16, false, false, true, false, 0, 0},
      {17, false, false, false, false, 0, 0},
      {99999998, false, false, false, false, 0, 0},
      {99999999, false, false, false, true, 0, -1},
      {100000000, false, false, false, true, 0, -1},
      {100000001, false, false, false, false, 0, 0},
      {3, true, false, false, false, 0.1, 0},  // steps need not come in order
  };
  VirtualInput in;
  for (const auto& c : cases) {
    in.consumeLook();
    parsed.script.apply(c.step, in);
    EXPECT_EQ(in.down(ActionName::forward), c.forward) << c.step;
    EXPECT_EQ(in.down(ActionName::jump), c.jump) << c.step;
    EXPECT_EQ(in.down(ActionName::fire), c.fire) << c.step;
    EXPECT_EQ(in.down(ActionName::crouch), c.crouch) << c.step;
    const LookDelta look = in.consumeLook();
    EXPECT_EQ(look.dx, c.dx) << c.step;
    EXPECT_EQ(look.dy, c.dy) << c.step;
  }
}

// A script saved with a byte-order mark, or with lone CRs as line ends, reads as the same lines.
TEST(SimScript, ReadsAsABrowsersTextReaderWould) {
  const std::string_view texts[] = {"0-10 forward\n11 jump\n", "\xef\xbb\xbf" "0-10 forward\n11 jump\n",
                                    "0-10 forward\r11 jump\r", "\xef\xbb\xbf" "0-10 forward\r\n11 jump"};
  for (const std::string_view text : texts) {
    const auto parsed = parseSimScript(text);
    ASSERT_TRUE(parsed.ok) << text << ": " << parsed.error;
    ASSERT_EQ(parsed.script.lines().size(), 2u) << text;
    EXPECT_EQ(parsed.script.lines()[0].last, 10u) << text;
    EXPECT_EQ(parsed.script.lines()[1].first, 11u) << text;
    EXPECT_EQ(parsed.script.lines()[1].actions, std::vector<ActionName>{ActionName::jump}) << text;
  }
}

TEST(SimScript, RefusesBadLinesWithTheirNumber) {
  const struct {
    std::string_view text;
    const char* error;
  } cases[] = {
      {"0-10 fly", "line 1: unknown action 'fly'"},
      {"0-10 forward\n10-5 jump", "line 2: bad step range '10-5'"},
      {"-3 jump", "line 1: bad step range '-3'"},
      {"x jump", "line 1: bad step range 'x'"},
      {"1e3 jump", "line 1: bad step range '1e3'"},
      {"0 look:nan,0", "line 1: bad look 'look:nan,0'"},
      {"0 look:1", "line 1: bad look 'look:1'"},
      {"0 look:,", "line 1: bad look 'look:,'"},                 // an empty number is not 0
      {"0 look:0.1,", "line 1: bad look 'look:0.1,'"},
      {"0 look:0x5,0", "line 1: bad look 'look:0x5,0'"},         // decimals only
      {"0 look:0,0b1", "line 1: bad look 'look:0,0b1'"},
      {"0 look:\xc2\xa0" "1,0", "line 1: bad look 'look:\xc2\xa0" "1,0'"},  // no white space around
      {"0 look:1,2,3", "line 1: bad look 'look:1,2,3'"},
      // Script text is echoed with control characters escaped.
      {"0 fly\x1b[2J\x00zz"sv, "line 1: unknown action 'fly\\x1b[2J\\x00zz'"},
      {"0\x0b" "fly", "line 1: bad step range '0\\x0bfly'"},
      // Line ends as a browser's text reader sees them: LF, CR LF and a lone CR.
      {"0 jump\r1 fly", "line 2: unknown action 'fly'"},
      {"0 jump\r\n1 fly", "line 2: unknown action 'fly'"},
      {"0 jump\r\r\n\n1 fly", "line 4: unknown action 'fly'"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseSimScript(c.text);
    EXPECT_FALSE(parsed.ok) << c.text;
    EXPECT_EQ(parsed.error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace cf
