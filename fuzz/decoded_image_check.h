#pragma once
// What every decoder must guarantee, checked by the fuzz targets: a decode
// that fails leaves no pixels; one that succeeds holds exactly width * height
// pixels within the cap; a tighter bound (as a skin slot sets) gives the
// same picture or a refusal, never a larger one; small pictures survive
// their encoder (which keeps every colour and drops alpha) when the format
// is lossless.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/image.h"

namespace fuzzcheck {

using Decoder = bool (*)(std::span<const std::uint8_t>, image::Image&, std::string*, std::int64_t);
using Encoder = bool (*)(const image::Image&, std::vector<std::uint8_t>&);

inline void CheckDecode(std::span<const std::uint8_t> data, Decoder decode, Encoder encode,
                        bool lossless) {
  image::Image image;
  std::string error;
  if (!decode(data, image, &error, image::kMaxImagePixels)) {
    if (!image.pixels.empty()) __builtin_trap();
    return;
  }
  if (image.Empty() ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
      static_cast<std::int64_t>(image.pixels.size()) > image::kMaxImagePixels) {
    __builtin_trap();
  }
  // One pixel less than the picture's size refuses it; its size admits it.
  const auto size = static_cast<std::int64_t>(image.pixels.size());
  image::Image bounded;
  if (decode(data, bounded, nullptr, size - 1) || !bounded.pixels.empty()) __builtin_trap();
  if (!decode(data, bounded, nullptr, size) || bounded.pixels != image.pixels) __builtin_trap();
  if (image.pixels.size() > 4096) return;
  std::vector<std::uint8_t> encoded;
  if (!encode(image, encoded) || encoded.empty()) __builtin_trap();
  if (!lossless) return;
  image::Image again;
  if (!decode(encoded, again, nullptr, image::kMaxImagePixels) ||
      again.pixels.size() != image.pixels.size())
    __builtin_trap();
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    if (again.pixels[i] != (image.pixels[i] | 0xFF000000u)) __builtin_trap();
}

}  // namespace fuzzcheck
