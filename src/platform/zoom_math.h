#pragma once
// The arithmetic of an integer zoom: whether a zoomed window fits a screen,
// and a pointer position on the zoomed preview back to frame pixels. Each
// frame pixel covers a zoom x zoom block, so the division rounds towards
// minus infinity: a position left of or above the preview stays negative
// (outside) rather than becoming pixel 0.
namespace platform {

constexpr int UnzoomCoordinate(int zoomed, int zoom) {
  if (zoom <= 1) return zoomed;
  return zoomed >= 0 ? zoomed / zoom : -((-zoomed + zoom - 1) / zoom);
}

// The largest zoom up to `wanted` (at least 1) at which a client area of
// width x height unzoomed fits an area of areaWidth x areaHeight (the
// screen's, less the window frame).
constexpr int LargestZoomThatFits(int width, int height, int areaWidth, int areaHeight,
                                  int wanted) {
  int zoom = wanted < 1 ? 1 : wanted;
  while (zoom > 1 && (width * zoom > areaWidth || height * zoom > areaHeight)) --zoom;
  return zoom;
}

}  // namespace platform
