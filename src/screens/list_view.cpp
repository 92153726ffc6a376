#include <string>

#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "screens/status_line.h"
#include "screens/views.h"
#include "skin/colour_text.h"
#include "skin/skin.h"
#include "state/app_state.h"

namespace screens {

void DrawListRow(const ViewFrame& f, int view, const SampleEntry& entry, int y) {
  if (!entry.icon.Empty()) {
    // The sample icons are keyed on magenta (set when they are made).
    DrawImageKeyed(f.target, entry.icon, 4, y + 4);
  }
  const skin::Colour colour = skin::Get(skin::TheSkin().textList);
  if (view == kRomView) {
    DrawText(f.target, 40, y, entry.title, colour);
    if (!entry.subtitle.empty()) {
      DrawText(f.target, 40, y + 12, entry.subtitle, colour);
      DrawText(f.target, 40, y + 24, entry.publisher, colour);
    } else {
      DrawText(f.target, 40, y + 12, entry.publisher, colour);
    }
  } else {
    DrawText(f.target, 40, y, entry.fileName, colour);
    if (entry.fileName != "..")
      DrawText(f.target, 40, y + 12, std::to_string(entry.sizeMb) + " mbytes", colour);
  }
}

void DrawListView(const ViewFrame& f, int view, bool behindDialog) {
  constexpr int y0 = kBottomScreenY;
  const skin::SkinImages& im = f.images;
  ScrollState& s = f.scroll;

  DrawImage(f.target, im.BottomBackground, 0, y0);

  // The first visible entry follows the thumb as the previous frame left it.
  int span = state::App().SampleListSpan.load(std::memory_order_relaxed);
  const int step = std::max(1, 112 / std::max(1, span + 1));
  const int first = s.ListThumbPos / step;

  DragThumb(s.ListThumbPos, s.ListDragOffset, f.input.primary, f.input.px, f.input.by());

  if (!behindDialog && s.ListDragOffset == 0) {
    const int opacity = skin::SelectionOpacity(skin::Get(skin::TheSkin().selectionTransparency));
    for (int k = 0; k < 4; ++k) {
      const bool hovered = PointerIn(f.input, 0, y0 + 16 + 40 * k, 248, y0 + 56 + 40 * k);
      // Screenshot drawing lights the second row alone.
      const bool lit =
          k == 1 ? (hovered || f.input.renderMode == 2) : (hovered && f.input.renderMode != 2);
      if (lit) DrawImageBlended(f.target, im.SelectionBar40, 0, y0 + 16 + 40 * k, opacity);
    }
  }

  for (int j = 0; j < 10; ++j) DrawImageKeyed(f.target, im.ScrollTrack, 248, y0 + 16 + 16 * j);
  DrawImageKeyed(f.target, im.ScrollThumb, 248, y0 + 16 + s.ListThumbPos);

  const auto& list = SampleList();
  for (int i = first; i <= first + 3 && i < static_cast<int>(list.size()); ++i)
    DrawListRow(f, view, list[static_cast<std::size_t>(i)], y0 + 16 + 40 * (i - first));

  if (behindDialog) return;
  const skin::Colour status = skin::Get(skin::TheSkin().textStatus);
  const char* title = view == kRomView ? "View: ROM" : "View: File";
  DrawText(f.target, 252 - TextWidth(title), y0 + 1, title, status);
  DrawStatusLine(f.target, f.input.clock);
}

}  // namespace screens
