/*
 * Copies the surface into an image of the same size, setting each pixel's top byte: 0x00123456
 * becomes 0xFF123456.
 */
#include "screens/preview_surface.h"

namespace screens {

image::Image ImageOfSurface(const PreviewSurface& surface) {
  image::Image image;
  image.width = kSurfaceWidth;
  image.height = kSurfaceHeight;
  image.bitsPerPixel = 24;
  image.pixels.resize(surface.pixels.size());
  for (std::size_t i = 0; i < surface.pixels.size(); ++i)
    image.pixels[i] = 0xFF000000u | surface.pixels[i];
  return image;
}

}  // namespace screens
