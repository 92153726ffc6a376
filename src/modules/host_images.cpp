/*
 * Keeps pictures in one process-wide table under rising numbers, guarded by a single mutex, and
 * converts and draws them. A file is decoded and cut to the requested depth with no lock held,
 * then stored as an immutable shared image. A lookup hands out shared ownership, so a drawing
 * under way keeps its pixels even when the number is freed meanwhile.
 */
#include "modules/host_images.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace modules {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::int32_t, std::shared_ptr<const HostImage>> images;
  std::int32_t next = 1;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// A channel cut to `bits` and widened again by repeating its top bits, as a
// display shows a 16- or 8-bit pixel.
std::uint32_t Reduce(std::uint32_t channel, int bits) {
  std::uint32_t v = channel >> (8 - bits);
  std::uint32_t out = 0;
  // The last step may shift right, to fill the low bits that are left over. With 3 bits, 0xB5
  // gives v = 5 and shifts 5, 2 and -1: 160 | 20 | 2 = 182. Full white stays 255 and black stays
  // 0.
  for (int shift = 8 - bits; shift > -bits; shift -= bits)
    out |= shift >= 0 ? v << shift : v >> -shift;
  return out & 0xFF;
}

std::uint32_t AtDepth(std::uint32_t pixel, int rBits, int gBits, int bBits) {
  return Reduce((pixel >> 16) & 0xFF, rBits) << 16 | Reduce((pixel >> 8) & 0xFF, gBits) << 8 |
         Reduce(pixel & 0xFF, bBits);
}

}  // namespace

std::int32_t AddHostImage(HostImage image) {
  Registry& r = TheRegistry();
  auto shared = std::make_shared<const HostImage>(std::move(image));
  std::lock_guard lock(r.mutex);
  // Numbers are not reused while the program runs; should they ever run out,
  // start again above the images still held.
  if (r.next <= 0) r.next = r.images.empty() ? 1 : r.images.rbegin()->first + 1;
  // Still not positive: an image holds the highest number, so there is none above it. The new
  // image is dropped and 0 reports the failure.
  if (r.next <= 0) return 0;
  const std::int32_t number = r.next++;
  r.images.emplace(number, std::move(shared));
  return number;
}

std::shared_ptr<const HostImage> FindHostImage(std::int32_t number) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.images.find(number);
  return it == r.images.end() ? nullptr : it->second;
}

void FreeHostImage(std::int32_t number) {
  Registry& r = TheRegistry();
  // Declared before the lock because locals are destroyed in reverse order: the mutex is released
  // first, then the pixels if this was the last owner.
  std::shared_ptr<const HostImage> gone;  // released outside the lock
  std::lock_guard lock(r.mutex);
  auto it = r.images.find(number);
  if (it == r.images.end()) return;
  gone = std::move(it->second);
  r.images.erase(it);
}

void FreeAllHostImages() {
  Registry& r = TheRegistry();
  // The swap leaves the table empty while the counter keeps its value, so numbering goes on from
  // where it was.
  std::map<std::int32_t, std::shared_ptr<const HostImage>> gone;
  std::lock_guard lock(r.mutex);
  gone.swap(r.images);
}

std::size_t HostImageCount() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.images.size();
}

HostImage HostImageAtDepth(const image::Image& picture, int bitsPerPixel) {
  HostImage out;
  out.width = picture.width;
  out.height = picture.height;
  out.bitsPerPixel = bitsPerPixel;
  out.pixels.resize(picture.pixels.size());
  const bool same = picture.bitsPerPixel == bitsPerPixel;
  std::transform(picture.pixels.begin(), picture.pixels.end(), out.pixels.begin(),
                 [&](std::uint32_t p) -> std::uint32_t {
                   // The unused top byte is cleared at every depth, since drawing compares whole
                   // pixels with a 24-bit key.
                   p &= 0xFFFFFFu;
                   if (same || bitsPerPixel >= 24) return p;
                   if (bitsPerPixel == 16) return AtDepth(p, 5, 5, 5);
                   return AtDepth(p, 3, 3, 2);
                 });
  return out;
}

std::int32_t LoadHostImage(const std::string& path, int bitsPerPixel) {
  image::Image picture;
  if (!image::LoadImageFile(path, picture) || picture.Empty()) return 0;
  return AddHostImage(HostImageAtDepth(picture, bitsPerPixel));
}

void DrawTransparentBitmap(const TavrelCanvas& target, const HostImage& image, int x, int y,
                           std::int32_t transparentColour) {
  constexpr int kMaxSide = 1 << 15;
  if (!target.pixels || target.width <= 0 || target.height <= 0 || target.width > kMaxSide ||
      target.height > kMaxSide || target.stride < target.width || target.stride > kMaxSide)
    return;
  const bool keyed = transparentColour != -1;
  const auto c = static_cast<std::uint32_t>(transparentColour);
  // Swaps red and blue to match the pixel layout: 0x0000FF, red in the low byte, becomes 0xFF0000.
  const std::uint32_t key = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  // Clip in 64-bit: x and y come from the module.
  const long long x0 = std::max<long long>(0, x), y0 = std::max<long long>(0, y);
  // An image 40 wide at x = -10 on a canvas 100 wide covers columns 0 to 29 and is read from its
  // own column 10. One wholly outside gives an empty range.
  const long long x1 = std::min<long long>(target.width, static_cast<long long>(x) + image.width);
  const long long y1 = std::min<long long>(target.height, static_cast<long long>(y) + image.height);
  for (long long ty = y0; ty < y1; ++ty) {
    const std::uint32_t* src = image.pixels.data() + (ty - y) * image.width;
    std::uint32_t* dst = target.pixels + ty * target.stride;
    for (long long tx = x0; tx < x1; ++tx) {
      const std::uint32_t p = src[tx - x];
      if (!keyed || p != key) dst[tx] = p;
    }
  }
}

}  // namespace modules
