// Tests of the JPEG codec. Fixtures are built through libjpeg.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "image/codec_fixtures.h"
#include "image/image.h"

namespace image::codectest {
namespace {

// Produces JPEG files through libjpeg in forms that EncodeJpeg is not asked for here, such as
// CMYK, progressive, arithmetic-coded and many-scan files, and checks DecodeJpeg on them. A recipe
// holds raw samples and coding options, and MakeJpeg turns it into a file in memory. Because JPEG
// is lossy, pictures are compared by their largest channel difference. Bad files are made by
// cutting a good one, rewriting the size in its frame header or writing a few bytes by hand.
struct JpegRecipe {
  int width = 8, height = 8;
  J_COLOR_SPACE input = JCS_RGB;
  int components = 3;
  std::optional<J_COLOR_SPACE> stored{};  // the file's colour space when not the default
  Bytes samples{};                        // top row first
  bool progressive = false;
  bool arithmetic = false;
  std::vector<jpeg_scan_info> scans{};  // an explicit scan script
};

Bytes MakeJpeg(const JpegRecipe& s) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  // The standard error handler exits the process on a fatal error, so a recipe that libjpeg
  // refuses ends the whole test program and not just one test.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = s.width;
  cinfo.image_height = s.height;
  cinfo.input_components = s.components;
  cinfo.in_color_space = s.input;
  jpeg_set_defaults(&cinfo);
  // The order of these calls matters: jpeg_set_defaults picks a colour space from the input and
  // resets the coding options, and jpeg_simple_progression builds its script for the colour space
  // then in force.
  if (s.stored) jpeg_set_colorspace(&cinfo, *s.stored);
  jpeg_set_quality(&cinfo, 100, TRUE);
  if (s.progressive) jpeg_simple_progression(&cinfo);
  cinfo.arith_code = s.arithmetic;
  if (!s.scans.empty()) {
    // libjpeg keeps this pointer, so the script must live until compression finishes; `s` outlives
    // the call.
    cinfo.scan_info = s.scans.data();
    cinfo.num_scans = static_cast<int>(s.scans.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row =
        const_cast<JSAMPROW>(s.samples.data() + cinfo.next_scanline * s.width * s.components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  // jpeg_mem_dest allocated the buffer with malloc and jpeg_destroy_compress does not release it,
  // so it is freed here, after the copy.
  std::free(buffer);
  return out;
}

TEST(JpegCodec, BaselineRoundTripStaysClose) {
  Image source = Gradient(32, 24);
  source.pixels[5] &= 0x00FFFFFF;  // alpha is dropped, not encoded
  Bytes jpeg;
  std::string error;
  ASSERT_TRUE(EncodeJpeg(source, 95, jpeg, &error)) << error;
  // Baseline frame header (SOF0), no progressive one (SOF2).
  auto hasMarker = [&](std::uint8_t m) {
    // A 0xFF inside entropy-coded data is followed by 0 or a restart marker, so compressed pixels
    // cannot be mistaken for a frame header.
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
  // Sample 10 is 40, so the pixel expected is 0x282828.
  for (int i = 0; i < 64; ++i) expected.push_back(O(0x010101u * (i * 4)));
  EXPECT_LE(MaxChannelDifference(image.pixels, expected), 3);
  EXPECT_EQ(image.bitsPerPixel, 24);

  // Adobe CMYK stores inverted inks: (255, 0, 255, 255) is magenta and
  // (255, 255, 255, 128) a mid grey. YCCK halves chroma, which blurs the
  // columns next to the patches' border, so those are not compared.
  Bytes cmyk;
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
      // The patches meet between columns 15 and 16; 13 and 18 are the nearest columns sampled.
      for (int x : {0, 7, 13, 18, 25, 31}) {
        got.push_back(image.At(x, y));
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
  // The fields are component count, component indices, first and last coefficient, then the
  // previous and current low bit. This first pass leaves out the lowest bit of the DC value and
  // then of the 63 AC ones, in 64 scans; the second 64 go from bit 1 to bit 0.
  scans.push_back({1, {0}, 0, 0, 0, 1});
  for (int k = 1; k < 64; ++k) scans.push_back({1, {0}, k, k, 0, 1});
  scans.push_back({1, {0}, 0, 0, 1, 0});
  for (int k = 1; k < 64; ++k) scans.push_back({1, {0}, k, k, 1, 0});
  const Bytes jpeg =
      MakeJpeg({.input = JCS_GRAYSCALE, .components = 1, .samples = Bytes(64, 77), .scans = scans});
  Image image;
  std::string error;
  EXPECT_FALSE(DecodeJpeg(jpeg, image, &error));
  // The message must mention scans, so that a refusal for some other reason does not pass.
  EXPECT_NE(error.find("scans"), std::string::npos) << error;
}

std::vector<BadInput> BadJpegs() {
  Bytes good;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns a
  // vector.
  EXPECT_TRUE(EncodeJpeg(TestPicture(64, 64), 80, good));
  Bytes rgb(64 * 64 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = std::uint8_t(i * 7);
  // Arithmetic coding turns a short stream into any number of empty blocks.
  const Bytes arithmetic =
      MakeJpeg({.width = 64, .height = 64, .samples = rgb, .arithmetic = true});
  // Overwrites the size in the SOF0 or SOF9 header and leaves the compressed data alone. After the
  // marker come two length bytes and one precision byte, so height is at +5 and width at +7, high
  // byte first: 9000 is stored as 0x23, 0x28. The input must contain one of those headers, since
  // the search has no other end.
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

TEST(JpegCodec, AcceptsMissingEndMarker) {
  Bytes jpeg;
  ASSERT_TRUE(EncodeJpeg(Gradient(16, 16), 90, jpeg));
  // Confirms that the last two bytes are the end marker, so that the resize removes it and no
  // picture data.
  ASSERT_EQ(jpeg.end()[-2], 0xFF);
  ASSERT_EQ(jpeg.end()[-1], 0xD9);
  jpeg.resize(jpeg.size() - 2);
  Image image;
  std::string error;
  EXPECT_TRUE(DecodeJpeg(jpeg, image, &error)) << error;
  EXPECT_EQ(image.width, 16);
}

}  // namespace
}  // namespace image::codectest
