/*
 * Draws the bottom screen's main menu: three icons, lit or plain, with the lit one's title centred
 * above them. The loop keeps the lit entry's number for the title drawn after it; 0 means none is
 * lit and no title appears.
 */
#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "screens/status_line.h"
#include "screens/views.h"
#include "skin/skin.h"

namespace screens {

void DrawMainMenuView(const ViewFrame& f) {
  constexpr int y0 = kBottomScreenY;
  struct Entry {
    int x;
    const char* title;
  };
  static constexpr Entry entries[] = {
      {16, "Games / Homebrew"}, {96, "Media"}, {176, "Settings / Misc"}};
  const bool screenshot = f.input.renderMode == 2;

  DrawImage(f.target, f.images.BottomBackground, 0, y0);
  int selected = 0;
  for (int i = 1; i <= 3; ++i) {
    const int x = entries[i - 1].x;
    // Tested before the screenshot choice, so the test is recorded in either mode.
    const bool hovered = PointerIn(f.input, x, y0 + 64, x + 64, y0 + 128);
    // In screenshot drawing entry 1 alone is lit, whatever the pointer does.
    const bool lit = i == 1 ? (hovered || screenshot) : (hovered && !screenshot);
    if (lit) {
      DrawImageKeyed(f.target, f.images.MenuIconLit[i], x, y0 + 64);
      selected = i;
    } else {
      DrawImageKeyed(f.target, f.images.MenuIconPlain[i], x, y0 + 64);
    }
  }
  const skin::Colour status = skin::Get(skin::TheSkin().textStatus);
  if (selected != 0) {
    const char* title = entries[selected - 1].title;
    // A title 50 pixels wide starts at 128 - 25 = 103.
    DrawText(f.target, 128 - TextWidth(title) / 2, y0 + 1, title, status);
  }
  DrawStatusLine(f.target, f.input.clock);
}

}  // namespace screens
