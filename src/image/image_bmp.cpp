// BMP reading and writing, without any library.
//
// Reader policy:
//  - Headers: BITMAPCOREHEADER (12), BITMAPINFOHEADER (40), the 52- and
//    56-byte variants with masks, BITMAPV4HEADER (108), BITMAPV5HEADER (124).
//  - BI_RGB at 1/4/8/16/24/32 bits, RLE8, RLE4, BI_BITFIELDS and
//    BI_ALPHABITFIELDS at 16/32 bits.
//  - Palette indices at or beyond the palette's end give opaque black.
//  - A palette count above 2^bitcount is an error; a palette cut short by
//    bfOffBits is used as far as it goes.
//  - Pixels an RLE stream skips (delta, end of line, end of bitmap) are
//    opaque black. A run that passes the end of its row or the top of the
//    picture is an error, and so is a stream that ends early without an
//    end-of-bitmap. Beyond a million pixels, a picture may not have more
//    than 1024 pixels per byte of RLE data.
//  - Alpha counts only with a bitfield alpha mask (56-byte and larger
//    headers, or BI_ALPHABITFIELDS); the top byte of 32-bit BI_RGB is unused.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "image/image.h"

namespace image {
namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint64_t kRleMaxPixelsPerByte = 1024;
constexpr std::uint64_t kRleAlwaysAllowedPixels = 1u << 20;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// One colour channel of a bitfield pixel. The bits under the mask are moved
// down to bit 0 and scaled from 0..(mask >> shift) to 0..255, which keeps
// any channel width right and gives a monotone result for masks with holes.
class Channel {
 public:
  void Set(std::uint32_t mask) {
    mask_ = mask;
    shift_ = mask ? std::countr_zero(mask) : 0;
    max_ = mask >> shift_;
    lut_.clear();
    if (max_ != 0 && max_ <= 4095) {
      lut_.resize(max_ + 1);
      for (std::uint32_t v = 0; v <= max_; ++v) lut_[v] = static_cast<std::uint8_t>(Scale(v));
    }
  }
  bool Present() const { return mask_ != 0; }
  std::uint32_t Get(std::uint32_t pixel) const {
    std::uint32_t v = (pixel & mask_) >> shift_;
    return lut_.empty() ? Scale(v) : lut_[v];
  }

 private:
  std::uint32_t Scale(std::uint32_t v) const {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * 255 + max_ / 2) / max_);
  }
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::uint32_t max_ = 0;
  std::vector<std::uint8_t> lut_;
};

struct Header {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colorsUsed = 0;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
};

class BmpReader {
 public:
  BmpReader(std::span<const std::uint8_t> data, Image& out, std::int64_t maxPixels)
      : data_(data),
        out_(out),
        maxPixels_(std::clamp<std::int64_t>(maxPixels, 0, kMaxImagePixels)) {}
  bool Read();
  const char* Error() const { return error_; }

 private:
  bool Fail(const char* message) {
    error_ = message;
    return false;
  }
  bool ReadHeader();
  bool ReadPalette(std::size_t paletteStart);
  bool ReadUncompressed();
  bool ReadRle(bool write);
  std::uint32_t* Row(std::int64_t y) {
    return out_.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(h_.width);
  }

  std::span<const std::uint8_t> data_;
  Image& out_;
  std::int64_t maxPixels_;
  const char* error_ = "";
  Header h_;
  std::size_t pixelStart_ = 0;
  std::array<std::uint32_t, 256> palette_{};
  Channel channels_[4];
};

