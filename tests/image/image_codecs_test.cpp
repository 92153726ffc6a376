// Tests that cross the BMP, PNG and JPEG codecs: format sniffing, DecodeImage,
// the encoders refusing bad images and LoadImageFile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/codec_fixtures.h"
#include "image/image.h"
#include "support/test_support.h"

namespace image::codectest {
namespace {

// Checks the behaviour the codecs share when called through the common entry points. The same
// small pictures are encoded in the three formats and passed to DecodeImage, which has to choose a
// decoder from the leading bytes. Failure paths must leave the output empty and set an error, and
// LoadImageFile must also name the file.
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
  for (const Bytes& file : {EncodeBmp24(source), png, jpeg}) {
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeImage(file, image, &error)) << error;
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 4);
    // The tolerance is there for JPEG, which is lossy; the one loop serves the three formats.
    EXPECT_LE(MaxChannelDifference(image.pixels, source.pixels), 8);
  }
  // Starts with a pixel in place, so the Empty() check below proves that a failed decode clears
  // old contents.
  Image image{.width = 1, .height = 1, .pixels = {0}};
  std::string error;
  EXPECT_FALSE(DecodeImage(Bytes{'G', 'I', 'F', '8'}, image, &error));
  EXPECT_TRUE(image.Empty());
  EXPECT_FALSE(error.empty());
}

TEST(ImageCodecs, EncodersRefuseEmptyOrInconsistentImages) {
  // The second image claims 2 by 2 but holds three pixels, one short of width * height.
  for (const Image& image : {Image{}, Image{.width = 2, .height = 2, .pixels = {1, 2, 3}}}) {
    EXPECT_TRUE(EncodeBmp24(image).empty());
    // Pre-filled so that an encoder which returns early without clearing its output is noticed.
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
  // The PNG signature is complete and one stray byte follows, so sniffing succeeds and the failure
  // has to come from decoding.
  test::WriteBytes(folder.File("bad.png"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0});
  Image image;
  std::string error;
  ASSERT_TRUE(LoadImageFile(good, image, &error)) << error;
  EXPECT_EQ(image.pixels, Gradient(3, 3).pixels);
  for (const std::string name : {"missing.png", "bad.png"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(LoadImageFile(folder.File(name), image, &error));
    EXPECT_TRUE(image.Empty());
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace image::codectest
