/*
 * Puts a small test skin on disk by encoding solid images with image::EncodeBmp24, saving them,
 * and then writing skin.xml from the caller's values.
 */
#include "support/skin_fixture.h"

#include <stdexcept>

#include "support/test_support.h"

namespace test {

image::Image SolidImage(int w, int h, std::uint32_t rgb) {
  image::Image im;
  im.width = w, im.height = h, im.bitsPerPixel = 24;
  // The alpha byte is set to opaque: 0x00FF00 becomes 0xFF00FF00.
  im.pixels.assign(static_cast<std::size_t>(w) * h, 0xFF000000u | rgb);
  return im;
}

void WriteSolidBmp(const std::string& path, int w, int h, std::uint32_t rgb) {
  WriteBytes(path, image::EncodeBmp24(SolidImage(w, h, rgb)));
}

skin::SkinXmlValues SampleSkinValues(const std::string& name) {
  skin::SkinXmlValues v;
  v.name = name, v.author = "Me", v.version = "1";
  v.topBitmap = "top.bmp", v.bottomBitmap = "bottom.bmp", v.menuIconBitmap = "menu.bmp";
  v.scrollbarBitmap = "scrollbar.bmp", v.cheatIconBitmap = "cheat.bmp";
  v.menuIconTransparent = v.scrollbarTransparent = v.cheatIconTransparent = "FF00FF";
  v.windowFill = v.buttonFill = v.windowBorder = "808080";
  v.textList = v.textWindow = v.textStatus = "000000";
  v.selectionColour = "102030", v.selectionTransparency = "7";
  return v;
}

void WriteSampleSkin(const std::string& folder, const skin::SkinXmlValues& values,
                     std::uint32_t topRgb) {
  // The file names are fixed, whatever bitmap names `values` holds; those from SampleSkinValues
  // match them.
  WriteSolidBmp(folder + "top.bmp", 256, 192, topRgb);
  WriteSolidBmp(folder + "bottom.bmp", 256, 192, 0x00FF00);
  WriteSolidBmp(folder + "menu.bmp", 128, 192, 0xFF00FF);
  WriteSolidBmp(folder + "scrollbar.bmp", 8, 64, 0xFF00FF);
  WriteSolidBmp(folder + "cheat.bmp", 32, 48, 0xFF00FF);
  // Throwing stops a test during its setup instead of letting it run on without a skin.xml.
  if (!skin::WriteSkinXml(folder + "skin.xml", values))
    throw std::runtime_error("cannot write " + folder + "skin.xml");
}

}  // namespace test
