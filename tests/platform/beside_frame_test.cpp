// Where a tool window goes beside the main window.
#include <gtest/gtest.h>

#include "platform/ui_windows.h"

namespace {

TEST(BesideFrame, RightThenLeftThenMovingTheOtherAlwaysOnTheScreen) {
  const ui::Rect screen{0, 0, 1280, 1024};
  struct Case {
    const char* what;
    ui::Rect other;
    int w, h;
    int x, y;    // the window's frame
    int otherX;  // where the other window is then
  } cases[] = {
      {"room on the right", {100, 50, 400, 480}, 620, 350, 500, 50, 100},
      {"exactly fits on the right", {0, 50, 660, 480}, 620, 350, 660, 50, 0},
      {"only room on the left", {700, 50, 400, 480}, 620, 350, 80, 50, 700},
      {"neither side, more room right: the other moves left",
       {300, 50, 400, 480},
       620,
       350,
       660,
       50,
       260},
      {"neither side, more room left: the other moves right",
       {600, 50, 400, 480},
       620,
       350,
       0,
       50,
       620},
      {"the other window centred", {447, 284, 385, 470}, 602, 350, 678, 284, 293},
      {"the other window low on the screen", {100, 900, 400, 480}, 620, 350, 500, 674, 100},
      {"the other window above the screen", {100, -200, 400, 480}, 620, 350, 500, 0, 100},
      {"the other window off the right edge", {1200, 50, 400, 480}, 620, 350, 580, 50, 1200},
      {"both too wide for the screen: against the roomier edge",
       {300, 50, 800, 480},
       620,
       350,
       0,
       50,
       300},
      {"wider than the screen", {100, 50, 400, 480}, 1500, 350, 0, 50, 100},
      {"taller than the screen", {100, 50, 400, 480}, 620, 1100, 500, 0, 100},
  };
  // The right side is taken if the frame fits there, as 100 + 400 + 620 = 1120 within 1280,
  // otherwise the left, as 700 - 620 = 80. With 300 free on the left and 580 on the right neither
  // fits: the window goes to 1280 - 620 = 660 and the other to 660 - 400 = 260.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ui::Beside b = ui::BesideFrame(c.other, c.w, c.h, screen);
    EXPECT_EQ(b.window.x, c.x);
    // The top edges line up unless the window would leave the screen: 900 becomes 1024 - 350 =
    // 674, and -200 becomes 0.
    EXPECT_EQ(b.window.y, c.y);
    EXPECT_EQ(b.window.w, c.w);
    EXPECT_EQ(b.window.h, c.h);
    EXPECT_EQ(b.other.x, c.otherX);
    EXPECT_EQ(b.other.y, c.other.y);  // moved sideways only
    EXPECT_EQ(b.other.w, c.other.w);
  }
  // A second screen to the right of the first: the same rule in its
  // coordinates.
  const ui::Beside b = ui::BesideFrame({1380, 60, 400, 480}, 620, 350, {1280, 0, 1024, 768});
  // The screen's right edge is 1280 + 1024 = 2304. The other window has 100 free on its left and
  // 524 on its right, so the window takes the right edge.
  EXPECT_EQ(b.window.x, 2304 - 620);
  EXPECT_EQ(b.other.x, 2304 - 620 - 400);
}

}  // namespace
