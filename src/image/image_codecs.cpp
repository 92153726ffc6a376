// Format detection and the decoders' common entry points.
#include <algorithm>
#include <array>

#include "image/image.h"
#include "os/file_io.h"

namespace image {

ImageFormat SniffImageFormat(std::span<const std::uint8_t> data) {
  static constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                                '\r', '\n', 0x1A, '\n'};
  // Each length test stands before the byte reads it guards, so empty or very short data falls
  // through to Unknown.
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return ImageFormat::Bmp;
  if (data.size() >= kPngSignature.size() &&
      std::equal(kPngSignature.begin(), kPngSignature.end(), data.begin())) {
    return ImageFormat::Png;
  }
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    return ImageFormat::Jpeg;
  }
  return ImageFormat::Unknown;
}

bool DecodeImage(std::span<const std::uint8_t> data, Image& out, std::string* error,
                 std::int64_t maxPixels) {
  switch (SniffImageFormat(data)) {
    case ImageFormat::Bmp: return DecodeBmp(data, out, error, maxPixels);
    case ImageFormat::Png: return DecodePng(data, out, error, maxPixels);
    case ImageFormat::Jpeg: return DecodeJpeg(data, out, error, maxPixels);
    case ImageFormat::Unknown: break;
  }
  // No decoder ran to reset the output, so it is cleared here and a picture from an earlier call
  // cannot remain.
  out = Image{};
  if (error) *error = "unknown picture format";
  return false;
}

bool LoadImageFile(const std::string& path, Image& out, std::string* error,
                   std::int64_t maxPixels) {
  std::vector<std::uint8_t> data;
  // The size limit applies to the file's bytes, while maxPixels limits the decoded picture.
  if (!os::ReadWholeFile(path, data, os::kMaxImageFileBytes, error)) {
    out = Image{};
    return false;
  }
  if (DecodeImage(data, out, error, maxPixels)) return true;
  // The decoder's message is already in *error and gets the path in front, as in "a.bmp: BMP:
  // truncated header". Read failures returned earlier and keep their text as it was set.
  if (error) *error = path + ": " + *error;
  return false;
}

}  // namespace image
