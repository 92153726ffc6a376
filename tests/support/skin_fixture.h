#pragma once
// A small skin on disk for the tests: skin.xml and five solid 24-bit BMPs of
// their expected sizes, each sheet in its transparent colour.
#include <cstdint>
#include <string>
#include <vector>

#include "image/image.h"
#include "skin/skin_xml.h"
#include "support/bmp_file.h"

namespace test {

image::Image SolidImage(int w, int h, std::uint32_t rgb);
void WriteSolidBmp(const std::string& path, int w, int h, std::uint32_t rgb);

// Names top.bmp, bottom.bmp, menu.bmp, scrollbar.bmp and cheat.bmp, the
// transparent colours FF00FF, selection 102030 at level 7.
skin::SkinXmlValues SampleSkinValues(const std::string& name);
// Writes skin.xml with `values` and the five bitmaps into `folder` (ending
// with the separator); the top background is `topRgb`.
void WriteSampleSkin(const std::string& folder, const skin::SkinXmlValues& values,
                     std::uint32_t topRgb);

}  // namespace test
