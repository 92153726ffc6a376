// Tests of the PNG codec. Fixtures are built from raw scanlines through zlib.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "image/codec_fixtures.h"
#include "image/image.h"

namespace image::codectest {
namespace {

// Builds PNG files from sample values and checks DecodePng and EncodePng24. Scanlines packs a
// recipe's samples into raw rows, and MakePng compresses them with zlib and wraps them in chunks
// with correct checksums. Recipes can supply raw bytes instead, which allows headers that no valid
// samples would match. Good files are compared pixel by pixel, bad ones go to ExpectRejected, and
// the encoder's output is taken apart with FindChunk and zlib before it is decoded.
struct PngRecipe {
  std::uint32_t width = 1, height = 1;
  int depth = 8;
  int colorType = 2;
  bool interlaced = false;
  std::vector<std::uint16_t> samples{};  // top row first, every channel
  Bytes plte{}, trns{};
  std::optional<Bytes> raw{};  // replaces the scanlines built from `samples`
};

// The length counts the data alone, while the CRC covers type and data but not the length, hence
// `start`.
void PutChunk(Bytes& png, const char* type, const Bytes& data) {
  PutBe32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  Append(png, data);
  PutBe32(png, static_cast<std::uint32_t>(crc32(0, png.data() + start, png.size() - start)));
}

// Filter-free scanlines, in Adam7 pass order when interlaced.
Bytes Scanlines(const PngRecipe& s) {
  // Each pass is first column, first row, column step, row step. A picture that is not interlaced
  // is a single pass over every pixel.
  static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  static const int kFull[1][4] = {{0, 0, 1, 1}};
  // Indexed by colour type, which must be 0 to 6; types 1 and 5 do not exist in PNG and hold 0.
  const int channels = std::array{1, 0, 3, 1, 2, 0, 4}[s.colorType];
  Bytes raw;
  for (const auto& p :
       s.interlaced ? std::span<const int[4]>(kPasses) : std::span<const int[4]>(kFull)) {
    // A pass with no columns stores nothing, not even filter bytes. At width 3 the second pass,
    // which starts at column 4, must be skipped or the later rows would be misplaced.
    if (p[0] >= int(s.width)) continue;
    for (std::uint32_t y = p[1]; y < s.height; y += p[3]) {
      raw.push_back(0);
      std::uint32_t acc = 0, bits = 0;
      for (std::uint32_t x = p[0]; x < s.width; x += p[2]) {
        for (int c = 0; c < channels; ++c) {
          // Samples are in picture order, so an interlaced pass picks its pixels by position and
          // not in sequence.
          const std::uint16_t v = s.samples[(y * s.width + x) * channels + c];
          if (s.depth == 16) {
            raw.push_back(std::uint8_t(v >> 8));
            raw.push_back(std::uint8_t(v));
            continue;
          }
          // Packs samples from the high bit down. The first eight samples of Grey1 make 10110011,
          // or 0xB3; the last two, 1 and 0, are shifted left by 6 after the loop and give 0x80.
          // PNG depths below 16 divide 8, so `bits` lands exactly on 8.
          acc = acc << s.depth | v;
          bits += s.depth;
          if (bits == 8) raw.push_back(std::uint8_t(acc)), acc = bits = 0;
        }
      }
      if (bits) raw.push_back(std::uint8_t(acc << (8 - bits)));
    }
  }
  return raw;
}

Bytes MakePng(const PngRecipe& s) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  PutBe32(ihdr, s.width);
  PutBe32(ihdr, s.height);
  ihdr.insert(ihdr.end(),
              {std::uint8_t(s.depth), std::uint8_t(s.colorType), 0, 0, std::uint8_t(s.interlaced)});
  PutChunk(png, "IHDR", ihdr);
  // PNG requires the palette before tRNS, and both before IDAT.
  if (!s.plte.empty()) PutChunk(png, "PLTE", s.plte);
  if (!s.trns.empty()) PutChunk(png, "tRNS", s.trns);
  const Bytes raw = s.raw ? *s.raw : Scanlines(s);
  // compressBound gives the worst-case size; compress2 replaces it with the real one, to which the
  // buffer is then cut.
  uLongf size = compressBound(raw.size());
  Bytes idat(size);
  EXPECT_EQ(compress2(idat.data(), &size, raw.data(), raw.size(), 9), Z_OK);
  idat.resize(size);
  PutChunk(png, "IDAT", idat);
  PutChunk(png, "IEND", {});
  return png;
}

struct PngCase {
  const char* name;
  PngRecipe recipe;
  bool hasAlpha;
  Pixels pixels;
};

// Low grey depths scale to the full range: 7 of 15 becomes 7 * 17 = 119, or 0x77. A tRNS colour
// turns exactly matching pixels transparent but keeps their colour, so Rgb8Trns leaves 0x112234
// opaque. For palettes tRNS lists alpha by index, and entries past its end are opaque. The 16-bit
// samples repeat one byte, as in 0x5656, so the 8-bit result is plain.
std::vector<PngCase> PngCases() {
  const Bytes plte = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
  const std::uint32_t W = O(0xFFFFFF);
  // clang-format off
  std::vector<PngCase> cases = {
    {"Grey1", {.width = 10, .depth = 1, .colorType = 0, .samples = {1, 0, 1, 1, 0, 0, 1, 1, 1, 0}},
     false, {W, kBlack, W, W, kBlack, kBlack, W, W, W, kBlack}},
    {"Grey2", {.width = 4, .depth = 2, .colorType = 0, .samples = {0, 1, 2, 3}},
     false, {kBlack, O(0x555555), O(0xAAAAAA), W}},
    {"Grey4", {.width = 3, .depth = 4, .colorType = 0, .samples = {0, 7, 15}},
     false, {kBlack, O(0x777777), W}},
    {"Grey8Trns", {.width = 3, .colorType = 0, .samples = {0x40, 0x41, 0xFF}, .trns = {0, 0x40}},
     true, {0x00404040, O(0x414141), W}},
    {"Grey16", {.width = 2, .depth = 16, .colorType = 0, .samples = {0x1212, 0xFFFF}},
     false, {O(0x121212), W}},
    {"GreyAlpha8", {.width = 2, .colorType = 4, .samples = {0x30, 0x80, 0xFF, 0}},
     true, {0x80303030, 0x00FFFFFF}},
    {"GreyAlpha16", {.depth = 16, .colorType = 4, .samples = {0x5656, 0xA0A0}},
     true, {0xA0565656}},
    {"Rgb8", {.width = 2, .samples = {1, 2, 3, 250, 251, 252}},
     false, {O(0x010203), O(0xFAFBFC)}},
    {"Rgb8Trns", {.width = 2, .samples = {0x11, 0x22, 0x33, 0x11, 0x22, 0x34},
                  .trns = {0, 0x11, 0, 0x22, 0, 0x33}},
     true, {0x00112233, O(0x112234)}},
    {"Rgb16", {.depth = 16, .samples = {0x0101, 0x8080, 0xFEFE}}, false, {O(0x0180FE)}},
    {"Rgba8", {.width = 2, .colorType = 6, .samples = {1, 2, 3, 4, 5, 6, 7, 255}},
     true, {0x04010203, 0xFF050607}},
    {"Rgba16", {.depth = 16, .colorType = 6, .samples = {0x1111, 0x2222, 0x3333, 0x4444}},
     true, {0x44112233}},
    {"Palette1", {.width = 3, .depth = 1, .colorType = 3, .samples = {1, 0, 1}, .plte = plte},
     false, {O(0x00FF00), O(0xFF0000), O(0x00FF00)}},
    {"Palette2", {.width = 4, .depth = 2, .colorType = 3, .samples = {3, 2, 1, 0}, .plte = plte},
     false, {O(0x090807), O(0x0000FF), O(0x00FF00), O(0xFF0000)}},
    {"Palette4Trns", {.width = 3, .depth = 4, .colorType = 3, .samples = {0, 1, 2}, .plte = plte,
                      .trns = {0x80}},
     true, {0x80FF0000, O(0x00FF00), O(0x0000FF)}},
    {"Palette8", {.width = 2, .colorType = 3, .samples = {3, 0}, .plte = plte},
     false, {O(0x090807), O(0xFF0000)}},
  };
  // clang-format on
  // Interlaced pictures large enough to fill all seven passes.
  PngCase rgb{"InterlacedRgb8", {.width = 9, .height = 9, .interlaced = true}, false, {}};
  // Ten columns of one bit do not fill whole bytes, so this tests padding at the end of rows
  // within passes.
  PngCase grey{"InterlacedGrey1",
               {.width = 10, .height = 10, .depth = 1, .colorType = 0, .interlaced = true},
               false,
               {}};
  for (std::uint16_t y = 0; y < 9; ++y) {
    for (std::uint16_t x = 0; x < 9; ++x) {
      rgb.recipe.samples.insert(
          rgb.recipe.samples.end(),
          {std::uint16_t(x * 20), std::uint16_t(y * 20), std::uint16_t(x + y)});
      // Position shows in the colour, so a misplaced pixel is noticed: x = 3, y = 2 gives
      // 0x3C2805.
      rgb.pixels.push_back(O(std::uint32_t(x * 20) << 16 | std::uint32_t(y * 20) << 8 | (x + y)));
    }
  }
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Makes a checkerboard of 2 by 2 squares: on row 0, columns 0 and 1 are black, 2 and 3
      // white.
      const std::uint16_t bit = ((x ^ y) >> 1) & 1;
      grey.recipe.samples.push_back(bit);
      grey.pixels.push_back(bit ? O(0xFFFFFF) : kBlack);
    }
  }
  cases.push_back(rgb);
  cases.push_back(grey);
  return cases;
}

