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

// The largest zoom, up to the one wanted, whose client area fits.
TEST(ZoomMath, LargestZoomThatFits) {
  struct Case {
    int w, h, areaW, areaH, wanted, zoom;
  } cases[] = {
      {383, 442, 1264, 976, 4, 2},  {383, 442, 1264, 976, 2, 2}, {383, 442, 1264, 976, 1, 1},
      {383, 442, 784, 552, 3, 1},   {383, 442, 100, 100, 4, 1},  {383, 442, 3824, 2112, 4, 4},
      {383, 442, 1532, 1768, 4, 4},  // exactly x4
      {383, 442, 1531, 1768, 4, 3}, {383, 442, 1264, 976, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::LargestZoomThatFits(c.w, c.h, c.areaW, c.areaH, c.wanted), c.zoom)
        << c.areaW << "x" << c.areaH << " wanting x" << c.wanted;
}

}  // namespace