bool BmpReader::ReadHeader() {
  const std::uint8_t* d = data_.data();
  if (data_.size() < 18) return Fail("truncated header");
  if (d[0] != 'B' || d[1] != 'M') return Fail("not a BMP file");
  h_.headerSize = U32(d + 14);
  switch (h_.headerSize) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 108:
    case 124: break;
    default: return Fail("unsupported header size");
  }
  if (data_.size() < 14 + h_.headerSize) return Fail("truncated header");
  const std::uint8_t* p = d + 14;
  std::int64_t rawHeight = 0;
  if (h_.headerSize == 12) {
    h_.width = U16(p + 4);
    rawHeight = U16(p + 6);
    h_.bitCount = U16(p + 10);
  } else {
    h_.width = S32(p + 4);
    rawHeight = S32(p + 8);
    h_.bitCount = U16(p + 14);
    h_.compression = U32(p + 16);
    h_.colorsUsed = U32(p + 32);
    if (h_.headerSize >= 52) {
      for (int i = 0; i < 3; ++i) h_.masks[i] = U32(p + 40 + 4 * i);
    }
    if (h_.headerSize >= 56) h_.masks[3] = U32(p + 52);
  }
  h_.topDown = rawHeight < 0;
  h_.height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (h_.width <= 0 || h_.height <= 0) return Fail("bad picture size");
  if (h_.width * h_.height > maxPixels_) return Fail("picture too large");

  switch (h_.compression) {
    case kBiRgb:
      if (h_.bitCount != 1 && h_.bitCount != 4 && h_.bitCount != 8 && h_.bitCount != 16 &&
          h_.bitCount != 24 && h_.bitCount != 32) {
        return Fail("unsupported bit count");
      }
      break;
    case kBiRle8:
    case kBiRle4:
      if (h_.bitCount != (h_.compression == kBiRle8 ? 8 : 4)) {
        return Fail("RLE compression does not match the bit count");
      }
      if (h_.topDown) return Fail("top-down RLE picture");
      break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (h_.bitCount != 16 && h_.bitCount != 32) return Fail("bitfields need 16 or 32 bits");
      break;
    default: return Fail("unsupported compression");
  }
  return true;
}

bool BmpReader::ReadPalette(std::size_t paletteStart) {
  const bool core = h_.headerSize == 12;
  const std::size_t entrySize = core ? 3 : 4;
  const std::uint32_t maxColors = 1u << h_.bitCount;
  if (h_.colorsUsed > maxColors) return Fail("palette count too large");
  std::size_t count = h_.colorsUsed == 0 ? maxColors : h_.colorsUsed;
  const std::uint32_t offBits = U32(data_.data() + 10);
  const bool offValid = offBits >= paletteStart && offBits < data_.size();
  if (offValid) {
    count = std::min(count, (offBits - paletteStart) / entrySize);
    pixelStart_ = offBits;
  } else {
    if (paletteStart + count * entrySize > data_.size()) return Fail("truncated palette");
    pixelStart_ = paletteStart + count * entrySize;
  }
  palette_.fill(kOpaqueBlack);
  const std::uint8_t* p = data_.data() + paletteStart;
  for (std::size_t i = 0; i < count; ++i, p += entrySize) palette_[i] = Argb(255, p[2], p[1], p[0]);
  return true;
}