void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }

class PngDecode : public testing::TestWithParam<PngCase> {};

TEST_P(PngDecode, GivesExpectedPixels) {
  const PngCase& c = GetParam();
  Image image;
  std::string error;
  ASSERT_TRUE(DecodePng(MakePng(c.recipe), image, &error)) << error;
  EXPECT_EQ(image.width, int(c.recipe.width));
  EXPECT_EQ(image.height, int(c.recipe.height));
  // Unlike BMP, the depth reported is that of the decoded form, so 1-bit grey gives 24.
  EXPECT_EQ(image.bitsPerPixel, c.hasAlpha ? 32 : 24);
  EXPECT_EQ(image.hasAlpha, c.hasAlpha);
  EXPECT_EQ(image.pixels, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngDecode, testing::ValuesIn(PngCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// Offset of the first chunk of `type` (its length field), or npos.
std::size_t FindChunk(const Bytes& png, const char* type) {
  // Chunks start after the 8-byte signature. The condition keeps length and type readable, and the
  // step adds 12 for length, type and CRC.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    if (std::equal(type, type + 4, png.begin() + at + 4)) return at;
    at += 12 + length;
  }
  return std::string::npos;
}

// RowWiderThanSideLimit comes with its complete row, 2^21 bits in 2^18 bytes plus the filter byte,
// so missing data is not what makes it bad.
std::vector<BadInput> BadPngs() {
  const Bytes good =
      MakePng({.width = 2, .height = 2, .samples = std::vector<std::uint16_t>(12, 9)});
  const std::size_t idat = FindChunk(good, "IDAT");
  const std::size_t iend = FindChunk(good, "IEND");
  auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
  // Changes one bit. Offset 8 + 8 + 13 is the first CRC byte of IHDR, and iend - 1 is the last CRC
  // byte of IDAT.
  auto flip = [](Bytes b, std::size_t at) {
    b[at] ^= 0x01;
    return b;
  };
  // PutChunk gives the bogus data a valid CRC, so the error lies in the zlib stream and not in the
  // checksum.
  Bytes notZlib = cut(idat);
  PutChunk(notZlib, "IDAT", {1, 2, 3, 4, 5, 6});
  PutChunk(notZlib, "IEND", {});
  // clang-format off
  return {
    {"Empty", {}},
    {"SignatureOnly", cut(8)},
    {"BadIhdrCrc", flip(good, 8 + 8 + 13)},
    {"BadIdatCrc", flip(good, iend - 1)},
    {"TruncatedInIdat", cut(idat + 12)},
    {"NoIend", cut(iend)},
    {"AboveMaxPixels", MakePng({.width = 8193, .height = 8192, .raw = Bytes(16, 0)})},
    {"HugeClaimTinyData", MakePng({.width = 8192, .height = 8192, .raw = Bytes(16, 0)})},
    {"RowWiderThanSideLimit", MakePng({.width = 1u << 21, .depth = 1, .colorType = 0,
                                       .raw = Bytes(1 + (1 << 18), 0)})},
    {"PaletteWithoutPlte", MakePng({.width = 2, .colorType = 3, .samples = {0, 0}})},
    {"BadBitDepth", MakePng({.depth = 3, .raw = Bytes(2, 0)})},
    {"IdatNotZlib", notZlib},
  };
  // clang-format on
}

TEST(PngDecode, RejectsHostileInput) { ExpectRejected(DecodePng, BadPngs()); }

TEST(PngEncode, WritesUnfilteredRgb8AtLevelNine) {
  const Image source = TestPicture(7, 5);
  Bytes png;
  std::string error;
  ASSERT_TRUE(EncodePng24(source, png, &error)) << error;
  // IHDR: width, height, depth 8, colour type 2 (RGB), compression,
  // filter method, interlace none.
  ASSERT_EQ(FindChunk(png, "IHDR"), 8u);
  // The 13 data bytes of IHDR follow the signature and the chunk's length and type, at 8 + 8 = 16.
  const Bytes ihdr(png.begin() + 16, png.begin() + 29);
  EXPECT_EQ(ihdr, (Bytes{0, 0, 0, 7, 0, 0, 0, 5, 8, 2, 0, 0, 0}));

  // An encoder may split its stream over several IDAT chunks in a row, so their data is joined
  // before it is inflated.
  Bytes zdata;
  for (std::size_t at = FindChunk(png, "IDAT"); at != std::string::npos;) {
    const std::uint32_t length = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    zdata.insert(zdata.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
    if (at + 8 > png.size() || !std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT"))
      break;
  }
  ASSERT_GE(zdata.size(), 2u);
  // The top two bits of the second zlib header byte record the compression level, and 3 stands for
  // the highest.
  EXPECT_EQ(zdata[1] >> 6, 3) << "zlib header does not claim maximum compression";
  // One filter byte and seven RGB pixels make 22 bytes per row, 110 in all.
  const std::size_t stride = 1 + 7 * 3;
  Bytes raw(stride * 5);
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, zdata.data(), zdata.size()), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  for (int y = 0; y < 5; ++y) EXPECT_EQ(raw[y * stride], 0) << "row " << y;
  // Colours are stored as given, alpha dropped.
  const std::uint32_t c = source.At(2, 1);
  // Row 1 starts at `stride`; skipping its filter byte and two pixels of three bytes reaches red
  // at +6, with blue at +8.
  EXPECT_EQ(raw[stride + 1 + 6], (c >> 16) & 0xFF);
  EXPECT_EQ(raw[stride + 1 + 8], c & 0xFF);

  Image decoded;
  ASSERT_TRUE(DecodePng(png, decoded, &error)) << error;
  EXPECT_EQ(decoded.bitsPerPixel, 24);
  EXPECT_FALSE(decoded.hasAlpha);
  EXPECT_EQ(decoded.pixels, Opaque(source));
}

}  // namespace
}  // namespace image::codectest
