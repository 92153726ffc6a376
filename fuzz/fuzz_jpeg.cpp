// libFuzzer entry point for the JPEG decoder.
#include <cstddef>
#include <cstdint>

#include "decoded_image_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzcheck::CheckDecode(
      {data, size}, platform::DecodeJpeg,
      [](const platform::Image& im, std::vector<std::uint8_t>& out) {
        return platform::EncodeJpeg(im, 75, out);
      },
      false);
  return 0;
}
