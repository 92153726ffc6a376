// libFuzzer entry point for the PNG decoder.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image.h"

namespace {

void Check(std::span<const std::uint8_t> data) {
  platform::Image image;
  std::string error;
  if (!platform::DecodePng(data, image, &error)) {
    if (!image.pixels.empty()) __builtin_trap();
    return;
  }
  // A decoded picture always holds exactly width * height pixels.
  if (image.Empty() ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height ||
      static_cast<std::int64_t>(image.pixels.size()) > platform::kMaxImagePixels) {
    __builtin_trap();
  }
  // Small pictures also make the round trip through the encoder, which
  // keeps every colour and drops alpha.
  if (image.pixels.size() <= 4096) {
    std::vector<std::uint8_t> encoded;
    if (!platform::EncodePng24(image, encoded)) __builtin_trap();
    platform::Image again;
    if (!platform::DecodePng(encoded, again) || again.pixels.size() != image.pixels.size()) {
      __builtin_trap();
    }
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      if (again.pixels[i] != (image.pixels[i] | 0xFF000000u)) __builtin_trap();
    }
  }
}

std::uint32_t Be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(std::span<const std::uint8_t>(data, size));
  // Mutations nearly always break chunk CRCs, which stops libpng at the
  // first damaged chunk; a copy with every CRC recomputed reaches the code
  // behind that check.
  std::vector<std::uint8_t> fixed(data, data + size);
  bool changed = false;
  for (std::size_t at = 8; at + 12 <= fixed.size();) {
    const std::uint32_t length = Be32(&fixed[at]);
    if (length > fixed.size() - at - 12) break;
    const auto crc = static_cast<std::uint32_t>(crc32(0, &fixed[at + 4], length + 4));
    std::uint8_t* p = &fixed[at + 8 + length];
    if (Be32(p) != crc) {
      changed = true;
      for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    at += 12 + length;
  }
  if (changed) Check(fixed);
  return 0;
}
