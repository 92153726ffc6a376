// Tests of the BMP, PNG and JPEG codecs. Fixtures are built in code: BMP
// byte by byte, PNG from raw scanlines through zlib, JPEG through libjpeg.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/image.h"
#include "support/test_support.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixels = std::vector<std::uint32_t>;

// Pixels are 0xAARRGGBB, so O(0x123456) gives 0xFF123456. Expected values are written through it
// wherever a decoder must fill in full alpha itself.
constexpr std::uint32_t O(std::uint32_t rgb) { return 0xFF000000u | rgb; }  // opaque
constexpr std::uint32_t kBlack = O(0);

void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Little-endian, built from two Put16 calls with the low half first: 0x12345678 becomes 78 56 34
// 12.
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Big-endian counterpart of Put32, for PNG lengths, sizes and CRCs. The shift counts down 24, 16,
// 8, 0, so the high byte goes first.
void PutBe32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// Turns 0xRRGGBB values into the blue, green, red byte order of BMP; 0x123456 becomes 56 34 12. No
// row padding is added, so a recipe whose rows are not a multiple of four bytes has to append its
// own.
Bytes Bgr(std::initializer_list<std::uint32_t> rgbs) {
  Bytes b;
  for (std::uint32_t c : rgbs)
    b.insert(b.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
  return b;
}
Bytes U16s(std::initializer_list<std::uint32_t> values) {
  Bytes b;
  for (std::uint32_t v : values) Put16(b, v);
  return b;
}
Bytes U32s(std::initializer_list<std::uint32_t> values) {
  Bytes b;
  for (std::uint32_t v : values) Put32(b, v);
  return b;
}

// ---------------------------------------------------------------- BMP ----

struct BmpRecipe {
  // The defaults describe a 1x1 uncompressed 24-bit picture, so a test names just the fields it is
  // about. The header size also selects the layout MakeBmp writes: 12 gives the short form with
  // 16-bit sizes, and larger values extend the 40-byte form.
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  // A positive height stores the bottom row first, a negative one the top row first.
  std::int32_t height = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  // Zero stands for the full palette of the bit depth, for example 256 entries at 8 bits. It is
  // written as given and is not derived from `palette`, so a test can make the two disagree.
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  // In the order red, green, blue, alpha. They reach the file inside a header longer than 40
  // bytes, or after it when `masksAfterHeader` is set.
  std::array<std::uint32_t, 4> masks{};
  bool masksAfterHeader = false;  // the 12 (or 16) mask bytes after a 40-byte header
  std::size_t gap = 0;            // bytes between palette and pixels
  Bytes pixels;
};

// Builds everything between the file header and the pixels first, because the 14-byte file header
// holds two values that depend on its length: the total size and the pixel offset. The recipe is
// not checked for consistency, which lets the same function produce broken files.
Bytes MakeBmp(const BmpRecipe& s) {
  Bytes dib;
  if (s.headerSize == 12) {
    Put32(dib, 12);
    Put16(dib, static_cast<std::uint32_t>(s.width));
    Put16(dib, static_cast<std::uint32_t>(s.height));
    Put16(dib, 1);
    Put16(dib, s.bitCount);
  } else {
    Append(dib, U32s({s.headerSize, std::uint32_t(s.width), std::uint32_t(s.height)}));
    Put16(dib, 1);
    Put16(dib, s.bitCount);
    Append(dib, U32s({s.compression, std::uint32_t(s.pixels.size()), 2835, 2835, s.colorsUsed, 0}));
    // The fields so far take 40 bytes, so a 40-byte header gets no masks here, a 56-byte one gets
    // exactly four (40 + 16), and the 108 and 124-byte ones get four and are then zero-filled by
    // the resize.
    for (int i = 0; i < 4 && dib.size() < s.headerSize; ++i) Put32(dib, s.masks[i]);
    dib.resize(s.headerSize, 0);
  }
  if (s.masksAfterHeader) {
    for (int i = 0; i < (s.compression == 6 ? 4 : 3); ++i) Put32(dib, s.masks[i]);
  }
  for (std::uint32_t c : s.palette) {
    Append(dib, Bgr({c}));
    // Palette entries take three bytes after a 12-byte header and four after the longer ones,
    // where the fourth byte is unused.
    if (s.headerSize != 12) dib.push_back(0);
  }
  // The filler is non-zero so that a decoder which reads pixels straight after the palette,
  // ignoring the stored offset, gets 0xEE bytes and fails the comparison.
  dib.resize(dib.size() + s.gap, 0xEE);
  Bytes file = {'B', 'M'};
  // With the default 40-byte header, no palette and 4 pixel bytes this stores a size of 14 + 40 +
  // 4 = 58 and a pixel offset of 54.
  Append(file, U32s({std::uint32_t(14 + dib.size() + s.pixels.size()), 0,
                     std::uint32_t(14 + dib.size())}));
  Append(file, dib);
  Append(file, s.pixels);
  return file;
}

// The test compares the decoded size and depth with `recipe`, so a case lists just what the header
// cannot tell: the alpha flag and the pixels, top row first.
struct BmpCase {
  const char* name;
  BmpRecipe recipe;  // the expected size and bit count are the header's
  bool hasAlpha;
  Pixels pixels;
};

// Takes the left side by value and appends to that copy, so recipes can join rows and padding in
// one expression without changing their operands.
Bytes operator+(Bytes a, const Bytes& b) {
  Append(a, b);
  return a;
}

// Channels narrower or wider than 8 bits are expected to be scaled to 0..255 and rounded. In
// Rgb16Default555 the value 0x03F0 holds green 31 and blue 16; 31 becomes 255, and 16 * 255 / 31 =
// 131.6 becomes 132, giving 0x00FF84. In Bitfields10BitChannels green 512 of 1023 becomes 127.6,
// rounded to 0x80.
std::vector<BmpCase> BmpCases() {
  // D is a near-black used as palette entry 0 in Rle4Escapes. Being different from black, it shows
  // whether a pixel came from index 0 or from the black given to indices outside the palette.
  const std::uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, D = 0x101010;
  std::vector<std::uint32_t> ramp(256), greys(16);
  // Each entry differs from the others in red and green, so a wrong index shows up as a wrong
  // colour. Entry 128, for example, is 0x807F40.
  for (std::uint32_t i = 0; i < 256; ++i) ramp[i] = (i << 16) | ((255 - i) << 8) | (i / 2);
  for (std::uint32_t i = 0; i < 16; ++i) greys[i] = i * 0x111111;
  const std::array<std::uint32_t, 4> argb = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  // clang-format off
  return {
    // Bottom-up rows: the file's first row is the picture's last.
    {"Rgb24BottomUp", {.width = 4, .height = 2,
                       .pixels = Bgr({0, 0x123456, 0x808080, 0xABCDEF, R, G, B, W})},
     false, {O(R), O(G), O(B), O(W), kBlack, O(0x123456), O(0x808080), O(0xABCDEF)}},
    // Rows padded to four bytes, except the last one.
    {"Rgb24TopDownPadded", {.width = 3, .height = -2,
                            .pixels = Bgr({R, G, B}) + Bytes(3, 0) + Bgr({1, 2, 3})},
     false, {O(R), O(G), O(B), O(1), O(2), O(3)}},
    {"Palette1Bit", {.width = 10, .bitCount = 1, .palette = {0x112233, W},
                     .pixels = {0b10110011, 0b10000000, 0, 0}},
     false, {O(W), O(0x112233), O(W), O(W), O(0x112233), O(0x112233), O(W), O(W), O(W),
             O(0x112233)}},
    // Three colours given; indices 3 and 15 are outside the palette.
    {"Palette4BitShort", {.width = 3, .height = 2, .bitCount = 4, .colorsUsed = 3,
                          .palette = {R, G, B}, .pixels = {0x3F, 0x10, 0, 0, 0x01, 0x20, 0, 0}},
     false, {O(R), O(G), O(B), kBlack, kBlack, O(G)}},
    {"Palette8BitFull", {.width = 2, .height = 2, .bitCount = 8, .palette = ramp,
                         .pixels = {128, 7, 0, 0, 0, 255, 0, 0}},
     false, {O(ramp[0]), O(ramp[255]), O(ramp[128]), O(ramp[7])}},
    // Only two of the 256 implied entries fit before the pixel data.
    {"Palette8BitCutByOffBits", {.width = 3, .bitCount = 8, .palette = {R, G},
                                 .pixels = {0, 1, 2, 0}},
     false, {O(R), O(G), kBlack}},
    {"CoreHeaderPalette", {.headerSize = 12, .width = 2, .height = 2, .bitCount = 4,
                           .palette = greys, .pixels = {0x23, 0, 0, 0, 0x1F, 0, 0, 0}},
     false, {O(greys[1]), O(greys[15]), O(greys[2]), O(greys[3])}},
    {"Rgb16Default555", {.width = 3, .bitCount = 16, .pixels = U16s({0x7C00, 0x03F0, 0x4210, 0})},
     false, {O(R), O(0x00FF84), O(0x848484)}},
    {"Bitfields565", {.width = 4, .bitCount = 16, .compression = 3,
                      .masks = {0xF800, 0x07E0, 0x001F}, .masksAfterHeader = true,
                      .pixels = U16s({0xF800, 0x07E0, 0x0020, 0x8410})},
     false, {O(R), O(G), O(0x000400), O(0x848284)}},
    {"Rgb32TopByteUnused", {.width = 2, .bitCount = 32,
                            .pixels = {0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x7F}},
     false, {O(0x112233), O(0x445566)}},
    {"V5AlphaBitfields", {.headerSize = 124, .width = 2, .bitCount = 32, .compression = 3,
                          .masks = argb, .pixels = U32s({0x80112233, 0x00FFFFFF})},
     true, {0x80112233, 0x00FFFFFF}},
    {"V4NoAlphaMask", {.headerSize = 108, .bitCount = 32, .compression = 3,
                       .masks = {0xFF0000, 0xFF00, 0xFF, 0}, .pixels = U32s({0x80112233})},
     false, {O(0x112233)}},
    {"V3Argb4444", {.headerSize = 56, .width = 2, .bitCount = 16, .compression = 3,
                    .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}, .pixels = U16s({0xF00F, 0x8421})},
     true, {0xFF0000FF, 0x88442211}},
    {"Bitfields10BitChannels", {.bitCount = 32, .compression = 3,
                                .masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
                                .masksAfterHeader = true, .pixels = U32s({1023u << 20 | 512u << 10})},
     false, {O(0xFF8000)}},
    // Red's mask has a hole at bit 1: its bits read as 0..5, scaled to 255.
    {"NonContiguousMask", {.width = 3, .bitCount = 16, .compression = 3,
                           .masks = {0x0005, 0x00F0, 0x0F00}, .masksAfterHeader = true,
                           .pixels = U16s({0x0005, 0x0004, 0x0003, 0})},
     false, {O(0xFF0000), O(0xCC0000), O(0x330000)}},
    {"V5Rgb24", {.headerSize = 124, .width = 2, .pixels = Bgr({R, B}) + Bytes(2, 0)},
     false, {O(R), O(B)}},
    {"OffBitsPastGap", {.gap = 6, .pixels = {0x33, 0x22, 0x11, 0}}, false, {O(0x112233)}},
    // Stream rows run bottom-up: run, delta (1,1), run, end of line, odd
    // absolute run with its pad byte, end of bitmap. Skipped pixels are black.
    {"Rle8Escapes", {.width = 4, .height = 3, .bitCount = 8, .compression = 1,
                     .palette = {0, R, G, B},
                     .pixels = {1, 3, 0, 2, 1, 1, 2, 2, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}},
     false, {O(R), O(G), O(B), kBlack, kBlack, kBlack, O(G), O(G), O(B), kBlack, kBlack, kBlack}},
    // Alternating nibbles, end of line, absolute run of five (index 5 is
    // outside the palette), then data ending right at the last pixel.
    {"Rle4Escapes", {.width = 6, .height = 2, .bitCount = 4, .compression = 2, .colorsUsed = 3,
                     .palette = {D, R, G},
                     .pixels = {6, 0x12, 0, 0, 0, 5, 0x21, 0x50, 0x10, 0, 1, 0x20}},
     false, {O(G), O(R), kBlack, O(D), O(R), O(G), O(R), O(G), O(R), O(G), O(R), O(G)}},
  };
  // clang-format on
}

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of a byte dump of the struct.
void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

