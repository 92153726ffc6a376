// libFuzzer entry point for the JPEG decoder.
#include <cstddef>
#include <cstdint>

#include "decoded_image_check.h"

// Runs the shared check with lossless false: small pictures must encode at quality 75, but are not
// decoded again for comparison.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzcheck::CheckDecode(
      {data, size}, image::DecodeJpeg,
      [](const image::Image& im, std::vector<std::uint8_t>& out) {
        return image::EncodeJpeg(im, 75, out);
      },
      false);
  return 0;
}
