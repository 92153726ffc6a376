// Tests of the BMP codec. Fixtures are built byte by byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/codec_fixtures.h"
#include "image/image.h"

namespace image::codectest {
namespace {

// Builds BMP files from field values and checks DecodeBmp and EncodeBmp24 against them. A recipe
// gives header fields, palette, masks and stored pixel bytes; MakeBmp lays them out and derives
// the sizes and the pixel offset, without checking that they agree. Good recipes sit beside their
// expected pixels and run through one parameterized test. Bad files are cut, patched or
// contradictory ones and go to ExpectRejected. The encoder test reads the written bytes at fixed
// offsets before decoding them again.
struct BmpRecipe {
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> palette{};  // 0xRRGGBB
  std::array<std::uint32_t, 4> masks{};
  bool masksAfterHeader = false;  // the 12 (or 16) mask bytes after a 40-byte header
  std::size_t gap = 0;            // bytes between palette and pixels
  Bytes pixels{};
};

// The file header is built last, because its size and pixel offset depend on the length of the
// header, masks, palette and gap gathered in `dib`. Pixels are copied as given, so a recipe must
// supply its own row order and padding. With the default fields the pixels start at 14 + 40 = 54.
Bytes MakeBmp(const BmpRecipe& s) {
  Bytes dib;
  // The 12-byte core header has 16-bit sizes and no compression or colour count fields, so those
  // recipe values go unwritten.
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
    // From offset 40 on the masks are part of the header, so its size decides how many fit: none
    // at 40, four from 56 up. The resize then zero-fills the rest of a 108 or 124-byte header.
    for (int i = 0; i < 4 && dib.size() < s.headerSize; ++i) Put32(dib, s.masks[i]);
    dib.resize(s.headerSize, 0);
  }
  if (s.masksAfterHeader) {
    for (int i = 0; i < (s.compression == 6 ? 4 : 3); ++i) Put32(dib, s.masks[i]);
  }
  for (std::uint32_t c : s.palette) {
    Append(dib, Bgr({c}));
    // Palette entries take three bytes after a core header and four after the longer ones; a wrong
    // stride would garble the later colours.
    if (s.headerSize != 12) dib.push_back(0);
  }
  // The filler is not zero, so a decoder that ignores the pixel offset shows wrong colours. A gap
  // of 6 moves the pixels from 54 to 60.
  dib.resize(dib.size() + s.gap, 0xEE);
  Bytes file = {'B', 'M'};
  Append(file, U32s({std::uint32_t(14 + dib.size() + s.pixels.size()), 0,
                     std::uint32_t(14 + dib.size())}));
  Append(file, dib);
  Append(file, s.pixels);
  return file;
}

struct BmpCase {
  const char* name;
  BmpRecipe recipe;  // the expected size and bit count are the header's
  bool hasAlpha;
  Pixels pixels;
};

// Palette indices without an entry come out black, as do pixels that an RLE stream skips. In
// Rle8Escapes {1, 3} writes one blue pixel at the bottom left, the delta moves from x = 1 to x = 2
// one row up, {2, 2} writes two greens there, and after the end of line the absolute run fills x =
// 0..2 of the top row.
std::vector<BmpCase> BmpCases() {
  const std::uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, D = 0x101010;
  std::vector<std::uint32_t> ramp(256), greys(16);
  // Gives each index its own colour, so that a wrong index shows: 128 becomes (128, 127, 64), or
  // 0x807F40.
  for (std::uint32_t i = 0; i < 256; ++i) ramp[i] = (i << 16) | ((255 - i) << 8) | (i / 2);
  for (std::uint32_t i = 0; i < 16; ++i) greys[i] = i * 0x111111;
  // The fourth mask selects alpha; where it is zero, as in V4NoAlphaMask, the picture is opaque.
  // Narrow channels scale to 0..255 with rounding: the 565 pixel 0x8410 holds 16, 32 and 16, and
  // 16 * 255 / 31 gives 0x84 while 32 * 255 / 63 gives 0x82.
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

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

class BmpDecode : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpDecode, GivesExpectedPixels) {
  const BmpCase& c = GetParam();
  Image image;
  std::string error;
  ASSERT_TRUE(DecodeBmp(MakeBmp(c.recipe), image, &error)) << error;
  EXPECT_EQ(image.width, c.recipe.width);
  // A negative header height marks top-down rows; the image reports its magnitude, so -2 gives 2.
  EXPECT_EQ(image.height, std::abs(c.recipe.height));
  EXPECT_EQ(image.bitsPerPixel, c.recipe.bitCount);
  EXPECT_EQ(image.hasAlpha, c.hasAlpha);
  EXPECT_EQ(image.pixels, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpDecode, testing::ValuesIn(BmpCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// The size cases patch width at offset 18 and height at 22 of a valid file. 8193 by 8192 is one
// column more than 2^26 pixels; 8192 by 8192 is exactly 2^26 but comes with far too little data.
// HugeOneBitClaim needs 1024 bytes per row, 8 MiB in total, and has 64.
std::vector<BadInput> BadBmps() {
  const Bytes good = MakeBmp({.width = 4, .height = 2, .pixels = Bytes(24, 0x40)});
  // Keeps the first `size` bytes, and `size` must not exceed the length of `b`. MasksCut keeps 60,
  // which ends halfway through the second mask, since masks start at 54.
  auto cut = [](const Bytes& b, std::size_t size) { return Bytes(b.begin(), b.begin() + size); };
  // Puts a stream into a file whose depth suits the compression: 8 bits for 1, otherwise 4. In
  // Rle8RunPastRow {5, 0} asks for five pixels in a row of four.
  auto rle = [](std::int32_t w, std::int32_t h, Bytes stream, std::uint32_t compression = 1) {
    return MakeBmp({.width = w,
                    .height = h,
                    .bitCount = std::uint16_t(compression == 1 ? 8 : 4),
                    .compression = compression,
                    .palette = {0xFF0000},
                    .pixels = stream});
  };
  // One full padded row of a 1 by 1 picture at up to 32 bits, so these cases do not fail merely
  // for missing pixels.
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

TEST(BmpDecode, RejectsHostileInput) { ExpectRejected(DecodeBmp, BadBmps()); }

// The bytes are checked before the round trip, because a mistake shared by encoder and decoder
// would cancel out in the decoded picture.
TEST(BmpEncode, WritesBottomUpPaddedRowsAndRoundTrips) {
  const Image source = TestPicture(3, 2);
  const Bytes file = EncodeBmp24(source);
  // Three pixels take 9 bytes, padded to 12; two rows and 54 header bytes make 78.
  ASSERT_EQ(file.size(), 54u + 2 * 12);
  auto u32 = [&](std::size_t at) {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24;
  };
  // Little-endian fields by offset: 2 is the file size, 10 the pixel start, 14 the info header
  // size, 22 the height, 30 the compression.
  EXPECT_EQ(u32(2), file.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ(u32(22), 2u);  // positive height: bottom-up
  EXPECT_EQ(file[28], 24);
  EXPECT_EQ(u32(30), 0u);
  // The first stored row is the bottom one; its padding bytes are zero.
  const std::uint32_t bottomLeft = source.At(0, 1);
  // Pixels are stored blue, green, red, so blue is at 54 and red at 56. Offset 63 is 54 + 9, the
  // row's first padding byte.
  EXPECT_EQ(file[54], bottomLeft & 0xFF);
  EXPECT_EQ(file[56], (bottomLeft >> 16) & 0xFF);
  EXPECT_EQ(file[63], 0);

  Image decoded;
  ASSERT_TRUE(DecodeBmp(file, decoded));
  EXPECT_EQ(decoded.bitsPerPixel, 24);
  EXPECT_FALSE(decoded.hasAlpha);
  EXPECT_EQ(decoded.pixels, Opaque(source));
}

}  // namespace
}  // namespace image::codectest
