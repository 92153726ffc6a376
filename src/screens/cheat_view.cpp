
#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "screens/status_line.h"
#include "screens/views.h"
#include "skin/colour_text.h"
#include "skin/skin.h"

namespace screens {

namespace {

int BarOpacity() {
  return skin::SelectionOpacity(skin::Get(skin::TheSkin().selectionTransparency));
}

// The range ends at x 248, where the scroll bar begins, so pointing at the bar lights no row.
bool RowHovered(const ViewFrame& f, int y, int height) {
  return PointerIn(f.input, 0, y, 248, y + height) && f.input.renderMode != 2;
}

// The halving rounds down: a text 25 wide centred on 90 starts at 78.
void DrawCentred(const ViewFrame& f, int centre, int y, std::string_view text, skin::Colour c) {
  DrawText(f.target, centre - TextWidth(text) / 2, y, text, c);
}

}  // namespace

int DrawCheatGroupRow(const ViewFrame& f, std::string_view text, int x, int y, bool open) {
  if (RowHovered(f, y, 16)) DrawImageBlended(f.target, f.images.SelectionBar16, 0, y, BarOpacity());
  DrawImageKeyed(f.target, f.images.CheatIcon[open ? 2 : 1], x, y);
  DrawText(f.target, x + 16, y, text, skin::Get(skin::TheSkin().textWindow));
  return y + 16;
}

int DrawCheatRow(const ViewFrame& f, std::string_view text, std::string_view secondLine, int x,
                 int y, int style, bool marked, bool forced) {
  const int height = secondLine.empty() ? 16 : 32;
  if (forced || RowHovered(f, y, height)) {
    DrawImageBlended(f.target, f.images.SelectionBar16, 0, y, BarOpacity());
    if (!secondLine.empty())
      DrawImageBlended(f.target, f.images.SelectionBar16, 0, y + 16, BarOpacity());
  }
  // Style picks the sheet's row (0 middle, 1 bottom), marked its column.
  const int icon = (style == 0 ? 3 : 5) + (marked ? 1 : 0);
  // The index is 3 or 4 for style 0 and 5 or 6 for other styles, the higher one when marked; group
  // rows use 1 and 2.
  DrawImageKeyed(f.target, f.images.CheatIcon[icon], x, y);
  const skin::Colour colour = skin::Get(skin::TheSkin().textWindow);
  DrawText(f.target, x + 16, y, text, colour);
  if (!secondLine.empty()) DrawText(f.target, x + 19, y + 16, secondLine, colour);
  return y + height;
}

void DrawCheatView(const ViewFrame& f) {
  constexpr int y0 = kBottomScreenY;
  const skin::SkinImages& im = f.images;
  // The frame is const but its scroll state is held by reference, so the drag at the end can still
  // change the thumb position.
  ScrollState& s = f.scroll;
  const bool screenshot = f.input.renderMode == 2;

  DrawImage(f.target, im.BottomBackground, 0, y0);
  int y = y0 + 16;
  y = DrawCheatGroupRow(f, "Cheat Group 1", 0, y, true);
  y = DrawCheatRow(f, "Cheat 1", "", 16, y, 0, true, false);
  y = DrawCheatRow(f, "Cheat 2", "", 16, y, 0, false, screenshot);
  y = DrawCheatGroupRow(f, "Cheat Group 2", 0, y, false);
  y = DrawCheatGroupRow(f, "Cheat Group 3", 0, y, true);
  y = DrawCheatRow(f, "Cheat 1", "", 16, y, 1, false, false);
  y = DrawCheatRow(f, "Cheat 2", "", 16, y, 1, true, false);
  // The last row starts at y0 + 128 and ends at y0 + 160; nothing follows it, so the returned y is
  // dropped.
  DrawCheatRow(f, "Cheat 3", "with 2 lines", 16, y, 1, false, false);

  // The thumb is drawn where the previous frame left it; this frame's drag
  // shows from the next frame on. The rows never scroll.
  for (int j = 0; j < 10; ++j) DrawImageKeyed(f.target, im.ScrollTrack, 248, y0 + 16 + 16 * j);
  DrawImageKeyed(f.target, im.ScrollThumb, 248, y0 + 16 + s.CheatThumbPos);
  DragThumb(s.CheatThumbPos, s.CheatDragOffset, f.input.primary, f.input.px, f.input.by());

  const skin::Colour status = skin::Get(skin::TheSkin().textStatus);
  DrawText(f.target, 2, y0 + 1, "Select Cheats", status);
  DrawText(f.target, 252 - TextWidth("Clear"), y0 + 1, "Clear", status);
  DrawStatusLine(f.target, "Start");
}

void DrawActCheatsView(const ViewFrame& f) {
  constexpr int y0 = kBottomScreenY;
  const skin::Skin& sk = skin::TheSkin();

  DrawListView(f, kRomView, true);

  const bool onYes = PointerIn(f.input, 58, y0 + 106, 122, y0 + 131);
  const bool onNo = PointerIn(f.input, 136, y0 + 106, 200, y0 + 131);
  const bool yesLit = f.input.renderMode == 2 || onYes;
  const skin::Colour fill = skin::Get(sk.windowFill), border = skin::Get(sk.windowBorder);
  const skin::Colour button = skin::Get(sk.buttonFill), text = skin::Get(sk.textWindow);
  // The dialog is drawn directly: its fills are plain stores, cheaper than
  // comparing and copying a remembered block of the same size, and its
  // texts are remembered one by one as every text is.
  FillBox(f.target, 38, y0 + 46, 181, 100, fill);
  FrameBox(f.target, 38, y0 + 46, 181, 100, border);
  for (int bx : {58, 136}) {
    // Two rectangles give each button cut-off corners.
    FrameBox(f.target, bx, y0 + 107, 64, 23, border);
    FrameBox(f.target, bx + 1, y0 + 106, 62, 25, border);
  }
  if (yesLit) FillBox(f.target, 60, y0 + 108, 60, 21, button);
  if (onNo) FillBox(f.target, 138, y0 + 108, 60, 21, button);
  DrawCentred(f, 90, y0 + 111, "Yes", text);
  DrawCentred(f, 168, y0 + 111, "No", text);
  DrawCentred(f, 128, y0 + 62, "Do you want to enable", text);
  DrawCentred(f, 128, y0 + 76, "cheat codes for this game?", text);

  // The list's title and status line, drawn twice over themselves (the
  // list draws them, then the dialog's view once more, which darkens their
  // edges). No drawing of the dialog reaches their rows, so both drawings
  // come here, each text as one remembered operation.
  const skin::Colour status = skin::Get(sk.textStatus);
  DrawTextTwice(f.target, 252 - TextWidth("View: ROM"), y0 + 1, "View: ROM", status);
  DrawStatusLine(f.target, f.input.clock, true);
}

}  // namespace screens
