// Where a tool window goes beside the main window.
#include <gtest/gtest.h>

#include "platform/ui_tools.h"

namespace {

TEST(BesideFrame, RightThenLeftThenTheRoomierEdgeAlwaysOnTheScreen) {
  const ui::Rect screen{0, 0, 1280, 1024};
  struct Case {
    const char* what;
    ui::Rect other;
    int w, h;
    int x, y;
  } cases[] = {
      {"room on the right", {100, 50, 400, 480}, 620, 350, 500, 50},
      {"exactly fits on the right", {0, 50, 660, 480}, 620, 350, 660, 50},
      {"only room on the left", {700, 50, 400, 480}, 620, 350, 80, 50},
      {"neither side: the right edge has more room", {300, 50, 400, 480}, 620, 350, 660, 50},
      {"neither side: the left edge has more room", {600, 50, 400, 480}, 620, 350, 0, 50},
      {"the other window low on the screen", {100, 900, 400, 480}, 620, 350, 500, 674},
      {"the other window above the screen", {100, -200, 400, 480}, 620, 350, 500, 0},
      {"the other window off the right edge", {1200, 50, 400, 480}, 620, 350, 580, 50},
      {"wider than the screen", {100, 50, 400, 480}, 1500, 350, 0, 50},
      {"taller than the screen", {100, 50, 400, 480}, 620, 1100, 500, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ui::Rect r = ui::BesideFrame(c.other, c.w, c.h, screen);
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.w, c.w);
    EXPECT_EQ(r.h, c.h);
  }
  // A second screen to the right of the first: the same rule in its
  // coordinates.
  const ui::Rect r = ui::BesideFrame({1380, 60, 400, 480}, 620, 350, {1280, 0, 1024, 768});
  EXPECT_EQ(r.x, 2304 - 620);
  EXPECT_EQ(r.y, 60);
}

}  // namespace