bool BmpReader::Read() {
  if (!ReadHeader()) return false;
  std::size_t pos = 14 + h_.headerSize;
  const int bits = h_.bitCount;
  const bool bitfields = h_.compression == kBiBitfields || h_.compression == kBiAlphaBitfields;
  if (bitfields && h_.headerSize == 40) {
    // The masks follow a plain info header.
    const std::size_t n = h_.compression == kBiAlphaBitfields ? 4 : 3;
    if (data_.size() < pos + 4 * n) return Fail("truncated bitfield masks");
    for (std::size_t i = 0; i < n; ++i) h_.masks[i] = U32(data_.data() + pos + 4 * i);
    pos += 4 * n;
  }
  out_.hasAlpha = false;
  if (bitfields) {
    const std::uint32_t limit = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    for (auto& m : h_.masks) m &= limit;
    if (h_.masks[0] == 0 || h_.masks[1] == 0 || h_.masks[2] == 0) return Fail("zero colour mask");
    for (int i = 0; i < 4; ++i) channels_[i].Set(h_.masks[i]);
    out_.hasAlpha = channels_[3].Present();
  } else if (bits == 16) {
    channels_[0].Set(0x7C00);
    channels_[1].Set(0x03E0);
    channels_[2].Set(0x001F);
    channels_[3].Set(0);
  }

  if (bits <= 8) {
    if (!ReadPalette(pos)) return false;
  } else {
    const std::uint32_t offBits = U32(data_.data() + 10);
    pixelStart_ = offBits >= pos && offBits < data_.size() ? offBits : pos;
  }

  out_.width = static_cast<int>(h_.width);
  out_.height = static_cast<int>(h_.height);
  out_.bitsPerPixel = bits;
  if (h_.compression == kBiRle8 || h_.compression == kBiRle4) {
    // End-of-line, delta and end-of-bitmap let a few bytes cover a huge
    // picture. Encoders write runs for the whole picture (two bytes per up to
    // 255 pixels), so a stream far shorter than that is refused. A first pass
    // then checks the whole stream, so that a broken one costs no
    // picture-sized allocation.
    const std::uint64_t streamBytes = data_.size() - std::min(pixelStart_, data_.size());
    if (static_cast<std::uint64_t>(h_.width * h_.height) >
        kRleAlwaysAllowedPixels + kRleMaxPixelsPerByte * streamBytes) {
      return Fail("RLE data too short for the picture size");
    }
    if (!ReadRle(false)) return false;
    out_.pixels.assign(static_cast<std::size_t>(h_.width * h_.height), kOpaqueBlack);
    return ReadRle(true);
  }
  return ReadUncompressed();
}

