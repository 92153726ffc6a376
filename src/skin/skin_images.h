#pragma once
// The drawable images of the loaded skin: the five bitmaps, the pieces cut
// from the three sheets and the three selection bars. Main thread replaces
// them only while drawing is paused; the render thread reads them.
#include <array>

#include "screens/display_image.h"

namespace skin {

using screens::DisplayImage;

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

}  // namespace skin
