#include "skindb/skin_icon.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "image/image.h"
#include "os/fs_path.h"

namespace skindb {

// `src` must hold width * height pixels, row after row. An empty source gives w * h zero (black)
// pixels.
std::vector<std::uint32_t> ScaleSmooth(const std::vector<std::uint32_t>& src, int width, int height,
                                       int w, int h) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  if (width <= 0 || height <= 0) return out;
  // Sample centres mapped onto the source; edges clamped.
  const double sx = static_cast<double>(width) / w, sy = static_cast<double>(height) / h;
  for (int y = 0; y < h; ++y) {
    // Halving 460 rows to 230 gives sy = 2, so y = 0 samples at 0.5 * 2 - 0.5 = 0.5, an even mix
    // of rows 0 and 1. Enlarging can give a negative position for the first row, which the clamp
    // moves to 0.
    const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, height - 1.0);
    // On the last source row y1 stays equal to y0, so no row past the end is read.
    const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, height - 1);
    const double wy = fy - y0;
    for (int x = 0; x < w; ++x) {
      const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, width - 1.0);
      const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, width - 1);
      const double wx = fx - x0;
      const std::uint32_t p00 = src[static_cast<std::size_t>(y0) * width + x0];
      const std::uint32_t p01 = src[static_cast<std::size_t>(y0) * width + x1];
      const std::uint32_t p10 = src[static_cast<std::size_t>(y1) * width + x0];
      const std::uint32_t p11 = src[static_cast<std::size_t>(y1) * width + x1];
      std::uint32_t pixel = 0;
      // Shifts 0, 8 and 16 blend blue, green and red separately; the top byte stays 0.
      for (int shift = 0; shift <= 16; shift += 8) {
        auto c = [shift](std::uint32_t p) { return static_cast<double>((p >> shift) & 0xFF); };
        const double top = c(p00) + (c(p01) - c(p00)) * wx;
        const double bottom = c(p10) + (c(p11) - c(p10)) * wx;
        const double v = top + (bottom - top) * wy;
        pixel |= static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
      }
      out[static_cast<std::size_t>(y) * w + x] = pixel;
    }
  }
  return out;
}

std::vector<std::uint32_t> PlaceholderIcon() {
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(kIconWidth) * kIconHeight, 0xD8D8D8);
  for (int y = 0; y < kIconHeight; ++y) {
    for (int x = 0; x < kIconWidth; ++x) {
      const bool frame = x < 2 || y < 2 || x >= kIconWidth - 2 || y >= kIconHeight - 2;
      // The two diagonals of the field, about two pixels wide.
      const int dx = x * kIconHeight, dy = y * kIconWidth;
      // Multiplied out to stay in integers: |dx - dy| < 2 * 230 means |x - y * 150 / 230| < 2, so
      // in row 115 the line is centred on x = 75.
      const bool cross = std::abs(dx - dy) < 2 * kIconHeight ||
                         std::abs(dx - (kIconHeight - 1 - y) * kIconWidth) < 2 * kIconHeight;
      if (frame || cross) icon[static_cast<std::size_t>(y) * kIconWidth + x] = 0x909090;
    }
  }
  return icon;
}

std::vector<std::uint32_t> SkinIcon(const std::string& path, bool* loaded) {
  if (loaded) *loaded = false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(os::FsPath(path), ec)) return PlaceholderIcon();
  const std::uintmax_t size = std::filesystem::file_size(os::FsPath(path), ec);
  if (ec || size > kMaxScreenshotBytes) return PlaceholderIcon();
  image::Image image;
  if (!image::LoadImageFile(path, image) || image.Empty()) return PlaceholderIcon();
  if (loaded) *loaded = true;
  return ScaleSmooth(image.pixels, image.width, image.height, kIconWidth, kIconHeight);
}

}  // namespace skindb
