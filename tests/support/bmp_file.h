#pragma once
// BMP files for the tests, byte by byte, in the forms the program's encoder
// never writes: 32-bit, top-down, palettes. (The program's own 24-bit
// writer is image::EncodeBmp24.)
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test {

// An uncompressed (BI_RGB) bitmap of `pixels` (0xAARRGGBB, row by row from
// the top): 24 bits write RGB, 32 bits the whole word, alpha included. Rows
// are padded to four bytes; `topDown` stores them from the top (a negative
// height).
std::vector<std::uint8_t> BmpFile(int w, int h, int bits, const std::vector<std::uint32_t>& pixels,
                                  bool topDown = false);

// A 32-bit BI_RGB bitmap of one colour, opaque, as paint programs save
// them with alpha.
std::vector<std::uint8_t> Bmp32(int w, int h, std::uint32_t rgb);

// An uncompressed bitmap's headers over `pixelBytes` zeroed bytes: width,
// height, bit count, the offset of the pixels after `palette` zeroed
// four-byte entries.
std::vector<std::uint8_t> BmpShell(int w, int h, int bits, int palette, std::size_t pixelBytes);

}  // namespace test
