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

}  // namespace
