#include "app/save_by_extension.h"


#include "platform/text_case.h"
#include "platform/file_io.h"

namespace app {

ImageFileType ImageFileTypeOf(const std::string& path) {
  if (path.size() < 3) return ImageFileType::None;
  const std::string tail = platform::LowerTail(path, 3);
  if (tail == "bmp") return ImageFileType::Bmp;
  if (tail == "jpg") return ImageFileType::Jpeg;
  if (tail == "png") return ImageFileType::Png;
  return ImageFileType::None;
}

bool SaveByExtension(const platform::Image& image, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  switch (ImageFileTypeOf(path)) {
    case ImageFileType::Bmp: bytes = platform::EncodeBmp24(image); break;
    case ImageFileType::Jpeg:
      if (!platform::EncodeJpeg(image, 70, bytes)) return false;
      break;
    case ImageFileType::Png:
      if (!platform::EncodePng24(image, bytes)) return false;
      break;
    case ImageFileType::None: return false;
  }
  return platform::WriteFileAtomic(path, bytes);
}

}  // namespace app