class BmpDecode : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpDecode, GivesExpectedPixels) {
  const BmpCase& c = GetParam();
  Image image;
  std::string error;
  // Decoding must succeed before the fields are looked at, so this is an ASSERT; the checks after
  // it are independent and may all report.
  ASSERT_TRUE(DecodeBmp(MakeBmp(c.recipe), image, &error)) << error;
  EXPECT_EQ(image.width, c.recipe.width);
  EXPECT_EQ(image.height, std::abs(c.recipe.height));
  // For BMP the reported depth is the file's own bit count, so a 1-bit picture reports 1 although
  // its pixels are expanded to 32-bit values. The PNG test expects a different rule.
  EXPECT_EQ(image.bitsPerPixel, c.recipe.bitCount);
  EXPECT_EQ(image.hasAlpha, c.hasAlpha);
  EXPECT_EQ(image.pixels, c.pixels);
}

// The case names become part of the test names, so they must be unique within the table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BmpDecode, testing::ValuesIn(BmpCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadInput {
  const char* name;
  Bytes data;
};

// Overwrites four bytes, little-endian, in a copy, so one good file can be the start of many bad
// ones. The offsets used with it are 10 for the pixel offset, 14 for the header size, 18 for the
// width and 22 for the height. `at + 4` must not exceed the size.
Bytes Patch32(Bytes b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  return b;
}

