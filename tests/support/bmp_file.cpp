/*
 * Builds BMP files in memory. BmpShell lays down the headers and leaves palette and pixels zero;
 * BmpFile fills in the pixels on top of that, and Bmp32 calls it with one repeated colour. The
 * multi-byte numbers go through Put, which writes the lowest byte first.
 */
#include "support/bmp_file.h"

namespace test {

namespace {

void Put(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> BmpShell(int w, int h, int bits, int palette, std::size_t pixelBytes) {
  // 54 is the 14-byte file header plus the 40-byte info header.
  const std::size_t offset = 54 + 4 * static_cast<std::size_t>(palette);
  std::vector<std::uint8_t> b(offset + pixelBytes);
  b[0] = 'B', b[1] = 'M';
  Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
  Put(b, 10, static_cast<std::uint32_t>(offset), 4);
  Put(b, 14, 40, 4);
  Put(b, 18, static_cast<std::uint32_t>(w), 4);
  Put(b, 22, static_cast<std::uint32_t>(h), 4);
  Put(b, 26, 1, 2);
  Put(b, 28, static_cast<std::uint32_t>(bits), 2);
  Put(b, 34, static_cast<std::uint32_t>(pixelBytes), 4);
  return b;
}

std::vector<std::uint8_t> BmpFile(int w, int h, int bits, const std::vector<std::uint32_t>& pixels,
                                  bool topDown) {
  const int bytesPerPixel = bits / 8;
  // Rounds up to a multiple of four: three 24-bit pixels take 9 bytes and are stored as 12.
  const std::size_t rowBytes = (static_cast<std::size_t>(w) * bytesPerPixel + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> b = BmpShell(w, topDown ? -h : h, bits, 0, rowBytes * h);
  for (int y = 0; y < h; ++y) {
    // A bottom-up file holds row 0 last, at index h - 1.
    const std::size_t row = 54 + rowBytes * static_cast<std::size_t>(topDown ? y : h - 1 - y);
    for (int x = 0; x < w; ++x)
      Put(b, row + static_cast<std::size_t>(x) * bytesPerPixel,
          pixels[static_cast<std::size_t>(y) * w + x], bytesPerPixel);
  }
  return b;
}

std::vector<std::uint8_t> Bmp32(int w, int h, std::uint32_t rgb) {
  return BmpFile(w, h, 32,
                 std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xFF000000u | rgb));
}

}  // namespace test
