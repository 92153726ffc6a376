#pragma once
// The drawable images of the loaded skin: the five bitmaps, the pieces cut
// from the three sheets and the three selection bars. Main thread replaces
// them only while drawing is paused; the render thread reads them.
#include <array>

#include "image/display_image.h"

namespace skin {

using image::DisplayImage;

struct SkinImages {
  DisplayImage TopBackground;
  DisplayImage BottomBackground;
  DisplayImage MenuIconSheet;
  DisplayImage CheatIconSheet;
  DisplayImage ScrollbarStrip;
  // Index 1..3 (index 0 unused), as the menu entries are numbered.
  std::array<DisplayImage, 4> MenuIconLit;
  std::array<DisplayImage, 4> MenuIconPlain;
  // Index 1..6 (index 0 unused).
  std::array<DisplayImage, 7> CheatIcon;
  DisplayImage ScrollThumb;
  DisplayImage ScrollTrack;
  DisplayImage SelectionBar40;  // 256 x 40, list rows
  DisplayImage SelectionBar16;  // 256 x 16, cheat rows
  DisplayImage SelectionBar14;  // 179 x 14, settings entries
};

SkinImages& TheSkinImages();

// Which of the five bitmaps.
enum class SkinBitmap { Top, Bottom, MenuIcons, CheatIcons, Scrollbar };

// The size each bitmap is made for.
struct BitmapSize {
  int width = 0, height = 0;
};
constexpr BitmapSize ExpectedSize(SkinBitmap which) {
  switch (which) {
    case SkinBitmap::Top:
    case SkinBitmap::Bottom: return {256, 192};
    case SkinBitmap::MenuIcons: return {128, 192};
    case SkinBitmap::CheatIcons: return {32, 48};
    case SkinBitmap::Scrollbar: return {8, 64};
  }
  return {};
}

// Where the pieces sit on their sheets. Menu entries and cheat icons are
// numbered from 1: the menu sheet holds one entry per row (highlighted look
// left, normal right), the cheat sheet two icons per row.
constexpr image::Rect MenuIconLitRect(int entry) { return {0, 64 * (entry - 1), 64, 64}; }
constexpr image::Rect MenuIconPlainRect(int entry) { return {64, 64 * (entry - 1), 64, 64}; }
constexpr image::Rect CheatIconRect(int icon) {
  return {16 * ((icon - 1) % 2), 16 * ((icon - 1) / 2), 16, 16};
}
constexpr image::Rect kScrollThumbRect{0, 0, 8, 48};
constexpr image::Rect kScrollTrackRect{0, 48, 8, 16};

}  // namespace skin
