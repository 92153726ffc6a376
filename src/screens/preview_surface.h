#pragma once
// The 256 x 392 surface the simulated screens are drawn on: the top screen
// in rows 0..191, the bottom screen in rows 200..391, a gap between them.
#include <cstdint>
#include <vector>

#include "image/canvas.h"
#include "image/image.h"

namespace screens {

constexpr int kSurfaceWidth = 256;
constexpr int kSurfaceHeight = 392;
constexpr int kBottomScreenY = 200;  // y0 of the bottom screen

struct PreviewSurface {
  std::vector<std::uint32_t> pixels =
      std::vector<std::uint32_t>(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight);

  image::Canvas Canvas() { return {pixels.data(), kSurfaceWidth, kSurfaceHeight, kSurfaceWidth}; }
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * kSurfaceWidth + x];
  }
};

// The surface's pixels as an opaque 24-bit image.
image::Image ImageOfSurface(const PreviewSurface& surface);

}  // namespace screens
