/*
 * Assembles encoded input byte by byte, makes sample pictures and measures how far decoded pixels
 * are from the expected ones. Multi-byte numbers are written low byte first, except by PutBe32.
 * Pixels are 32-bit values with alpha in the top byte, then red, green and blue.
 */
#pragma once
// Helpers shared by the codec tests: byte builders, sample pictures and the
// check that a decoder rejects bad input cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "image/image.h"

namespace image::codectest {

using Bytes = std::vector<std::uint8_t>;
using Pixels = std::vector<std::uint32_t>;

inline constexpr std::uint32_t O(std::uint32_t rgb) { return 0xFF000000u | rgb; }  // opaque
inline constexpr std::uint32_t kBlack = O(0);

inline void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void PutBe32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
// The two must be different vectors: inserting a vector's own range into itself is undefined.
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// Three bytes a pixel, blue first, with the top byte dropped: 0x112233 gives 33 22 11. No row
// padding is added, so the caller appends it where a format needs it.
inline Bytes Bgr(std::initializer_list<std::uint32_t> rgbs) {
  Bytes b;
  for (std::uint32_t c : rgbs)
    b.insert(b.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
  return b;
}
inline Bytes U16s(std::initializer_list<std::uint32_t> values) {
  Bytes b;
  for (std::uint32_t v : values) Put16(b, v);
  return b;
}
inline Bytes U32s(std::initializer_list<std::uint32_t> values) {
  Bytes b;
  for (std::uint32_t v : values) Put32(b, v);
  return b;
}

// Bytes is only an alias for a std::vector, so argument-dependent lookup does not find this
// operator; callers must be in this namespace or bring it in with a using.
inline Bytes operator+(Bytes a, const Bytes& b) {
  Append(a, b);
  return a;
}

struct BadInput {
  const char* name;
  Bytes data;
};

// Overwrites four bytes, low byte first, in a copy, so one good sample can serve many cases. There
// is no bounds check: at + 4 must not exceed the size.
inline Bytes Patch32(Bytes b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  return b;
}

// Every bad input fails cleanly: false, an error text, and an empty image
// even when `out` held a picture before.
inline void ExpectRejected(bool (*decode)(std::span<const std::uint8_t>, Image&, std::string*,
                                          std::int64_t),
                           const std::vector<BadInput>& inputs) {
  for (const BadInput& input : inputs) {
    SCOPED_TRACE(input.name);
    Image image{.width = 1, .height = 1, .pixels = {1}, .bitsPerPixel = 24};
    std::string error;
    EXPECT_FALSE(decode(input.data, image, &error, kMaxImagePixels));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.Empty());
    EXPECT_TRUE(image.pixels.empty());
  }
}

// Every third diagonal is partly transparent (alpha 0x40) and the rest opaque. Pixel (1, 1) has
// red 48, green 53 and blue 7, giving 0xFF303507.
inline Image TestPicture(int w, int h) {
  Image image{.width = w, .height = h, .pixels = {}, .bitsPerPixel = 32, .hasAlpha = true};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t r = (x * 37 + y * 11) & 0xFF, g = (y * 53) & 0xFF, b = (x * y * 7) & 0xFF;
      image.pixels.push_back(((x + y) % 3 == 0 ? 0x40000000u : 0xFF000000u) | r << 16 | g << 8 | b);
    }
  }
  return image;
}

// Colours are kept as they are, not blended by their alpha: 0x40303507 becomes 0xFF303507.
inline Pixels Opaque(const Image& image) {
  Pixels p = image.pixels;
  for (auto& c : p) c |= 0xFF000000u;
  return p;
}

inline int MaxChannelDifference(const Pixels& a, const Pixels& b) {
  // A size mismatch starts at 1000, above the 255 that channels can differ by, so it cannot pass
  // for a small error. Alpha is compared too.
  int worst = a.size() == b.size() ? 0 : 1000;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      worst = std::max(worst, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
    }
  }
  return worst;
}

// Neighbours differ by 4 in one channel; pixel (2, 3) is 0xFF080C80. Keep h to 64 or less: at y =
// 64 the green value reaches 256 and spills into red.
inline Image Gradient(int w, int h) {
  Image image{.width = w, .height = h, .pixels = {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      image.pixels.push_back(O(std::uint32_t(x * 4) << 16 | y * 4 << 8 | 128));
  }
  return image;
}

}  // namespace image::codectest
