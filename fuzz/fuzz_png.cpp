// libFuzzer entry point for the PNG decoder.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "decoded_image_check.h"

namespace {

void Check(std::span<const std::uint8_t> data) {
  fuzzcheck::CheckDecode(
      data, image::DecodePng,
      [](const image::Image& im, std::vector<std::uint8_t>& out) {
        return image::EncodePng24(im, out);
      },
      true);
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