bool BmpReader::ReadUncompressed() {
  const int bits = h_.bitCount;
  const std::int64_t stride = (h_.width * bits + 31) / 32 * 4;
  const std::int64_t rowBytes = (h_.width * bits + 7) / 8;
  // The last row's padding may be missing.
  const std::int64_t needed = stride * (h_.height - 1) + rowBytes;
  if (pixelStart_ > data_.size() ||
      static_cast<std::int64_t>(data_.size() - pixelStart_) < needed) {
    return Fail("truncated pixel data");
  }
  out_.pixels.assign(static_cast<std::size_t>(h_.width * h_.height), 0);
  const int w = out_.width;
  for (std::int64_t y = 0; y < h_.height; ++y) {
    const std::uint8_t* s = data_.data() + pixelStart_ + y * stride;
    std::uint32_t* dst = Row(h_.topDown ? y : h_.height - 1 - y);
    switch (bits) {
      case 1:
        for (int x = 0; x < w; ++x) dst[x] = palette_[(s[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int x = 0; x < w; ++x) dst[x] = palette_[(s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
        break;
      case 8:
        for (int x = 0; x < w; ++x) dst[x] = palette_[s[x]];
        break;
      case 24:
        for (int x = 0; x < w; ++x, s += 3) dst[x] = Argb(255, s[2], s[1], s[0]);
        break;
      case 16:
      case 32:
        if (bits == 32 && h_.compression == kBiRgb) {
          for (int x = 0; x < w; ++x, s += 4) dst[x] = Argb(255, s[2], s[1], s[0]);
          break;
        }
        for (int x = 0; x < w; ++x) {
          std::uint32_t px = bits == 16 ? U16(s + 2 * x) : U32(s + 4 * x);
          std::uint32_t a = channels_[3].Present() ? channels_[3].Get(px) : 255;
          dst[x] = Argb(a, channels_[0].Get(px), channels_[1].Get(px), channels_[2].Get(px));
        }
        break;
    }
  }
  return true;
}

// Walks the RLE stream; with `write` false it only checks it. Rows count
// from the bottom, so row y of the stream is picture row height-1-y.
bool BmpReader::ReadRle(bool write) {
  const bool rle4 = h_.compression == kBiRle4;
  const std::int64_t w = h_.width;
  const std::int64_t h = h_.height;
  if (pixelStart_ > data_.size()) return Fail("truncated pixel data");
  const std::uint8_t* p = data_.data() + pixelStart_;
  const std::uint8_t* end = data_.data() + data_.size();
  std::int64_t x = 0;
  std::int64_t y = 0;
  for (;;) {
    if (end - p < 2) {
      // A stream may stop without an end-of-bitmap once every row is done.
      if (y >= h || (y == h - 1 && x == w)) return true;
      return Fail("RLE data ends early");
    }
    const unsigned count = p[0];
    const unsigned value = p[1];
    p += 2;
    if (count > 0) {
      if (y >= h) return Fail("RLE run above the picture");
      if (x + count > w) return Fail("RLE run past the end of a row");
      if (write) {
        std::uint32_t* dst = Row(h - 1 - y) + x;
        if (rle4) {
          const std::uint32_t hi = palette_[value >> 4];
          const std::uint32_t lo = palette_[value & 0xF];
          for (unsigned i = 0; i < count; ++i) dst[i] = (i & 1) ? lo : hi;
        } else {
          std::fill_n(dst, count, palette_[value]);
        }
      }
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        if (++y > h) return Fail("RLE line past the top of the picture");
        break;
      case 1:  // end of bitmap
        return true;
      case 2:  // delta
        if (end - p < 2) return Fail("truncated RLE delta");
        x += p[0];
        y += p[1];
        p += 2;
        if (x > w || y > h) return Fail("RLE delta outside the picture");
        break;
      default: {  // absolute run of `value` pixels, padded to two bytes
        const std::size_t bytes = rle4 ? (value + 1) / 2 : value;
        if (static_cast<std::size_t>(end - p) < bytes) return Fail("truncated RLE run");
        if (y >= h) return Fail("RLE run above the picture");
        if (x + value > w) return Fail("RLE run past the end of a row");
        if (write) {
          std::uint32_t* dst = Row(h - 1 - y) + x;
          for (unsigned i = 0; i < value; ++i) {
            const unsigned index = rle4 ? (p[i >> 1] >> ((i & 1) ? 0 : 4)) & 0xF : p[i];
            dst[i] = palette_[index];
          }
        }
        x += value;
        p += std::min<std::size_t>(bytes + (bytes & 1), static_cast<std::size_t>(end - p));
        break;
      }
    }
  }
}

void PutU16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
void PutU32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  PutU16(v, x & 0xFFFF);
  PutU16(v, x >> 16);
}

}  // namespace

bool DecodeBmp(std::span<const std::uint8_t> data, Image& out, std::string* error,
               std::int64_t maxPixels) {
  out = Image{};
  BmpReader reader(data, out, maxPixels);
  if (reader.Read()) return true;
  out = Image{};
  if (error) *error = std::string("BMP: ") + reader.Error();
  return false;
}

std::vector<std::uint8_t> EncodeBmp24(const Image& image) {
  if (image.Empty() ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return {};
  }
  const std::uint64_t stride = (static_cast<std::uint64_t>(image.width) * 3 + 3) & ~3ull;
  const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(image.height);
  constexpr std::uint32_t kHeaders = 14 + 40;
  if (pixelBytes + kHeaders > 0xFFFFFFFFull) return {};

  std::vector<std::uint8_t> out;
  out.reserve(kHeaders + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  PutU32(out, static_cast<std::uint32_t>(kHeaders + pixelBytes));
  PutU32(out, 0);  // reserved
  PutU32(out, kHeaders);
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(image.width));
  PutU32(out, static_cast<std::uint32_t>(image.height));  // positive: bottom-up
  PutU16(out, 1);                                         // planes
  PutU16(out, 24);                                        // bits per pixel
  PutU32(out, kBiRgb);
  PutU32(out, static_cast<std::uint32_t>(pixelBytes));
  PutU32(out, 2835);  // 72 dpi in pixels per metre
  PutU32(out, 2835);
  PutU32(out, 0);  // colours used
  PutU32(out, 0);  // colours important

  const std::size_t padding = stride - static_cast<std::size_t>(image.width) * 3;
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t c = image.At(x, y);
      out.push_back(static_cast<std::uint8_t>(c));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
      out.push_back(static_cast<std::uint8_t>(c >> 16));
    }
    out.insert(out.end(), padding, 0);
  }
  return out;
}

}  // namespace image
