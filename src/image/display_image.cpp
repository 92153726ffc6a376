/*
 * Builds images as a shared, read-only pixel buffer plus a source rectangle, so cutting or keying
 * one changes only its small DisplayImage.
 */
#include "image/display_image.h"

#include <algorithm>

namespace image {

DisplayImage MakeDisplayImage(std::shared_ptr<const Pixels> pixels) {
  DisplayImage image;
  // The size is read before the move below empties the pointer; null pixels leave a zero
  // rectangle.
  if (pixels) image.source = {0, 0, pixels->width, pixels->height};
  image.pixels = std::move(pixels);
  return image;
}

DisplayImage MakeFilledImage(int width, int height, std::int32_t colour) {
  auto pixels = std::make_shared<Pixels>();
  pixels->width = width;
  pixels->height = height;
  pixels->data.assign(static_cast<std::size_t>(width) * height, SurfacePixel(colour));
  pixels->solid = SurfacePixel(colour);
  return MakeDisplayImage(std::move(pixels));
}

DisplayImage CutPiece(const DisplayImage& sheet, Rect rect) {
  DisplayImage piece;
  piece.pixels = sheet.pixels;
  const int sheetW = sheet.pixels ? sheet.pixels->width : 0;
  const int sheetH = sheet.pixels ? sheet.pixels->height : 0;
  // Both edges are clamped, so x -5 with width 20 on a wide sheet gives x0 0, x1 15, width 15. The
  // sheet's transparent colour is not carried over.
  int x0 = std::clamp(rect.x, 0, sheetW), y0 = std::clamp(rect.y, 0, sheetH);
  int x1 = std::clamp(rect.x + rect.width, 0, sheetW);
  int y1 = std::clamp(rect.y + rect.height, 0, sheetH);
  piece.source = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  return piece;
}

void SetTransparentColour(DisplayImage& image, std::int32_t colour) {
  image.transparent = SurfacePixel(colour);
}

}  // namespace image
