#pragma once
// Decoded pictures and the three codecs (BMP, PNG, JPEG).
//
// A decoded Image holds 0xAARRGGBB pixels, top row first. `bitsPerPixel`
// is the depth the picture counts as for the handheld's 24-bit rule:
//   BMP  - the bit count in the file's header (1, 4, 8, 16, 24 or 32);
//   PNG  - 32 when the picture has alpha (an alpha colour type or a tRNS
//          chunk), otherwise 24, whatever the stored bit depth;
//   JPEG - 24.
// Decoders never trust the file: sizes are checked against the data and
// against kMaxImagePixels before anything is allocated.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "os/input_limits.h"

namespace image {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, 0xAARRGGBB
  int bitsPerPixel = 0;
  bool hasAlpha = false;

  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// No decoder makes an image with more pixels than this (8192 x 8192).
using os::kMaxImagePixels;

enum class ImageFormat { Unknown, Bmp, Png, Jpeg };

// Format by the file's leading bytes ("BM", the PNG signature, FF D8 FF).
ImageFormat SniffImageFormat(std::span<const std::uint8_t> data);

// Each returns false and sets *error (when given) for data it cannot decode;
// `out` is then left empty. A picture of more than `maxPixels` pixels (at
// most kMaxImagePixels) is refused from its header, before any allocation.
bool DecodeBmp(std::span<const std::uint8_t> data, Image& out, std::string* error = nullptr,
               std::int64_t maxPixels = kMaxImagePixels);
bool DecodePng(std::span<const std::uint8_t> data, Image& out, std::string* error = nullptr,
               std::int64_t maxPixels = kMaxImagePixels);
bool DecodeJpeg(std::span<const std::uint8_t> data, Image& out, std::string* error = nullptr,
                std::int64_t maxPixels = kMaxImagePixels);
// Picks the decoder by SniffImageFormat.
bool DecodeImage(std::span<const std::uint8_t> data, Image& out, std::string* error = nullptr,
                 std::int64_t maxPixels = kMaxImagePixels);
// Reads (a regular file of at most os::kMaxImageFileBytes) and decodes a file.
bool LoadImageFile(const std::string& path, Image& out, std::string* error = nullptr,
                   std::int64_t maxPixels = kMaxImagePixels);

// Encoders drop alpha. BMP: uncompressed 24-bit, bottom-up, BITMAPINFOHEADER.
// PNG: 8-bit RGB, no interlace, no row filter, zlib at `level` (1..9; 9 is
// the smallest, 6 some three times faster for files a few percent larger).
// JPEG: baseline, 4:2:0 as libjpeg's defaults, the given quality (1..100).
std::vector<std::uint8_t> EncodeBmp24(const Image& image);
bool EncodePng24(const Image& image, std::vector<std::uint8_t>& out, std::string* error = nullptr,
                 int level = 9);
bool EncodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out,
                std::string* error = nullptr);

}  // namespace image
