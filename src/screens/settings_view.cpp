/*
 * Draws the settings screen: background, framed window, seven rows of 14 pixels, then the title
 * and status line. Each row returns the y of the next, so the order of the calls is the layout.
 * Later drawing covers earlier drawing, so the window must come before the rows.
 */
#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "screens/status_line.h"
#include "screens/views.h"
#include "skin/skin.h"

namespace screens {

int DrawSettingsEntry(const ViewFrame& f, std::string_view text, int x, int y, bool forced) {
  if (text.empty()) return y + 14;
  // Render mode 2 ignores the pointer; only a forced row gets the bar then.
  const bool hovered = PointerIn(f.input, x, y, x + 179, y + 14) && f.input.renderMode != 2;
  // Drawn opaque: the selection transparency does not apply here.
  if (forced || hovered) DrawImage(f.target, f.images.SelectionBar14, x, y);
  DrawText(f.target, x + 10, y, text, skin::Get(skin::TheSkin().textWindow));
  return y + 14;
}

void DrawSettingsView(const ViewFrame& f) {
  constexpr int y0 = kBottomScreenY;
  const skin::Skin& sk = skin::TheSkin();
  DrawImage(f.target, f.images.BottomBackground, 0, y0);
  FillBox(f.target, 38, y0 + 39, 181, 115, skin::Get(sk.windowFill));
  FrameBox(f.target, 38, y0 + 39, 181, 115, skin::Get(sk.windowBorder));
  const bool screenshot = f.input.renderMode == 2;
  int y = y0 + 48;
  y = DrawSettingsEntry(f, "Enhanced Mode: Enabled", 39, y, false);
  y = DrawSettingsEntry(f, "Cheat Codes: Disabled", 39, y, false);
  y = DrawSettingsEntry(f, "LCD Brightness: 2", 39, y, false);
  y = DrawSettingsEntry(f, "Language: English", 39, y, false);
  y = DrawSettingsEntry(f, "", 39, y, false);
  // Row six starts at y0 + 48 + 5 * 14 = y0 + 118 and is the one highlighted in render mode 2.
  y = DrawSettingsEntry(f, "Boot from Slot 2", 39, y, screenshot);
  DrawSettingsEntry(f, "Return to Main Menu", 39, y, false);

  const char* title = "Settings / Misc";
  DrawText(f.target, 128 - TextWidth(title) / 2, y0 + 1, title, skin::Get(sk.textStatus));
  DrawStatusLine(f.target, f.input.clock);
}

}  // namespace screens
