/*
 * Draws the built-in views with the pointer at chosen places and checks which pixels change: hover
 * zones, selection bars, scrolling, dialog buttons and the frame's background. Most tests walk a
 * table of pointer positions that sit on both sides of a zone's edge. Render mode 2 is the
 * screenshot mode, where a fixed entry is lit wherever the pointer is. The suite names are aliases
 * of one fixture, so they share its setup but are reported apart.
 */
#include <gtest/gtest.h>

#include "screens/view_fixture.h"

namespace {

using namespace viewtest;
// The menu, cheat and settings tables write window rows as plain numbers, so moving the bottom
// screen means changing those too.
constexpr int y0 = screens::kBottomScreenY;

// True when some pixel in the rectangle differs from the plain background.
bool Ink(const screens::PreviewSurface& s, int x0, int y0_, int x1, int y1, std::uint32_t bg) {
  // Both ends of the rectangle are included.
  for (int y = y0_; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (s.At(x, y) != bg) return true;
  return false;
}
// Goes column by column, so the first hit is the smallest x in the band, whichever row it is on;
// -1 means the band is blank.
int LeftmostInk(const screens::PreviewSurface& s, int ya, int yb, std::uint32_t bg) {
  for (int x = 0; x < 256; ++x)
    for (int y = ya; y <= yb; ++y)
      if (s.At(x, y) != bg) return x;
  return -1;
}

using MainMenu = ViewTest;

// The edges themselves are outside: for the first icon x 16 and 80 light nothing, 17 and 79 do,
// and the same holds for y 264 and 328. In mode 2 the pointer at x 200 would be over the third
// entry, yet the first is lit.
TEST_F(MainMenu, HoverZonesAreExclusiveAndScreenshotsLightTheFirstEntry) {
  struct Case {
    int px, py, mode, lit;
  } cases[] = {
      {16, 270, 1, 0},  {17, 270, 1, 1},  {79, 270, 1, 1},  {80, 270, 1, 0},   {88, 270, 1, 0},
      {100, 270, 1, 2}, {239, 300, 1, 3}, {240, 300, 1, 0}, {50, 264, 1, 0},   {50, 265, 1, 1},
      {50, 327, 1, 1},  {50, 328, 1, 0},  {200, 270, 2, 1}, {-11, -211, 1, 0}, {-11, -211, 2, 1},
  };
  // Left edges of the 64-pixel icons. Adding 32 samples the middle, well away from the magenta
  // corner pixel.
  const int xs[] = {16, 96, 176};
  const char* titles[] = {"Games / Homebrew", "Media", "Settings / Misc"};
  for (const auto& c : cases) {
    Frame(screens::kMainMenu, c.px, c.py, false, c.mode);
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(At(xs[i - 1] + 32, y0 + 96), Px(i == c.lit ? LitColour(i) : PlainColour(i)))
          << "pointer " << c.px << "," << c.py << " mode " << c.mode << " entry " << i;
    // The title strip must have text exactly when an entry is lit.
    const bool title = Ink(surface, 0, y0 + 1, 255, y0 + 14, Px(kBottom));
    EXPECT_EQ(title, c.lit != 0) << c.px << "," << c.py;
    if (c.lit != 0) {
      // Centred on x 128. The first letter may begin with a blank column or two, hence the
      // allowance of 2 pixels.
      const int x = 128 - screens::TextWidth(titles[c.lit - 1]) / 2;
      const int left = LeftmostInk(surface, y0 + 1, y0 + 14, Px(kBottom));
      EXPECT_GE(left, x);
      EXPECT_LE(left, x + 2);
    }
  }
  // The icons' magenta pixels let the background through.
  EXPECT_EQ(At(16, y0 + 64), Px(kBottom));
  EXPECT_EQ(At(96, y0 + 64), Px(kBottom));
}

using ListView = ViewTest;

std::uint32_t BarPixelOfRow(const screens::PreviewSurface& s, int k) {
  return s.At(240, y0 + 16 + 40 * k + 38);
}

// Neighbouring rows share an edge that belongs to neither: 56 is the end of row 0 and the start of
// row 1 and lights nothing, while 57 lights row 1. In mode 2 row 1 is lit even with the pointer at
// 150, which is over row 3.
TEST_F(ListView, SelectionBarsFollowThePointerWithExclusiveBounds) {
  struct Case {
    int px, by, mode, lit;
  } cases[] = {
      {100, 17, 1, 0},  {100, 16, 1, -1},  {100, 56, 1, -1},   {100, 57, 1, 1},  {0, 30, 1, -1},
      {1, 30, 1, 0},    {247, 30, 1, 0},   {248, 30, 1, -1},   {100, 175, 1, 3}, {100, 176, 1, -1},
      {100, 150, 2, 1}, {-11, -211, 2, 1}, {-11, -211, 1, -1},
  };
  for (int view : {screens::kRomView, screens::kFileView})
    for (const auto& c : cases) {
      Frame(view, c.px, y0 + c.by, false, c.mode);
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(BarPixelOfRow(surface, k), k == c.lit ? BlendedBar() : Px(kBottom))
            << "view " << view << " pointer " << c.px << "," << c.by << " row " << k;
    }
}

// One entry per 14 pixels, rounded down: 13 / 14 is 0, 27 / 14 is 1 and 112 / 14 is 8. The largest
// position is the 160-pixel track less the 48-pixel thumb, 112, where entries 8 to 11 show.
TEST_F(ListView, FirstVisibleEntryFollowsTheThumb) {
  struct Case {
    int thumb, first;
  } cases[] = {{0, 0}, {13, 0}, {14, 1}, {27, 1}, {28, 2}, {112, 8}};
  for (int view : {screens::kRomView, screens::kFileView})
    for (const auto& c : cases) {
      scroll.ListThumbPos = c.thumb;
      // The pointer is off the window so that no bar covers a row; the reference rows have none.
      Frame(view, -11, -211);
      // Each row as DrawListRow alone draws it on the plain background.
      for (int k = 0; k < 4; ++k) {
        screens::PreviewSurface ref;
        screens::DrawImage(ref.Canvas(), images.BottomBackground, 0, y0);
        screens::ViewFrame rf{ref.Canvas(), images, input, scroll};
        const int y = y0 + 16 + 40 * k;
        screens::DrawListRow(rf, view, screens::SampleList()[c.first + k], y);
        // Stops at x 248, where the scrollbar begins. ASSERT ends the test at the first wrong
        // pixel, where EXPECT could report up to 9920 for one row.
        for (int yy = y; yy < y + 40; ++yy)
          for (int x = 0; x < 248; ++x)
            ASSERT_EQ(At(x, yy), ref.At(x, yy)) << "thumb " << c.thumb << " row " << k;
      }
      // The middle of the 48-pixel thumb.
      EXPECT_EQ(At(252, y0 + 16 + c.thumb + 24), Px(kThumb));
    }
}

TEST_F(ListView, RowsShowTheirLines) {
  auto inkRows = [&](int view, int entry) {
    screens::PreviewSurface ref;
    screens::DrawImage(ref.Canvas(), images.BottomBackground, 0, y0);
    screens::ViewFrame rf{ref.Canvas(), images, input, scroll};
    screens::DrawListRow(rf, view, screens::SampleList()[entry], y0 + 16);
    int lines = 0;
    // Lines are 12 pixels apart but only 8 of them are searched, so a letter reaching slightly out
    // of its line doesn't count for the next. Ink adds 1 or 0.
    for (int line = 0; line < 3; ++line)
      lines += Ink(ref, 40, y0 + 16 + 12 * line + 2, 247, y0 + 16 + 12 * line + 9, Px(kBottom));
    return lines;
  };
  EXPECT_EQ(inkRows(screens::kRomView, 3), 3);   // Castlevania, Portrait of Ruin, Konami
  EXPECT_EQ(inkRows(screens::kRomView, 1), 2);   // Big Brain Academy, Nintendo
  EXPECT_EQ(inkRows(screens::kFileView, 0), 1);  // ".." has no size line
  EXPECT_EQ(inkRows(screens::kFileView, 11), 2);
}

// The frames depend on each other: each starts from the drag offset and thumb position the one
// before left. An offset of 0 means no drag is going on.
TEST_F(ListView, ThumbDragging) {
  // Press on the track below the thumb: nothing.
  Frame(screens::kRomView, 252, y0 + 100, true);
  EXPECT_EQ(scroll.ListDragOffset, 0);
  // A released frame in between makes the next press a new one.
  Frame(screens::kRomView, 252, y0 + 100, false);
  // px 248 is outside the thumb; 249 inside.
  Frame(screens::kRomView, 248, y0 + 40, true);
  EXPECT_EQ(scroll.ListDragOffset, 0);
  Frame(screens::kRomView, 249, y0 + 40, false);
  Frame(screens::kRomView, 249, y0 + 40, true);
  // The offset is the pointer's row in the bottom screen less the thumb position, 40 - 0. The
  // thumb starts 16 rows down, so a press on it never gives 0.
  EXPECT_EQ(scroll.ListDragOffset, 40);
  // While dragging the thumb follows the pointer anywhere and no row is lit.
  Frame(screens::kRomView, 100, y0 + 90, true);
  // 90 - 40 = 50. The pointer is over row 1 here, which would be lit without the drag.
  EXPECT_EQ(scroll.ListThumbPos, 50);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(BarPixelOfRow(surface, k), Px(kBottom));
  Frame(screens::kRomView, 100, y0 + 300, true);
  // 300 - 40 = 260 is cut to the largest position, 112.
  EXPECT_EQ(scroll.ListThumbPos, 112);
  Frame(screens::kRomView, -11, -211, true);  // left the window: reads as far above
  EXPECT_EQ(scroll.ListThumbPos, 0);
  Frame(screens::kRomView, 100, y0 + 120, true);
  // The offset outlives both limits: 120 - 40 = 80.
  EXPECT_EQ(scroll.ListThumbPos, 80);
  Frame(screens::kRomView, 100, y0 + 120, false);
  EXPECT_EQ(scroll.ListDragOffset, 0);
  EXPECT_EQ(scroll.ListThumbPos, 80);
  // Row 120 of the screen is 104 below the list's top, and 104 / 40 gives row 2.
  EXPECT_EQ(BarPixelOfRow(surface, 2), BlendedBar());  // released: highlights are back
}

using CheatView = ViewTest;

// Rows are 16 pixels high with edges that light nothing. The eighth entry takes two lines, so the
// pointer on either one lights indexes 7 and 8 together. Mode 2 lights index 2.
TEST_F(CheatView, RowHighlights) {
  const int rowY[] = {216, 232, 248, 264, 280, 296, 312, 328, 344};  // 344: second line of row 8
  struct Case {
    int px, py, mode;
    std::vector<int> lit;  // indexes into rowY
  } cases[] = {
      {100, 220, 1, {0}},    {0, 220, 1, {}},    {248, 220, 1, {}},   {247, 220, 1, {0}},
      {100, 216, 1, {}},     {100, 232, 1, {}},  {100, 233, 1, {1}},  {100, 336, 1, {7, 8}},
      {100, 350, 1, {7, 8}}, {100, 336, 2, {2}}, {-11, -211, 2, {2}}, {-11, -211, 1, {}},
  };
  for (const auto& c : cases) {
    Frame(screens::kCheatView, c.px, c.py, false, c.mode);
    for (int r = 0; r < 9; ++r) {
      const bool lit = std::find(c.lit.begin(), c.lit.end(), r) != c.lit.end();
      EXPECT_EQ(At(240, rowY[r] + 8), lit ? BlendedBar() : Px(kBottom))
          << "pointer " << c.px << "," << c.py << " mode " << c.mode << " row " << r;
    }
  }
  // Icons by group state and cheat style/mark.
  const int iconAt[][3] = {{0, 216, 2}, {16, 232, 4}, {16, 248, 3}, {0, 264, 1},
                           {0, 280, 2}, {16, 296, 5}, {16, 312, 6}, {16, 328, 5}};
  Frame(screens::kCheatView, -11, -211);
  // Each entry is x, y and the icon's number. Icons 1 and 2 stand at x 0, icons 3 to 6 at x 16;
  // adding 8 hits the middle of the icon, past its magenta corner.
  for (const auto& i : iconAt) EXPECT_EQ(At(i[0] + 8, i[1] + 8), Px(CheatColour(i[2]))) << i[1];
}

TEST_F(CheatView, ThumbDragsWithoutMovingRowsAndShowsOneFrameLater) {
  Frame(screens::kCheatView, -11, -211);
  // A copy, since the next Frame draws over the surface.
  const std::vector<std::uint32_t> before = surface.pixels;
  Frame(screens::kCheatView, 252, y0 + 40, true);
  EXPECT_EQ(scroll.CheatDragOffset, 40);
  Frame(screens::kCheatView, 252, y0 + 100, true);
  EXPECT_EQ(scroll.CheatThumbPos, 60);
  EXPECT_EQ(At(252, y0 + 16 + 60 + 24 + 24), Px(kTrack)) << "the move shows from the next frame";
  Frame(screens::kCheatView, 252, y0 + 100, false);
  EXPECT_EQ(At(252, y0 + 16 + 60 + 24), Px(kThumb));
  // Only the rows are compared, without the scrollbar. The pointer was off the rows in both
  // frames, so no bar may differ.
  for (int y = y0 + 16; y < y0 + 176; ++y)
    for (int x = 0; x < 248; ++x) ASSERT_EQ(At(x, y), before[y * 256 + x]) << x << "," << y;
  EXPECT_EQ(scroll.ListThumbPos, 0) << "independent of the list views";
  // Highlights are not suppressed while the cheat thumb is dragged.
  Frame(screens::kCheatView, 252, y0 + 100, true);
  // The press before this took hold of the thumb at 60. Row 20 of the screen is over the first
  // entry, which lights up although the button is still down; the list views light nothing here.
  Frame(screens::kCheatView, 100, 220, true);
  EXPECT_EQ(At(240, 224), BlendedBar());
}

using ActCheats = ViewTest;

// Mode 2 keeps Yes filled but doesn't switch off hovering: with the pointer on No, both buttons
// are filled.
TEST_F(ActCheats, DialogButtonsAndTheListBehind) {
  struct Case {
    int px, py, mode;
    bool yes, no;
  } cases[] = {
      {-11, -211, 1, false, false},    {-11, -211, 2, true, false},
      {90, y0 + 118, 1, true, false},  {58, y0 + 118, 1, false, false},
      {121, y0 + 118, 1, true, false}, {150, y0 + 118, 1, false, true},
      {150, y0 + 118, 2, true, true},  {150, y0 + 106, 1, false, false},
      {150, y0 + 130, 1, false, true},
  };
  for (const auto& c : cases) {
    Frame(screens::kActCheats, c.px, c.py, false, c.mode);
    EXPECT_EQ(At(62, y0 + 110), Px(c.yes ? kButtonFill : kWindowFill)) << c.px << "," << c.py;
    EXPECT_EQ(At(140, y0 + 110), Px(c.no ? kButtonFill : kWindowFill)) << c.px << "," << c.py;
  }
  EXPECT_EQ(At(38, y0 + 46), Px(kWindowBorder));
  EXPECT_EQ(At(218, y0 + 145), Px(kWindowBorder));
  EXPECT_EQ(At(100, y0 + 50), Px(kWindowFill));
  EXPECT_EQ(At(58, y0 + 106), Px(kWindowFill)) << "button corners are cut off";
  EXPECT_EQ(At(58, y0 + 107), Px(kWindowBorder));
  EXPECT_EQ(At(59, y0 + 106), Px(kWindowBorder));

  // No row behind the dialog is ever lit, but the thumb still scrolls it.
  for (int mode : {1, 2}) {
    // This point is right of the dialog and over row 0 of the list, which the plain list view
    // would light; in mode 2 it would light row 1.
    Frame(screens::kActCheats, 240, y0 + 30, false, mode);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(BarPixelOfRow(surface, k), Px(kBottom));
  }
  Frame(screens::kActCheats, 252, y0 + 40, true);
  Frame(screens::kActCheats, 252, y0 + 130, true);
  // Pressed at 40 with the thumb at 0, then 130 - 40 = 90.
  EXPECT_EQ(scroll.ListThumbPos, 90);
}

using Settings = ViewTest;

// Entries are 14 pixels apart with edges that light nothing: 248 is out, 249 is in. The spacer at
// 304 stays dark, as the pointer at 310 shows, and mode 2 lights index 5.
TEST_F(Settings, OpaqueBarUnderTheHoveredEntry) {
  const int entryY[] = {248, 262, 276, 290, 304, 318, 332};  // 304 is the spacer
  struct Case {
    int px, py, mode, lit;
  } cases[] = {
      {100, 255, 1, 0},  {39, 255, 1, -1},  {40, 255, 1, 0},   {217, 255, 1, 0},
      {218, 255, 1, -1}, {100, 248, 1, -1}, {100, 249, 1, 0},  {100, 310, 1, -1},
      {100, 325, 1, 5},  {100, 255, 2, 5},  {-11, -211, 2, 5},
  };
  for (const auto& c : cases) {
    Frame(screens::kSettings, c.px, c.py, false, c.mode);
    for (int e = 0; e < 7; ++e)
      EXPECT_EQ(At(210, entryY[e] + 7), e == c.lit ? Px(kSelection) : Px(kWindowFill))
          << "pointer " << c.px << "," << c.py << " mode " << c.mode << " entry " << e;
  }
  EXPECT_EQ(At(38, y0 + 39), Px(kWindowBorder));
  EXPECT_EQ(At(218, y0 + 153), Px(kWindowBorder));
  // A faint selection level changes the blended bars only.
  skin::TheSkin().selectionTransparency = 1;
  // The level set above lives in the global skin; the next test's SetUp puts it back.
  Frame(screens::kSettings, 100, 255);
  EXPECT_EQ(At(210, 255), Px(kSelection));
}

using WholeFrame = ViewTest;

// Views 0 and 7 are outside the range that has a bottom screen: the top picture is still drawn,
// but below the gap the white stays.
TEST_F(WholeFrame, ClearsToWhiteAndDrawsTheTopScreen) {
  for (int view : {0, 1, 2, 3, 4, 5, 6, 7}) {
    ViewTest::Frame(view, -11, -211);
    EXPECT_EQ(At(0, 0), Px(kTop));
    EXPECT_EQ(At(255, 191), Px(kTop));
    for (int y = 192; y < 200; ++y) EXPECT_EQ(At(128, y), 0xFFFFFFu) << "gap row " << y;
    const bool hasBottom = view >= 1 && view <= 6;
    // Row 371 is below the dialogs, the cheat rows and the text of the last list row, so it shows
    // bare background in views 1 to 6.
    EXPECT_EQ(At(128, 391 - 20), hasBottom ? Px(kBottom) : 0xFFFFFFu) << view;
  }
}

}  // namespace
