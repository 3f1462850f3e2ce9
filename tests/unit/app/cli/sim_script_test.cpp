#include "app/cli/sim_script.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(SimScript, ParsesRangesActionsAndLook) {
  const auto parsed = parseSimScript("# walk then jump\n0-120 forward sprint\n121 jump\n\n130-131 look:0.5,-0.25\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  ASSERT_EQ(parsed.script.lines.size(), 3u);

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

TEST(SimScript, RefusesBadLinesWithTheirNumber) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"0-10 fly", "line 1: unknown action 'fly'"},
      {"0-10 forward\n10-5 jump", "line 2: bad step range '10-5'"},
      {"-3 jump", "line 1: bad step range '-3'"},
      {"x jump", "line 1: bad step range 'x'"},
      {"1e3 jump", "line 1: bad step range '1e3'"},
      {"0 look:nan,0", "line 1: bad look 'look:nan,0'"},
      {"0 look:1", "line 1: bad look 'look:1'"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseSimScript(c.text);
    EXPECT_FALSE(parsed.ok) << c.text;
    EXPECT_EQ(parsed.error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace cf
