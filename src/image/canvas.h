#pragma once
// A view onto 32-bit 0x00RRGGBB pixels owned by someone else: the preview
// surface, a screenshot, a module's drawing target.
#include <cstdint>

namespace image {

struct Canvas {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // in pixels

  std::uint32_t* Row(int y) const { return pixels + static_cast<long>(y) * stride; }
};

}  // namespace image
