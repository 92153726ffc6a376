#include "platform/zoom_math.h"

#include <gtest/gtest.h>

namespace {

// A pointer on the zoomed preview, back in frame pixels: every frame pixel
// is a zoom x zoom block, and positions left of or above the preview stay
// outside (negative) instead of collapsing onto pixel 0.
TEST(ZoomMath, PointerPositionsAreDividedBackToFramePixels) {
  struct Case {
    int zoomed, zoom, frame;
  } cases[] = {
      {0, 1, 0},   {255, 1, 255}, {-1, 1, -1},  // x1 is the identity
      {0, 3, 0},   {2, 3, 0},     {3, 3, 1},     {767, 3, 255},  {768, 3, 256}, {-1, 3, -1},
      {-3, 3, -1}, {-4, 3, -2},   {-30, 3, -10}, {1567, 4, 391}, {7, 2, 3},     {-1, 2, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::UnzoomCoordinate(c.zoomed, c.zoom), c.frame)
        << c.zoomed << " at x" << c.zoom;
}

// The main window (383 x 442 at x1) on common screens: the largest zoom
// whose client area fits the room the screen leaves, never above the one
// asked for and never below 1.
TEST(ZoomMath, LargestZoomThatFitsTheArea) {
  struct Case {
    int wanted, areaWidth, areaHeight, fits;
  } cases[] = {
      {4, 1280, 1024 - 30, 2},  // a 1280 x 1024 screen less a title bar
      {3, 1280, 1024, 2},      {2, 1280, 1024, 2},  {1, 1280, 1024, 1}, {4, 1920, 1080, 2},
      {4, 3840, 2160, 4},      {3, 3840, 2160, 3},  {4, 1149, 1326, 3},  // exactly x3: fits
      {4, 1148, 1326, 2},                                                // one pixel short in width
      {4, 1149, 1325, 2},  // one pixel short in height
      {2, 300, 300, 1},    // too small even for x1: x1
      {0, 3840, 2160, 1},      {-5, 3840, 2160, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::LargestZoomThatFits(c.wanted, 383, 442, c.areaWidth, c.areaHeight), c.fits)
        << "x" << c.wanted << " in " << c.areaWidth << " x " << c.areaHeight;
}

}  // namespace
