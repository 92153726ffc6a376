#include "screens/draw.h"
#include "screens/views.h"

namespace screens {

namespace {

bool CoversScreen(const image::DisplayImage& image) {
  return !image.Empty() && image.Width() >= 256 && image.Height() >= 192;
}

}  // namespace

void DrawBuiltInFrame(const ViewFrame& f, int view) {
  // The frame starts white. Rows that an opaque full-screen background is
  // about to cover are left out of the clear: the result is the same pixels
  // for less memory traffic.
  constexpr skin::Colour kWhite = 255 + 255 * 256 + 255 * 65536;
  const bool topCovered = CoversScreen(f.images.TopBackground);
  const bool bottomCovered = view >= kMainMenu && view <= kActCheats &&
                             CoversScreen(f.images.BottomBackground) && f.target.height >= 392;
  const int clearFrom = topCovered ? 192 : 0;
  const int clearTo = bottomCovered ? 200 : f.target.height;
  image::Canvas band = f.target;
  band.pixels = f.target.Row(std::min(clearFrom, f.target.height));
  band.height = std::max(0, clearTo - clearFrom);
  ClearSurface(band, kWhite);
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
