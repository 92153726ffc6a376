#pragma once
// The images a module makes through the host functions (GrabScreens,
// LoadImage32 ... LoadImage8), by number. Safe to use from any thread: a
// module draws them on the render thread and loads them on the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/image.h"
#include "modules/sdk_interface.h"

namespace modules {

struct HostImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 24;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, at the image's depth
};

// Registers an image and returns its number (1, 2, ...; never 0).
std::int32_t AddHostImage(HostImage image);
// The image of that number, or null.
std::shared_ptr<const HostImage> FindHostImage(std::int32_t number);
// Frees the image; unknown numbers are ignored.
void FreeHostImage(std::int32_t number);
// Frees every image (the module that owned them is gone).
void FreeAllHostImages();
std::size_t HostImageCount();

// A decoded picture as an image of exactly `bitsPerPixel` (32, 24, 16 or
// 8): the picture as it is when it has that depth, otherwise converted (16:
// five bits per channel, 8: three bits red and green, two blue).
HostImage HostImageAtDepth(const image::Image& picture, int bitsPerPixel);
// Loads the file at that depth; 0 when it cannot be loaded (the platform
// reads regular files only, up to its cap).
std::int32_t LoadHostImage(const std::string& path, int bitsPerPixel);

// Draws the whole image at (x, y) of the canvas, clipped; pixels equal to
// `transparentColour` (red in the low byte; -1 none) are skipped. A canvas
// without pixels or with impossible sizes is left alone.
void DrawTransparentBitmap(const TavrelCanvas& target, const HostImage& image, int x, int y,
                           std::int32_t transparentColour);

}  // namespace modules
