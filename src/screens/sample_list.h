#pragma once
// The sample game list of the Rom and File views.
#include <array>
#include <string>
#include <vector>

#include "image/display_image.h"

namespace screens {

struct SampleEntry {
  std::string fileName;
  std::string title;
  std::string subtitle;
  std::string publisher;
  image::DisplayImage icon;  // 32 x 32, or empty
  int sizeMb = 0;
};

// Built once at start-up, never changed afterwards.
const std::vector<SampleEntry>& SampleList();
// The twelve 32 x 32 icons (icon 0, the parent folder, on magenta).
const std::array<image::DisplayImage, 12>& SampleIcons();

// Makes the icons, fills the list and sets AppState.SampleListSpan (entries
// minus 5). Must run before any frame is drawn; running it again rebuilds
// the same list.
void BuildSampleList();

}  // namespace screens
