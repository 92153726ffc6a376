// libFuzzer entry point for the JPEG decoder.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Image image;
  std::string error;
  if (platform::DecodeJpeg(std::span<const std::uint8_t>(data, size), image, &error)) {
    // A decoded picture always holds exactly width * height pixels.
    if (image.Empty() ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
        static_cast<std::int64_t>(image.pixels.size()) > platform::kMaxImagePixels) {
      __builtin_trap();
    }
    // Small pictures also go through the encoder.
    if (image.pixels.size() <= 4096) {
      std::vector<std::uint8_t> encoded;
      if (!platform::EncodeJpeg(image, 75, encoded)) __builtin_trap();
    }
  } else if (!image.pixels.empty()) {
    __builtin_trap();
  }
  return 0;
}
