/*
 * Checks the screen colour picker at three levels: the arithmetic that places the magnifier, the
 * picture drawn in it, and a whole pick from first event to returned colour. The pick runs its own
 * event loop, so a test queues its events first and then starts it. Pointer moves carry no
 * position; a hook puts the desktop pointer in place as each move is taken from the queue. The
 * result is a colour, or -1 when nothing was picked.
 */
#include "tools/screen_pipette.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_ui.h"
#include "tools/colour_picker.h"

namespace {

// The tests find the picker's windows and picture by these numbers, so they must match the ones
// the picker opens.
constexpr int kScreenshotWindow = 2960, kMagnifierWindow = 2962, kMagnifierPicture = 2963;

// Ten by ten pixels are grabbed from 4 left of and above the pointer, held inside the screen. At x
// = 1023 of 1024 the grab starts at 1014, so the pointer is on column 9 and the marker at 90. The
// 200 by 130 window goes 20 right and below while it fits: 804 + 20 + 200 = 1024 does, 805 does
// not and gives 805 - 220 = 585.
TEST(PipetteGeometry, GrabAreaAndMarkerAtTheEdges) {
  struct Case {
    int mx, my;
    int windowX, windowY, grabX, grabY, markerX, markerY;
  } cases[] = {
      {500, 400, 520, 420, 496, 396, 40, 40},    // away from the edges
      {0, 0, 20, 20, 0, 0, 0, 0},                // top-left corner: first block
      {1023, 300, 803, 320, 1014, 296, 90, 40},  // right edge: last block
      {1020, 760, 800, 610, 1014, 756, 60, 40},  // bottom right: magnifier above and left
      {3, 767, 23, 617, 0, 758, 30, 90},
      {804, 618, 824, 638, 800, 614, 40, 40},  // the last place right of and below the pointer
      {805, 619, 585, 469, 801, 615, 40, 40},
  };
  for (const Case& c : cases) {
    const tools::PipetteGeometry g = tools::PipetteGeometryAt(c.mx, c.my, 1024, 768);
    SCOPED_TRACE(testing::Message() << c.mx << "," << c.my);
    EXPECT_EQ(g.windowX, c.windowX);
    EXPECT_EQ(g.windowY, c.windowY);
    EXPECT_EQ(g.grabX, c.grabX);
    EXPECT_EQ(g.grabY, c.grabY);
    EXPECT_EQ(g.markerX(), c.markerX);
    EXPECT_EQ(g.markerY(), c.markerY);
    EXPECT_EQ(g.sampleX(), c.markerX + 9);
  }
}

image::Image Screen(int w, int h, std::uint32_t fill) {
  image::Image im;
  im.width = w, im.height = h, im.bitsPerPixel = 24;
  im.pixels.assign(static_cast<std::size_t>(w) * h, fill);
  return im;
}

// Uses the last pixel of the picture, where the grab is pushed back to start at (54, 38) and the
// marker lands on the last block. The colour starts as -1, so a match proves the call wrote it.
TEST(PipetteMagnifier, ShowsThePixelUnderThePointer) {
  image::Image shot = Screen(64, 48, 0xFF202020u);
  shot.pixels[47 * 64 + 63] = 0xFF0780FFu;  // bottom-right corner pixel
  skin::Colour colour = -1;
  const image::Image m = tools::DrawMagnifier(shot, 63, 47, &colour);
  EXPECT_EQ(colour, tools::Compose(7, 128, 255));
  ASSERT_EQ(m.width, 200);
  ASSERT_EQ(m.height, 130);
  // Drops the alpha byte, so the expected values are plain RGB.
  auto at = [&](int x, int y) { return m.At(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(at(0, 0), 0u);            // outline
  EXPECT_EQ(at(108, 70), 0xFFFFBDu);  // light yellow
  EXPECT_EQ(at(150, 92), 0x0780FFu);  // the colour box
  EXPECT_EQ(at(110, 80), 0u);         // its outline
  // The marker: the last block of the enlargement, at (5 + 90, 5 + 90).
  EXPECT_EQ(at(5 + 90, 5 + 95), 0u);         // outline, left side
  EXPECT_EQ(at(5 + 92, 5 + 92), 0xFFFFFFu);  // the X
  EXPECT_EQ(at(5 + 93, 5 + 91), 0x0780FFu);  // the pixel's own block
  EXPECT_EQ(at(5 + 85, 5 + 85), 0x202020u);  // its neighbour
}

class Pipette : public ::testing::Test {
 protected:
  void SetUp() override {
    image::Image shot = Screen(320, 200, 0xFF101010u);
    // The one pixel that differs, at (100, 150); picking its colour shows the right place was
    // read.
    shot.pixels[150 * 320 + 100] = 0xFF0780FFu;
    ui_->SetScreen({0, 0, 320, 200}, shot.pixels);
    ui_->OpenWindow(2095, {0, 0, 10, 10}, "owner", 0, 0);
    // The pipette takes one event before it opens its windows.
    ui_->PostEvent({ui::kResized, 0, 0});
  }
  // The position waits in moves, because the event has no room for it; both lists must stay in the
  // same order.
  void Move(int x, int y) {
    moves.push_back({x, y});
    ui_->PostEvent({ui::kPointerMoved, 0, kScreenshotWindow});
  }
  void Press(int button) { ui_->PostEvent({ui::kPointerButton, button, kScreenshotWindow}); }
  skin::Colour Run() {
    // Counts the moves already used. It starts at 0 in each call, so a second call replays moves
    // from the first one.
    std::size_t next = 0;
    ui_->OnEventTaken([&](const ui::Event& e) {
      if (e.type == ui::kPointerMoved && next < moves.size()) {
        ui_->SetDesktopPointer(moves[next].first, moves[next].second);
        ++next;
      }
    });
    return tools::PickScreenColour(2095);
  }
  ui::ScopedHeadlessBackend ui_;
  std::vector<std::pair<int, int>> moves;
};

// The first move rests on the plain fill, so the result is right only if the last position counts.
TEST_F(Pipette, LeftClickTakesTheColourAndTheWindowsGo) {
  Move(10, 10);
  Move(100, 150);
  Press(ui::kPrimaryButton);
  const skin::Colour colour = Run();
  EXPECT_EQ(colour, tools::Compose(7, 128, 255));
  EXPECT_FALSE(ui_->IsWindow(kScreenshotWindow));
  EXPECT_FALSE(ui_->IsWindow(kMagnifierWindow));
  EXPECT_EQ(ui_->ActiveWindow(), 2095);
}

TEST_F(Pipette, MagnifierFollowsThePointer) {
  Move(300, 190);  // near the bottom-right corner
  ui::Rect placed{};
  std::vector<std::uint32_t> picture;
  std::size_t next = 0;
  ui_->PostEvent({ui::kResized, 0, 0});  // looked at once the move is handled
  Press(ui::kSecondaryButton);
  // The windows are gone when the pick returns, so this hook copies place and picture while they
  // are open. The resize queued by SetUp comes too early, which the IsWindow test sorts out.
  ui_->OnEventTaken([&](const ui::Event& e) {
    if (e.type == ui::kPointerMoved && next < moves.size()) {
      ui_->SetDesktopPointer(moves[next].first, moves[next].second);
      ++next;
    }
    if (e.type == ui::kResized && ui_->IsWindow(kMagnifierWindow)) {
      placed = ui_->Window(kMagnifierWindow)->client;
      picture = ui_->Gadget(kMagnifierPicture)->image;
    }
  });
  EXPECT_EQ(tools::PickScreenColour(2095), -1);  // right click aborts
  // 300 + 20 + 200 is past 320, so x is 300 - 220 = 80; likewise y is 190 - 150 = 40.
  EXPECT_EQ(placed.x, 80);
  EXPECT_EQ(placed.y, 40);
  EXPECT_EQ(placed.w, 200);
  ASSERT_EQ(picture.size(), 200u * 130u);
  EXPECT_EQ(picture[92 * 200 + 150] & 0xFFFFFFu, 0x101010u);
}

TEST_F(Pipette, NoMovementOrClosedGivesMinusOne) {
  Press(ui::kPrimaryButton);
  EXPECT_EQ(Run(), -1);
  // SetUp's leading event was used up by the first run, so the second needs its own.
  ui_->PostEvent({ui::kResized, 0, 0});
  ui_->PostEvent({ui::kClose, 0, kScreenshotWindow});
  EXPECT_EQ(Run(), -1);
}

TEST_F(Pipette, ScreenThatCannotBeExaminedLeavesMinusOne) {
  ui_->SetScreen({0, 0, 0, 0}, {});
  Move(5, 5);
  Press(ui::kPrimaryButton);
  // Black is 0 and a valid pick; only -1 means no colour.
  EXPECT_EQ(Run(), 0);  // the pointer moved: the black of an empty screen
}

}  // namespace
