/*
 * Picks an encoder from the end of the file name, encodes the whole picture in memory and only
 * then writes it, so a failed encoding leaves an existing file untouched.
 */
#include "app/save_by_extension.h"

#include "os/file_io.h"
#include "text/text_case.h"

namespace app {

// Case does not matter: "a.PNG" gives "png". A name ending in ".jpeg" gives "peg" and so None.
ImageFileType ImageFileTypeOf(const std::string& path) {
  if (path.size() < 3) return ImageFileType::None;
  const std::string tail = text::LowerTail(path, 3);
  if (tail == "bmp") return ImageFileType::Bmp;
  if (tail == "jpg") return ImageFileType::Jpeg;
  if (tail == "png") return ImageFileType::Png;
  return ImageFileType::None;
}

bool SaveByExtension(const image::Image& image, const std::string& path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  bool encoded = true;
  switch (ImageFileTypeOf(path)) {
    case ImageFileType::Bmp:
      // This encoder signals failure by returning no bytes, the other two by their result.
      bytes = image::EncodeBmp24(image);
      encoded = !bytes.empty();
      break;
    case ImageFileType::Jpeg: encoded = image::EncodeJpeg(image, 70, bytes); break;
    case ImageFileType::Png: encoded = image::EncodePng24(image, bytes); break;
    case ImageFileType::None:
      if (error) *error = "\"" + path + "\" does not end in .bmp, .jpg or .png.";
      return false;
  }
  if (!encoded) {
    if (error) *error = "The picture for \"" + path + "\" could not be encoded.";
    return false;
  }
  return os::WriteFileAtomic(path, bytes, error);
}

}  // namespace app
