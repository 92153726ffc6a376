#pragma once
// The screenshot commands: the current view, all six views as six files, or
// one composed overview of all views with the skin's identity.
#include <array>
#include <string>

#include "image/image.h"

namespace app {

void ScreenshotCurrentView();            // "Current View"
void ScreenshotAllViews(bool composed);  // "All Views (Many Files)" / "(Composed)"

// The eight captures of the all-views commands, in the order they are taken:
// views 1 to 6 (screenshot drawing when the option is on), then view 1 again
// in live drawing. Leaves RenderMode at 1.
std::array<image::Image, 7> CaptureAllViews();
// Writes the six files base + "_menu." + ext ... base + "_actcheat." + ext.
// Returns why files could not be written, one reason a line ("" when all were).
std::string SaveViewFiles(const std::array<image::Image, 7>& captures, const std::string& base,
                          const std::string& ext);
// The 792 x 602 overview: the first Main Menu capture whole, the bottom
// screens of the others in two columns, a divider and the skin information.
image::Image ComposeOverview(const std::array<image::Image, 7>& captures);

}  // namespace app