// Most entries take a valid file and break one thing, so that the decoder has one reason to refuse
// it. Size claims come in pairs: 8193 x 8192 is 67,117,056 pixels, just over 8192 x 8192 =
// 67,108,864, while the smaller size is paired with far too little data. Rle8EndsEarly fills one
// row of two and then stops without an end code, unlike the accepted Rle4Escapes, whose data stops
// after the last pixel.
std::vector<BadInput> BadBmps() {
  // Rows of 4 pixels take 12 bytes and need no padding, so the file is 54 + 24 = 78 bytes long and
  // the offsets patched below are easy to check.
  const Bytes good = MakeBmp({.width = 4, .height = 2, .pixels = Bytes(24, 0x40)});
  // `size` must not exceed the input's length. MasksCut keeps 60 bytes: 54 of headers and 6 of the
  // 12 mask bytes.
  auto cut = [](const Bytes& b, std::size_t size) { return Bytes(b.begin(), b.begin() + size); };
  // The bit count follows from the compression, 8 bits for type 1 and 4 bits for type 2, so these
  // files are refused because of their stream or size and not because of a mismatched depth.
  auto rle = [](std::int32_t w, std::int32_t h, Bytes stream, std::uint32_t compression = 1) {
    return MakeBmp({.width = w,
                    .height = h,
                    .bitCount = std::uint16_t(compression == 1 ? 8 : 4),
                    .compression = compression,
                    .palette = {0xFF0000},
                    .pixels = stream});
  };
  const Bytes pixels(4, 0xFF);
  // clang-format off
  return {
    {"Empty", {}},
    {"FileHeaderOnly", cut(good, 14)},
    {"InfoHeaderCut", cut(good, 30)},
    {"BadMagic", Bytes{'X'} + Bytes(good.begin() + 1, good.end())},
    {"UnknownHeaderSize", Patch32(good, 14, 20)},
    {"ZeroWidth", Patch32(good, 18, 0)},
    {"ZeroHeight", Patch32(good, 22, 0)},
    {"SizeOverflows", Patch32(Patch32(good, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)},
    {"MostNegativeHeight", Patch32(good, 22, 0x80000000)},
    {"AboveMaxPixels", Patch32(Patch32(good, 18, 8193), 22, 8192)},
    {"HugeClaimTinyData", Patch32(Patch32(good, 18, 8192), 22, 8192)},
    {"HugeOneBitClaim", MakeBmp({.width = 8192, .height = 8192, .bitCount = 1, .palette = {0, 1},
                                 .pixels = Bytes(64, 0)})},
    {"PixelDataCut", cut(good, good.size() - 5)},
    {"UnsupportedBitCount", MakeBmp({.bitCount = 7, .pixels = pixels})},
    {"EmbeddedJpeg", MakeBmp({.compression = 4, .pixels = pixels})},
    {"ZeroMasks16", MakeBmp({.bitCount = 16, .compression = 3, .masksAfterHeader = true,
                             .pixels = pixels})},
    {"ZeroGreenMask32", MakeBmp({.bitCount = 32, .compression = 3, .masks = {0xFF0000, 0, 0xFF},
                                 .masksAfterHeader = true, .pixels = pixels})},
    {"MasksCut", cut(MakeBmp({.bitCount = 16, .compression = 3, .masksAfterHeader = true}), 60)},
    {"Bitfields24", MakeBmp({.compression = 3, .masksAfterHeader = true, .pixels = pixels})},
    {"Rle8With24Bits", MakeBmp({.compression = 1, .pixels = {0, 1}})},
    {"RleTopDown", rle(4, -2, {0, 1})},
    {"Rle8RunPastRow", rle(4, 2, {5, 0, 0, 1})},
    {"Rle8AbsolutePastRow", rle(4, 2, {0, 5, 0, 0, 0, 0, 0, 0, 0, 1})},
    {"Rle8DeltaPastImage", rle(4, 2, {0, 2, 0, 10, 0, 1})},
    {"Rle8PixelsAboveTop", rle(4, 1, {0, 0, 1, 0, 0, 1})},
    {"Rle8AbsoluteCut", rle(4, 2, {0, 4, 0, 0})},
    {"Rle8EndsEarly", rle(4, 2, {4, 0})},
    {"Rle4RunPastRow", rle(3, 1, {4, 0x12, 0, 1}, 2)},
    {"Rle8HugeClaimEndsAtOnce", rle(8192, 8192, {0, 1})},
    {"PaletteCountHuge", MakeBmp({.bitCount = 8, .colorsUsed = 0xFFFFFFFF, .pixels = pixels})},
    {"PaletteCountAboveDepth", MakeBmp({.bitCount = 1, .colorsUsed = 3, .palette = {0, 0, 0},
                                        .pixels = pixels})},
    // bfOffBits of 0 leaves the palette's end to the file, which ends first.
    {"PaletteCut", Patch32(MakeBmp({.bitCount = 8, .colorsUsed = 256,
                                    .palette = std::vector<std::uint32_t>(10, 1)}), 10, 0)},
  };
  // clang-format on
}

// Every bad input fails cleanly: false, an error text, and an empty image
// even when `out` held a picture before.
void ExpectRejected(bool (*decode)(std::span<const std::uint8_t>, Image&, std::string*),
                    const std::vector<BadInput>& inputs) {
  for (const BadInput& input : inputs) {
    // The checks below share their lines between inputs, so the trace is what tells which input
    // failed.
    SCOPED_TRACE(input.name);
    // Starts as a valid one-pixel picture. With an empty image the last two checks would pass even
    // if the decoder left its output untouched.
    Image image{.width = 1, .height = 1, .pixels = {1}, .bitsPerPixel = 24};
    std::string error;
    EXPECT_FALSE(decode(input.data, image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.Empty());
    EXPECT_TRUE(image.pixels.empty());
  }
}

// The parameterised tests are registered under Cases/BmpDecode, so this plain test can use the
// suite name BmpDecode without clashing with the fixture class.
TEST(BmpDecode, RejectsHostileInput) { ExpectRejected(DecodeBmp, BadBmps()); }

// Builds a busy picture from wrapping products, with alpha 0x40 where x + y is a multiple of 3 and
// 0xFF elsewhere. Pixel (2,1) has red 74 + 11 = 85, green 53, blue 14 and alpha 0x40, which makes
// 0x4055350E. The mixed alpha lets the encoder tests see whether it is dropped without altering
// the colours.
Image TestPicture(int w, int h) {
  Image image{.width = w, .height = h, .bitsPerPixel = 32, .hasAlpha = true};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t r = (x * 37 + y * 11) & 0xFF, g = (y * 53) & 0xFF, b = (x * y * 7) & 0xFF;
      image.pixels.push_back(((x + y) % 3 == 0 ? 0x40000000u : 0xFF000000u) | r << 16 | g << 8 | b);
    }
  }
  return image;
}

