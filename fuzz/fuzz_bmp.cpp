// libFuzzer entry point for the BMP decoder.
#include <cstddef>
#include <cstdint>

#include "decoded_image_check.h"

// Runs the shared decode check with lossless set, so small pictures must come back from the
// encoder with identical colours.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzcheck::CheckDecode(
      {data, size}, image::DecodeBmp,
      [](const image::Image& im, std::vector<std::uint8_t>& out) {
        out = image::EncodeBmp24(im);
        return true;
      },
      true);
  return 0;
}
