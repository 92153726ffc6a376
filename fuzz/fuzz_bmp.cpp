// libFuzzer entry point for the BMP decoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Image image;
  std::string error;
  if (platform::DecodeBmp(std::span<const std::uint8_t>(data, size), image, &error)) {
    // A decoded picture always holds exactly width * height pixels.
    if (image.Empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
        static_cast<std::int64_t>(image.pixels.size()) > platform::kMaxImagePixels) {
      __builtin_trap();
    }
    // Small pictures also make the round trip through the encoder, which
    // keeps every colour and drops alpha.
    if (image.pixels.size() <= 4096) {
      std::vector<std::uint8_t> encoded = platform::EncodeBmp24(image);
      if (encoded.empty()) __builtin_trap();
      platform::Image again;
      if (!platform::DecodeBmp(encoded, again) || again.pixels.size() != image.pixels.size()) {
        __builtin_trap();
      }
      for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        if (again.pixels[i] != (image.pixels[i] | 0xFF000000u)) __builtin_trap();
      }
    }
  } else if (!image.pixels.empty()) {
    __builtin_trap();
  }
  return 0;
}