// The picture a 24-bit file should give back: same colours, alpha forced to 0xFF. The source is
// left unchanged.
Pixels Opaque(const Image& image) {
  Pixels p = image.pixels;
  for (auto& c : p) c |= 0xFF000000u;
  return p;
}

TEST(BmpEncode, WritesBottomUpPaddedRowsAndRoundTrips) {
  const Image source = TestPicture(3, 2);
  const Bytes file = EncodeBmp24(source);
  // Three pixels take 9 bytes, padded to 12; two such rows follow 54 bytes of headers.
  ASSERT_EQ(file.size(), 54u + 2 * 12);
  // Reads a little-endian field directly from the file, so the header is checked without relying
  // on the decoder under test.
  auto u32 = [&](std::size_t at) {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24;
  };
  EXPECT_EQ(u32(2), file.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(22), 2u);  // positive height: bottom-up
  EXPECT_EQ(file[28], 24);
  EXPECT_EQ(u32(30), 0u);
  // The first stored row is the bottom one; its padding bytes are zero.
  const std::uint32_t bottomLeft = source.At(0, 1);
  EXPECT_EQ(file[54], bottomLeft & 0xFF);
  EXPECT_EQ(file[56], (bottomLeft >> 16) & 0xFF);
  // Pixel bytes of the first stored row fill 54 to 62, so 63 is its first padding byte.
  EXPECT_EQ(file[63], 0);

  Image decoded;
  ASSERT_TRUE(DecodeBmp(file, decoded));
  EXPECT_EQ(decoded.bitsPerPixel, 24);
  EXPECT_FALSE(decoded.hasAlpha);
  EXPECT_EQ(decoded.pixels, Opaque(source));
}

// ---------------------------------------------------------------- PNG ----

struct PngRecipe {
  // The defaults describe a 1x1 RGB picture with 8 bits per channel. `depth` is bits per channel,
  // not per pixel.
  std::uint32_t width = 1, height = 1;
  int depth = 8;
  int colorType = 2;
  bool interlaced = false;
  // Values are at the file's own depth, so a 2-bit picture uses 0 to 3. Unless `raw` is set there
  // must be width * height * channels of them, also for interlaced pictures, which Scanlines
  // reorders itself.
  std::vector<std::uint16_t> samples;  // top row first, every channel
  // The meaning of `trns` depends on the colour type: for grey and RGB it is one 16-bit big-endian
  // value per channel naming the transparent colour, for palettes one alpha byte per entry,
  // starting at entry 0.
  Bytes plte, trns;
  std::optional<Bytes> raw;  // replaces the scanlines built from `samples`
};

// The stored length counts the data alone, while the CRC covers the type and the data. That is why
// `start` is taken after the length has been written. `type` must have at least four characters.
void PutChunk(Bytes& png, const char* type, const Bytes& data) {
  PutBe32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  Append(png, data);
  PutBe32(png, static_cast<std::uint32_t>(crc32(0, png.data() + start, png.size() - start)));
}

