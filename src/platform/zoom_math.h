#pragma once
// The arithmetic of an integer zoom: a pointer position on the zoomed
// preview back to frame pixels, and the largest zoom a window can take on
// its screen.
namespace platform {

// Each frame pixel covers a zoom x zoom block, so the division rounds
// towards minus infinity: a position left of or above the preview stays
// negative (outside) rather than becoming pixel 0.
constexpr int UnzoomCoordinate(int zoomed, int zoom) {
  if (zoom <= 1) return zoomed;
  return zoomed >= 0 ? zoomed / zoom : -((-zoomed + zoom - 1) / zoom);
}

// The largest zoom from 1 to `wanted` at which a client area of
// `width` x `height` (at zoom 1) fits into `areaWidth` x `areaHeight`, the
// room the screen leaves for a client area. Never below 1: a window that
// does not fit even at zoom 1 is shown at 1.
constexpr int LargestZoomThatFits(int wanted, int width, int height, int areaWidth,
                                  int areaHeight) {
  int zoom = wanted < 1 ? 1 : wanted;
  while (zoom > 1 && (width * zoom > areaWidth || height * zoom > areaHeight)) --zoom;
  return zoom;
}

}  // namespace platform
