// The floor of writing a picture as a PNG: the rows copied once (the
// conversion from the drawing's pixels) and compressed as one zlib stream
// at the given level, written to a file. bench/render_floor.sh times
// `tavrel render` against this program on the same picture.
//
//   tavrel_zlib_floor prepare PICTURE.png ROWS   writes the picture's rows
//                                                 as PNG stores them
//   tavrel_zlib_floor LEVEL ROWS OUT              copies and compresses them
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/image.h"

namespace {

std::vector<unsigned char> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteAll(const char* path, const unsigned char* data, std::size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

int Prepare(const char* picture, const char* rowsPath) {
  image::Image im;
  std::string error;
  if (!image::LoadImageFile(picture, im, &error)) {
    std::fprintf(stderr, "%s: %s\n", picture, error.c_str());
    return 1;
  }
  std::vector<unsigned char> rows;
  for (int y = 0; y < im.height; ++y) {
    rows.push_back(0);
    for (int x = 0; x < im.width; ++x) {
      const std::uint32_t c = im.At(x, y);
      rows.push_back(static_cast<unsigned char>(c >> 16));
      rows.push_back(static_cast<unsigned char>(c >> 8));
      rows.push_back(static_cast<unsigned char>(c));
    }
  }
  return WriteAll(rowsPath, rows.data(), rows.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "prepare") == 0) return Prepare(argv[2], argv[3]);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s prepare PICTURE.png ROWS | %s LEVEL ROWS OUT\n", argv[0],
                 argv[0]);
    return 2;
  }
  const int level = std::atoi(argv[1]);
  const std::vector<unsigned char> rows = ReadAll(argv[2]);
  std::vector<unsigned char> copy(rows.size());
  std::memcpy(copy.data(), rows.data(), rows.size());
  uLongf size = compressBound(static_cast<uLong>(copy.size()));
  std::vector<unsigned char> out(size);
  if (compress2(out.data(), &size, copy.data(), static_cast<uLong>(copy.size()), level) != Z_OK)
    return 1;
  return WriteAll(argv[3], out.data(), size) ? 0 : 1;
}