// Filter-free scanlines, in Adam7 pass order when interlaced.
Bytes Scanlines(const PngRecipe& s) {
  // Each row is first column, first row, column step, row step. A picture that is not interlaced
  // is a single pass with steps of 1, so one loop serves both.
  static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  static const int kFull[1][4] = {{0, 0, 1, 1}};
  // Channels per sample set, indexed by colour type: 0 grey 1, 2 RGB 3, 3 palette 1, 4 grey with
  // alpha 2, 6 RGB with alpha 4. Types 1 and 5 do not exist and hold 0. The index must lie in
  // 0..6.
  const int channels = std::array{1, 0, 3, 1, 2, 0, 4}[s.colorType];
  Bytes raw;
  for (const auto& p :
       s.interlaced ? std::span<const int[4]>(kPasses) : std::span<const int[4]>(kFull)) {
    // A pass without columns must leave no bytes at all. Without this check its rows would still
    // write a filter byte each, and a reader would lose its place. A pass without rows needs no
    // check, since the row loop does not run.
    if (p[0] >= int(s.width)) continue;
    for (std::uint32_t y = p[1]; y < s.height; y += p[3]) {
      raw.push_back(0);
      // Reset for every row, because a scanline starts on a byte boundary whatever the sample
      // size.
      std::uint32_t acc = 0, bits = 0;
      for (std::uint32_t x = p[0]; x < s.width; x += p[2]) {
        for (int c = 0; c < channels; ++c) {
          const std::uint16_t v = s.samples[(y * s.width + x) * channels + c];
          if (s.depth == 16) {
            raw.push_back(std::uint8_t(v >> 8));
            raw.push_back(std::uint8_t(v));
            continue;
          }
          // Packs samples from the high bits down: the 2-bit samples 0, 1, 2, 3 give 00 01 10 11,
          // or 0x1B. A sample must fit its depth or it would spill into its neighbours. The test
          // for exactly 8 bits works for depths that divide 8, which is why the depth 3 case
          // supplies `raw` instead.
          acc = acc << s.depth | v;
          bits += s.depth;
          if (bits == 8) raw.push_back(std::uint8_t(acc)), acc = bits = 0;
        }
      }
      // Moves a partly filled last byte to the high end. Ten 1-bit samples leave two bits over; if
      // these are 1 and 0, the byte becomes 0b10 << 6 = 0x80.
      if (bits) raw.push_back(std::uint8_t(acc << (8 - bits)));
    }
  }
  return raw;
}

// Writes the chunks in the order the format needs: IHDR first, the palette before its
// transparency, both before the pixel data, IEND last. Sizes and depths are not checked, so bad
// recipes still become files with correct CRCs and a sound zlib stream.
Bytes MakePng(const PngRecipe& s) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  PutBe32(ihdr, s.width);
  PutBe32(ihdr, s.height);
  ihdr.insert(ihdr.end(),
              {std::uint8_t(s.depth), std::uint8_t(s.colorType), 0, 0, std::uint8_t(s.interlaced)});
  PutChunk(png, "IHDR", ihdr);
  if (!s.plte.empty()) PutChunk(png, "PLTE", s.plte);
  if (!s.trns.empty()) PutChunk(png, "tRNS", s.trns);
  // An explicit `raw` avoids Scanlines, which would read width * height samples; the huge-size
  // cases could not provide those.
  const Bytes raw = s.raw ? *s.raw : Scanlines(s);
  uLongf size = compressBound(raw.size());
  Bytes idat(size);
  // `size` enters as the buffer's capacity and leaves as the length used; the resize below then
  // drops the unused tail from the chunk. The check is an EXPECT because ASSERT cannot be used in
  // a function that returns a value.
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

