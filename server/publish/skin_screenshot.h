#pragma once
// The small screenshot of a skin in the catalogue: the Main Menu view, both
// screens (256 x 392 with the gap rows), drawn by the program's own renderer
// as a screenshot draws it, and scaled smoothly to the 150 x 230 the browser
// shows.
#include <string>

#include "image/image.h"

namespace skindbserver {

inline constexpr int kScreenshotWidth = 150;
inline constexpr int kScreenshotHeight = 230;

// Loads the skin at `skinXmlPath` into the process's skin (not thread-safe:
// the renderer draws the one loaded skin) and draws its screenshot. False
// with a reason when the skin or one of its bitmaps does not load.
bool RenderSkinScreenshot(const std::string& skinXmlPath, image::Image* out, std::string* error);

// Loads the skin at `skinXmlPath` into the process's skin to draw pictures
// of it: the files are only read (no 24-bit conversion offer). False with a
// one-line reason when skin.xml does not read or a bitmap is missing (the
// program's message for it).
bool LoadSkinToDraw(const std::string& skinXmlPath, std::string* error);

// Box-filter scaling: every target pixel is the area-weighted mean of the
// source pixels it covers.
image::Image ScaleSmooth(const image::Image& source, int width, int height);

}  // namespace skindbserver
