#pragma once
// The screenshot commands: the current view, all six views as six files, or
// one composed overview of all views with the skin's identity.
#include <array>
#include <string>

#include "image/image.h"

namespace app {

void ScreenshotCurrentView();            // "Current View"
void ScreenshotAllViews(bool composed);  // "All Views (Many Files)" / "(Composed)"

// Writes the six views of screens::CaptureAllViews as the files
// base + "_menu." + ext ... base + "_actcheat." + ext.
// Returns why files could not be written, one reason a line ("" when all were).
std::string SaveViewFiles(const std::array<image::Image, 7>& captures, const std::string& base,
                          const std::string& ext);

}  // namespace app