// Small grey depths are scaled up, so 4-bit 7 becomes 0x77 and 2-bit 1 becomes 0x55. A transparent
// colour keeps its RGB and just loses its alpha: grey 0x40 gives 0x00404040. In Palette4Trns the
// single byte covers entry 0, and the entries after it stay opaque.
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
  // One bit per pixel and a width of 10 leave partly filled bytes in several passes, which checks
  // unpacking and interlacing together.
  PngCase grey{"InterlacedGrey1",
               {.width = 10, .height = 10, .depth = 1, .colorType = 0, .interlaced = true},
               false,
               {}};
  for (std::uint16_t y = 0; y < 9; ++y) {
    for (std::uint16_t x = 0; x < 9; ++x) {
      rgb.recipe.samples.insert(
          rgb.recipe.samples.end(),
          {std::uint16_t(x * 20), std::uint16_t(y * 20), std::uint16_t(x + y)});
      rgb.pixels.push_back(O(std::uint32_t(x * 20) << 16 | std::uint32_t(y * 20) << 8 | (x + y)));
    }
  }
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Makes a checkerboard of 2x2 blocks: at x = 2, y = 0 the XOR is 2 and the bit is 1, at x =
      // 2, y = 2 it is 0 again.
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
  // For PNG the reported depth follows the result and not the file: 32 with alpha and 24 without,
  // even for 1-bit grey or 16-bit channels.
  EXPECT_EQ(image.bitsPerPixel, c.hasAlpha ? 32 : 24);
  EXPECT_EQ(image.hasAlpha, c.hasAlpha);
  EXPECT_EQ(image.pixels, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, PngDecode, testing::ValuesIn(PngCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Offset of the first chunk of `type` (its length field), or npos.
std::size_t FindChunk(const Bytes& png, const char* type) {
  // Starts after the 8-byte signature. The bound keeps the length and type fields inside the file
  // before they are read.
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    if (std::equal(type, type + 4, png.begin() + at + 4)) return at;
    // A chunk takes 4 bytes of length, 4 of type and 4 of CRC besides its data.
    at += 12 + length;
  }
  return std::string::npos;
}

// Keeps the rest of each file valid where it can, so the named defect is what gets tested.
// RowWiderThanSideLimit has complete data for its single row of 2,097,152 one-bit pixels (262,144
// bytes plus the filter byte), and far fewer pixels than AboveMaxPixels, so it is the width that
// must be refused.
std::vector<BadInput> BadPngs() {
  const Bytes good =
      MakePng({.width = 2, .height = 2, .samples = std::vector<std::uint16_t>(12, 9)});
  const std::size_t idat = FindChunk(good, "IDAT");
  const std::size_t iend = FindChunk(good, "IEND");
  auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
  // Flips one bit in a copy. Offset 8 + 8 + 13 skips the signature, the length and type, and the
  // IHDR data, landing on the first CRC byte; `iend - 1` is the last CRC byte of the IDAT chunk.
  auto flip = [](Bytes b, std::size_t at) {
    b[at] ^= 0x01;
    return b;
  };
  // Keeps the signature and IHDR, then adds a data chunk through PutChunk. Its CRC is therefore
  // correct, and the refusal has to come from the zlib data itself.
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
  // The 13 data bytes start at 16, after the signature and the chunk's length and type.
  const Bytes ihdr(png.begin() + 16, png.begin() + 29);
  EXPECT_EQ(ihdr, (Bytes{0, 0, 0, 7, 0, 0, 0, 5, 8, 2, 0, 0, 0}));

  Bytes zdata;
  // The zlib stream may be split over several IDAT chunks, which must follow one another, so their
  // data is joined until another chunk type or the end of the file is met.
  for (std::size_t at = FindChunk(png, "IDAT"); at != std::string::npos;) {
    const std::uint32_t length = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    zdata.insert(zdata.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
    if (at + 8 > png.size() || !std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT"))
      break;
  }
  ASSERT_GE(zdata.size(), 2u);
  // The top two bits of the second zlib byte give the compression level class; 3 is the class for
  // maximum compression.
  EXPECT_EQ(zdata[1] >> 6, 3) << "zlib header does not claim maximum compression";
  // One filter byte and 7 RGB pixels, 22 bytes per row.
  const std::size_t stride = 1 + 7 * 3;
  Bytes raw(stride * 5);
  // Passes the buffer's capacity in and gets the decompressed length back. Checking both the
  // result and the length shows that the stream holds exactly five rows.
  uLongf rawSize = raw.size();
  ASSERT_EQ(uncompress(raw.data(), &rawSize, zdata.data(), zdata.size()), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  for (int y = 0; y < 5; ++y) EXPECT_EQ(raw[y * stride], 0) << "row " << y;
  // Colours are stored as given, alpha dropped.
  const std::uint32_t c = source.At(2, 1);
  // Skips row 0, the filter byte and two pixels of 3 bytes, so this is the red of (2,1), and two
  // bytes on is its blue. That pixel has alpha 0x40, so multiplying the colours by alpha would
  // change these values.
  EXPECT_EQ(raw[stride + 1 + 6], (c >> 16) & 0xFF);
  EXPECT_EQ(raw[stride + 1 + 8], c & 0xFF);

  Image decoded;
  ASSERT_TRUE(DecodePng(png, decoded, &error)) << error;
  EXPECT_EQ(decoded.bitsPerPixel, 24);
  EXPECT_FALSE(decoded.hasAlpha);
  EXPECT_EQ(decoded.pixels, Opaque(source));
}

// --------------------------------------------------------------- JPEG ----

struct JpegRecipe {
  // The default 8x8 size is one JPEG block. `samples` must hold width * height * components bytes,
  // because MakeJpeg reads its rows without checking.
  int width = 8, height = 8;
  J_COLOR_SPACE input = JCS_RGB;
  int components = 3;
  std::optional<J_COLOR_SPACE> stored;  // the file's colour space when not the default
  Bytes samples;                        // top row first
  bool progressive = false;
  bool arithmetic = false;
  std::vector<jpeg_scan_info> scans;  // an explicit scan script
};

// Drives libjpeg in the order it requires: the input colour space before the defaults that are
// derived from it, then the overrides, and the scan script last because it replaces the one set up
// for progressive files.
Bytes MakeJpeg(const JpegRecipe& s) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  // The standard handler ends the process on a fatal error, so a recipe libjpeg cannot encode
  // stops the test program instead of returning an empty file.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the memory itself. `buffer` and `size` must stay in place
  // until compression has finished, since the final values are stored through these pointers.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = s.width;
  cinfo.image_height = s.height;
  cinfo.input_components = s.components;
  cinfo.in_color_space = s.input;
  jpeg_set_defaults(&cinfo);
  if (s.stored) jpeg_set_colorspace(&cinfo, *s.stored);
  // The highest quality keeps coding loss small, so the tolerances in the tests mostly measure the
  // decoder's colour conversion.
  jpeg_set_quality(&cinfo, 100, TRUE);
  if (s.progressive) jpeg_simple_progression(&cinfo);
  cinfo.arith_code = s.arithmetic;
  if (!s.scans.empty()) {
    // libjpeg keeps this pointer and does not copy the script, so the recipe has to outlive the
    // compression.
    cinfo.scan_info = s.scans.data();
    cinfo.num_scans = static_cast<int>(s.scans.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row =
        const_cast<JSAMPROW>(s.samples.data() + cinfo.next_scanline * s.width * s.components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Read after jpeg_finish_compress, which flushes the stream and sets the final size. Destroying
  // the compressor does not release this buffer, so it is copied and then freed by hand.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

int MaxChannelDifference(const Pixels& a, const Pixels& b) {
  // Pictures of different sizes score 1000, above the largest possible channel difference of 255,
  // so they fail every tolerance used here. The loop includes alpha, at shift 24.
  int worst = a.size() == b.size() ? 0 : 1000;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      worst = std::max(worst, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
    }
  }
  return worst;
}

// A slope of 4 per pixel suits JPEG, whose loss grows with sharp detail, so small tolerances hold.
// Sides of up to 64 keep x * 4 and y * 4 within a byte.
Image Gradient(int w, int h) {
  Image image{.width = w, .height = h};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      image.pixels.push_back(O(std::uint32_t(x * 4) << 16 | y * 4 << 8 | 128));
  }
  return image;
}

TEST(JpegCodec, BaselineRoundTripStaysClose) {
  Image source = Gradient(32, 24);
  source.pixels[5] &= 0x00FFFFFF;  // alpha is dropped, not encoded
  Bytes jpeg;
  std::string error;
  ASSERT_TRUE(EncodeJpeg(source, 95, jpeg, &error)) << error;
  // Baseline frame header (SOF0), no progressive one (SOF2).
  auto hasMarker = [&](std::uint8_t m) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
      if (jpeg[i] == 0xFF && jpeg[i + 1] == m) return true;
    return false;
  };
  EXPECT_TRUE(hasMarker(0xC0));
  EXPECT_FALSE(hasMarker(0xC2));
  Image decoded;
  ASSERT_TRUE(DecodeJpeg(jpeg, decoded, &error)) << error;
  EXPECT_EQ(decoded.width, 32);
  EXPECT_EQ(decoded.height, 24);
  EXPECT_EQ(decoded.bitsPerPixel, 24);
  EXPECT_FALSE(decoded.hasAlpha);
  EXPECT_LE(MaxChannelDifference(decoded.pixels, Opaque(source)), 6);
}

TEST(JpegCodec, QualityChangesTheOutput) {
  // The busy picture is used on purpose: its detail costs many bytes at high quality and is mostly
  // discarded at low quality, which gives a clear size gap.
  const Image source = TestPicture(64, 64);
  Bytes low, high;
  ASSERT_TRUE(EncodeJpeg(source, 10, low));
  ASSERT_TRUE(EncodeJpeg(source, 95, high));
  EXPECT_LT(low.size() * 2, high.size());
}

TEST(JpegCodec, DecodesGreyCmykYcckAndProgressive) {
  Image image;
  std::string error;
  // Grey: every channel carries the grey level.
  Bytes grey(64);
  for (int i = 0; i < 64; ++i) grey[i] = static_cast<std::uint8_t>(i * 4);
  ASSERT_TRUE(DecodeJpeg(MakeJpeg({.input = JCS_GRAYSCALE, .components = 1, .samples = grey}),
                         image, &error))
      << error;
  Pixels expected;
  for (int i = 0; i < 64; ++i) expected.push_back(O(0x010101u * (i * 4)));
  EXPECT_LE(MaxChannelDifference(image.pixels, expected), 3);
  EXPECT_EQ(image.bitsPerPixel, 24);

  // Adobe CMYK stores inverted inks: (255, 0, 255, 255) is magenta and
  // (255, 255, 255, 128) a mid grey. YCCK halves chroma, which blurs the
  // columns next to the patches' border, so those are not compared.
  Bytes cmyk;
  // The left 16 columns are magenta and the right 16 are grey.
  for (int i = 0; i < 32 * 16; ++i) {
    Append(cmyk, i % 32 < 16 ? Bytes{255, 0, 255, 255} : Bytes{255, 255, 255, 128});
  }
  for (J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
    SCOPED_TRACE(stored == JCS_CMYK ? "CMYK" : "YCCK");
    const Bytes file = MakeJpeg({.width = 32,
                                 .height = 16,
                                 .input = JCS_CMYK,
                                 .components = 4,
                                 .stored = stored,
                                 .samples = cmyk});
    ASSERT_TRUE(DecodeJpeg(file, image, &error)) << error;
    Pixels got, want;
    for (int y = 0; y < 16; ++y) {
      // Columns 14 to 17, on both sides of the border at 16, are left out; 13 and 18 are the
      // nearest ones compared.
      for (int x : {0, 7, 13, 18, 25, 31}) {
        got.push_back(image.At(x, y));
        // With inverted inks a channel is ink * black / 255. The first patch gives red 255, green
        // 0, blue 255; the second gives 255 * 128 / 255 = 128, or 0x80, in all three channels.
        want.push_back(x < 16 ? O(0xFF00FF) : O(0x808080));
      }
    }
    EXPECT_LE(MaxChannelDifference(got, want), 4);
  }

  const Image gradient = Gradient(24, 16);
  Bytes rgb;
  for (std::uint32_t c : gradient.pixels)
    rgb.insert(rgb.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
  for (bool arithmetic : {false, true}) {
    SCOPED_TRACE(arithmetic ? "arithmetic" : "Huffman");
    const Bytes file = MakeJpeg(
        {.width = 24, .height = 16, .samples = rgb, .progressive = true, .arithmetic = arithmetic});
    ASSERT_TRUE(DecodeJpeg(file, image, &error)) << error;
    EXPECT_LE(MaxChannelDifference(image.pixels, gradient.pixels), 6);
  }
}

TEST(JpegCodec, RejectsTooManyScans) {
  // Every coefficient in its own scan, then each refined: 128 scans.
  std::vector<jpeg_scan_info> scans;
  // The fields are the component count, the component indices, first and last coefficient, and the
  // high and low bit positions. This scan sends coefficient 0 without its lowest bit; the ones
  // after it do the same for 1 to 63, and the last 64 add the missing bit, giving 2 * (1 + 63) =
  // 128.
  scans.push_back({1, {0}, 0, 0, 0, 1});
  for (int k = 1; k < 64; ++k) scans.push_back({1, {0}, k, k, 0, 1});
  scans.push_back({1, {0}, 0, 0, 1, 0});
  for (int k = 1; k < 64; ++k) scans.push_back({1, {0}, k, k, 1, 0});
  const Bytes jpeg =
      MakeJpeg({.input = JCS_GRAYSCALE, .components = 1, .samples = Bytes(64, 77), .scans = scans});
  Image image;
  std::string error;
  EXPECT_FALSE(DecodeJpeg(jpeg, image, &error));
  // The file is well formed, so the text is checked too: it shows the refusal came from the scan
  // limit and not from another failure.
  EXPECT_NE(error.find("scans"), std::string::npos) << error;
}

std::vector<BadInput> BadJpegs() {
  Bytes good;
  EXPECT_TRUE(EncodeJpeg(TestPicture(64, 64), 80, good));
  Bytes rgb(64 * 64 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = std::uint8_t(i * 7);
  // Arithmetic coding turns a short stream into any number of empty blocks.
  const Bytes arithmetic =
      MakeJpeg({.width = 64, .height = 64, .samples = rgb, .arithmetic = true});
  // Overwrites the size in the frame header, where two marker bytes, two of length and one of
  // precision put the height at offset 5 and the width at 7, both big-endian. The search has no
  // end check, so the file must contain an SOF0 (0xC0) or SOF9 (0xC9) marker; SOF9 is the
  // arithmetic-coded kind. The compressed data is left as it was.
  auto withSize = [](Bytes b, std::uint16_t w, std::uint16_t h) {
    std::size_t sof = 0;
    while (!(b[sof] == 0xFF && (b[sof + 1] == 0xC0 || b[sof + 1] == 0xC9))) ++sof;
    b[sof + 5] = std::uint8_t(h >> 8), b[sof + 6] = std::uint8_t(h);
    b[sof + 7] = std::uint8_t(w >> 8), b[sof + 8] = std::uint8_t(w);
    return b;
  };
  return {
      {"Empty", {}},
      {"StartMarkerOnly", {0xFF, 0xD8}},
      {"GarbageAfterStart", {0xFF, 0xD8, 0xFF, 0x00, 0x12, 0x34, 0x56}},
      {"CutInHalf", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"CutBeforeLastScanBytes", Bytes(good.begin(), good.end() - 20)},
      {"AboveMaxPixels", withSize(good, 9000, 9000)},
      {"HugeClaimTinyData", withSize(good, 8192, 8192)},
      {"ArithmeticHugeClaim", withSize(arithmetic, 8192, 8192)},
      {"ZeroWidth", withSize(good, 0, 16)},
  };
}

TEST(JpegCodec, RejectsHostileInput) { ExpectRejected(DecodeJpeg, BadJpegs()); }

// Marks the limit of what is tolerated: losing just the two-byte end marker is accepted, while
// CutBeforeLastScanBytes in BadJpegs, which loses 20 bytes and so some picture data, must fail.
TEST(JpegCodec, AcceptsMissingEndMarker) {
  Bytes jpeg;
  ASSERT_TRUE(EncodeJpeg(Gradient(16, 16), 90, jpeg));
  // Confirms that the two bytes removed next are the end marker and not picture data.
  ASSERT_EQ(jpeg.end()[-2], 0xFF);
  ASSERT_EQ(jpeg.end()[-1], 0xD9);
  jpeg.resize(jpeg.size() - 2);
  Image image;
  std::string error;
  EXPECT_TRUE(DecodeJpeg(jpeg, image, &error)) << error;
  EXPECT_EQ(image.width, 16);
}

// -------------------------------------------------------------- Codecs ----

TEST(ImageCodecs, SniffsLeadingBytes) {
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const struct {
    Bytes data;
    ImageFormat format;
  } cases[] = {
      {{'B', 'M'}, ImageFormat::Bmp},
      {png, ImageFormat::Png},
      {{0xFF, 0xD8, 0xFF}, ImageFormat::Jpeg},
      {{}, ImageFormat::Unknown},
      {{'B'}, ImageFormat::Unknown},
      {{'b', 'm', 0, 0}, ImageFormat::Unknown},
      {Bytes(png.begin(), png.end() - 1), ImageFormat::Unknown},
      {{0xFF, 0xD8, 0x00}, ImageFormat::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(SniffImageFormat(c.data), c.format) << c.data.size();
}

TEST(ImageCodecs, DecodeImagePicksTheDecoder) {
  const Image source = Gradient(5, 4);
  Bytes png, jpeg;
  ASSERT_TRUE(EncodePng24(source, png));
  ASSERT_TRUE(EncodeJpeg(source, 90, jpeg));
  // The same picture goes through the three encoders, so a wrong choice of decoder would fail
  // here. The tolerance of 8 is there for JPEG; the other two formats are lossless.
  for (const Bytes& file : {EncodeBmp24(source), png, jpeg}) {
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(file, image, &error)) << error;
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 4);
    EXPECT_LE(MaxChannelDifference(image.pixels, source.pixels), 8);
  }
  // Holds a picture beforehand, so the check below shows that an unknown format clears the output
  // too.
  Image image{.width = 1, .height = 1, .pixels = {0}};
  std::string error;
  EXPECT_FALSE(DecodeImage(Bytes{'G', 'I', 'F', '8'}, image, &error));
  EXPECT_TRUE(image.Empty());
  EXPECT_FALSE(error.empty());
}

TEST(ImageCodecs, EncodersRefuseEmptyOrInconsistentImages) {
  // Covers no picture at all, and a 2x2 picture with three pixels instead of four, where an
  // encoder trusting the size would read past the end.
  for (const Image& image : {Image{}, Image{.width = 2, .height = 2, .pixels = {1, 2, 3}}}) {
    EXPECT_TRUE(EncodeBmp24(image).empty());
    // Filled beforehand so that the emptiness check proves the encoder cleared it. It is refilled
    // below because the PNG call has emptied it.
    Bytes out = {1};
    std::string error;
    EXPECT_FALSE(EncodePng24(image, out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(error.empty());
    out = {1};
    error.clear();
    EXPECT_FALSE(EncodeJpeg(image, 90, out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(error.empty());
  }
}

TEST(ImageCodecs, LoadImageFileReadsAndReportsThePath) {
  test::TempFolder folder;
  const std::string good = folder.File("good.bmp");
  test::WriteBytes(good, EncodeBmp24(Gradient(3, 3)));
  // A full PNG signature and one more byte: enough to be recognised as PNG, then refused while
  // decoding. Together with the missing file this covers failures both before and after reading.
  test::WriteBytes(folder.File("bad.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0});
  Image image;
  std::string error;
  ASSERT_TRUE(LoadImageFile(good, image, &error)) << error;
  EXPECT_EQ(image.pixels, Gradient(3, 3).pixels);
  for (const std::string name : {"missing.png", "bad.png"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(LoadImageFile(folder.File(name), image, &error));
    EXPECT_TRUE(image.Empty());
    // `error` still holds the previous text on the second round, but the two names differ, so an
    // old message cannot satisfy the check.
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace platform
