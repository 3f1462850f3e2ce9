#include "app/pause_control.hpp"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(PauseControl, LockLossPausesAndLockOrClickResumes) {
  PauseControl p;
  p.frame(false, false, false, false);
  EXPECT_FALSE(p.paused()) << "not yet locked is not a pause";
  p.frame(true, false, false, false);
  EXPECT_FALSE(p.paused());
  p.frame(false, false, false, false);  // Escape let the pointer go
  EXPECT_TRUE(p.paused());
  EXPECT_TRUE(p.click(false, false)) << "a click asks for the lock";
  EXPECT_TRUE(p.paused()) << "until the lock comes back";
  p.frame(true, false, false, false);
  EXPECT_FALSE(p.paused());
  EXPECT_FALSE(p.click(true, false)) << "locked: nothing to ask for";

  // Aiming over the canvas without lock: Escape pauses, a click resumes.
  PauseControl f;
  f.frame(false, true, false, false);
  EXPECT_FALSE(f.paused());
  f.frame(false, true, true, false);
  EXPECT_TRUE(f.paused());
  f.frame(false, true, false, false);
  EXPECT_TRUE(f.paused()) << "stays paused when the key goes up";
  f.click(false, true);
  EXPECT_FALSE(f.paused());

  // The inventory lets the pointer go on purpose: no pause.
  PauseControl inv;
  inv.frame(true, false, false, false);
  inv.frame(false, false, false, false, true);
  EXPECT_FALSE(inv.paused());

  // Over: losing the lock shows the results, not the pause panel.
  PauseControl o;
  o.frame(true, false, false, false);
  o.frame(false, false, false, true);
  EXPECT_FALSE(o.paused());
}

}  // namespace
}  // namespace cf
