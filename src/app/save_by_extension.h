#pragma once
// Writing a picture in the format its file name asks for.
#include <string>

#include "image/image.h"

namespace app {

enum class ImageFileType { None, Bmp, Jpeg, Png };

// By the last three characters of the name, in lower case: "bmp", "jpg",
// "png"; anything else (".jpeg" included) is None.
ImageFileType ImageFileTypeOf(const std::string& path);

// BMP 24-bit uncompressed, baseline JPEG at quality 70, or PNG 8-bit RGB
// without interlace or row filter at compression level 9; the file is
// replaced atomically. Writes nothing for another ending. Returns whether
// the file was written; on failure *error (when given) says why.
bool SaveByExtension(const image::Image& image, const std::string& path,
                     std::string* error = nullptr);

}  // namespace app
