#include "screens/draw.h"
#include "screens/views.h"

namespace screens {

void DrawBuiltInFrame(const ViewFrame& f, int view) {
  ClearSurface(f.target, 255 + 255 * 256 + 255 * 65536);
  DrawImage(f.target, f.images.TopBackground, 0, 0);
  switch (view) {
    case kMainMenu: DrawMainMenuView(f); break;
    case kRomView:
    case kFileView: DrawListView(f, view, false); break;
    case kCheatView: DrawCheatView(f); break;
    case kSettings: DrawSettingsView(f); break;
    case kActCheats: DrawActCheatsView(f); break;
    default: break;
  }
}

}  // namespace screens
