#pragma once
// The arithmetic of an integer zoom: a pointer position on the zoomed
// preview back to frame pixels. Each frame pixel covers a zoom x zoom block,
// so the division rounds towards minus infinity: a position left of or
// above the preview stays negative (outside) rather than becoming pixel 0.
namespace platform {

constexpr int UnzoomCoordinate(int zoomed, int zoom) {
  if (zoom <= 1) return zoomed;
  return zoomed >= 0 ? zoomed / zoom : -((-zoomed + zoom - 1) / zoom);
}

}  // namespace platform
