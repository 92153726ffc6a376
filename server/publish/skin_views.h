#pragma once
// The pictures of a skin's page in the web gallery: the six views as the
// "All Views (Many Files)" screenshot command takes them and the 792 x 602
// overview of "All Views (Composed)", drawn by the same code as the program's
// screenshot commands and `tavrel render --view all|composed`.
#include <array>
#include <string>

#include "image/image.h"

namespace skindbserver {

struct SkinViews {
  std::array<image::Image, 6> views;  // 256 x 392 each: Main Menu ... Act. Cheats
  image::Image overview;              // 792 x 602
};

// Loads the skin at `skinXmlPath` into the process's skin (not thread-safe,
// as RenderSkinScreenshot) and draws its pictures in screenshot drawing with
// a fixed clock, so the same skin always gives the same pictures. False with
// a reason when the skin or one of its bitmaps does not load.
bool RenderSkinViews(const std::string& skinXmlPath, SkinViews* out, std::string* error);

}  // namespace skindbserver
