/*
 * Saves one small picture under different file names and reads the files back, to check which
 * names are accepted, which format the bytes really have and how each format is encoded. The
 * format is sniffed from the written bytes, so a wrong encoder behind a right file name is
 * noticed.
 */
#include "app/save_by_extension.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace {

// Fifteen opaque greys, each different: pixel i has i * 0x11 in every channel, so the last is 0xEE
// and nothing carries into the alpha byte.
image::Image Picture() {
  image::Image im;
  im.width = 5, im.height = 3, im.bitsPerPixel = 24;
  for (int i = 0; i < 15; ++i) im.pixels.push_back(0xFF000000u | (i * 0x111111u));
  return im;
}

// Index of the first byte of a JPEG marker segment, or npos.
std::size_t FindMarker(const std::vector<std::uint8_t>& b, std::uint8_t marker) {
  // The search starts behind the two-byte start-of-image marker; an empty or very short buffer
  // gives npos.
  for (std::size_t i = 2; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == marker) return i;
  return std::string::npos;
}

// No dot is needed, so "shotpng" is a PNG, while "e.jpeg" ends in "peg" and is refused.
TEST(SaveByExtension, TheLastThreeCharactersChooseTheFormat) {
  test::TempFolder dir;
  struct Case {
    const char* name;
    image::ImageFormat format;  // Unknown: nothing is written
  } cases[] = {
      {"a.bmp", image::ImageFormat::Bmp},      {"b.BMP", image::ImageFormat::Bmp},
      {"c.jpg", image::ImageFormat::Jpeg},     {"d.Png", image::ImageFormat::Png},
      {"e.jpeg", image::ImageFormat::Unknown}, {"f.gif", image::ImageFormat::Unknown},
      {"g", image::ImageFormat::Unknown},      {"shotpng", image::ImageFormat::Png},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    const bool written = app::SaveByExtension(Picture(), path);
    EXPECT_EQ(written, c.format != image::ImageFormat::Unknown) << c.name;
    EXPECT_EQ(std::filesystem::exists(path), written) << c.name;
    if (!written) continue;
    const auto bytes = test::ReadBytes(path);
    EXPECT_EQ(image::SniffImageFormat(bytes), c.format) << c.name;
    image::Image back;
    ASSERT_TRUE(image::DecodeImage(bytes, back)) << c.name;
    // Only size and depth are compared here, because JPEG does not keep exact pixels.
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.bitsPerPixel, 24);
  }
}

TEST(SaveByExtension, FormatDetails) {
  test::TempFolder dir;
  ASSERT_TRUE(app::SaveByExtension(Picture(), dir.File("x.bmp")));
  const auto bmp = test::ReadBytes(dir.File("x.bmp"));
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[28], 24);  // bits per pixel
  EXPECT_EQ(bmp[30], 0);   // BI_RGB: uncompressed
  image::Image back;
  ASSERT_TRUE(image::DecodeBmp(bmp, back));
  EXPECT_EQ(back.pixels, Picture().pixels);

  ASSERT_TRUE(app::SaveByExtension(Picture(), dir.File("x.png")));
  const auto png = test::ReadBytes(dir.File("x.png"));
  // 8 signature bytes and the 25-byte IHDR chunk make 33; its data starts at byte 16.
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 2);  // colour type RGB
  EXPECT_EQ(png[28], 0);  // not interlaced
  ASSERT_TRUE(image::DecodePng(png, back));
  EXPECT_EQ(back.pixels, Picture().pixels);

  ASSERT_TRUE(app::SaveByExtension(Picture(), dir.File("x.jpg")));
  const auto jpg = test::ReadBytes(dir.File("x.jpg"));
  const std::size_t sof = FindMarker(jpg, 0xC0);  // baseline frame
  ASSERT_NE(sof, std::string::npos);
  EXPECT_EQ(jpg[sof + 9], 3) << "three colour components";
}

}  // namespace
