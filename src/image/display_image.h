#pragma once
// An image in the surface's pixel format (0x00RRGGBB). Pieces cut from a
// sheet share the sheet's pixels and differ only in their source rectangle
// and transparent colour.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace image {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> data;  // width * height, 0x00RRGGBB
  // Set when every pixel has this one value (the selection bars), so the
  // blended draw can work from per-channel tables.
  std::optional<std::uint32_t> solid;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct DisplayImage {
  std::shared_ptr<const Pixels> pixels;  // null = no image
  Rect source;                           // the part that is drawn
  std::uint32_t transparent = 0;         // surface pixel skipped by the keyed draw

  bool Empty() const { return !pixels || source.width <= 0 || source.height <= 0; }
  int Width() const { return source.width; }
  int Height() const { return source.height; }
};

// Surface pixel of a colour (0x00BBGGRR, red in the low byte, as skins store
// colours) and back.
constexpr std::uint32_t SurfacePixel(std::int32_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  return ((u & 0xFFu) << 16) | (u & 0xFF00u) | ((u >> 16) & 0xFFu);
}
constexpr std::int32_t ColourOfPixel(std::uint32_t p) {
  return static_cast<std::int32_t>(((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16));
}

// A whole image over the given pixels.
DisplayImage MakeDisplayImage(std::shared_ptr<const Pixels> pixels);
// A w x h image filled with one colour.
DisplayImage MakeFilledImage(int width, int height, std::int32_t colour);
// A piece of `sheet`: its rectangle cut at the sheet's right and bottom edges
// (a piece outside the sheet is empty). Shares the sheet's pixels.
DisplayImage CutPiece(const DisplayImage& sheet, Rect rect);
// Sets the colour the keyed draw skips. An image whose colour was never set
// skips black.
void SetTransparentColour(DisplayImage& image, std::int32_t colour);

}  // namespace image
