// Writes COUNT sample skins into DIR/<category>/skin-NNN/ for timing
// tavrel-skindb build: the built-in default skin's bitmaps, each skin with
// its own name and colours so that every one is published separately.
#include <cstdio>
#include <filesystem>
#include <string>

#include "skin/builtin_skins.h"
#include "skin/skin_loading.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavrel_make_sample_skins COUNT DIR\n");
    return 2;
  }
  const int count = std::atoi(argv[1]);
  const std::filesystem::path dir(argv[2]);
  using skin::BuiltInImage;
  const std::pair<const char*, BuiltInImage> images[] = {
      {"top_bg.bmp", BuiltInImage::DefaultTop},
      {"bottom_bg.bmp", BuiltInImage::DefaultBottom},
      {"icons_menu.bmp", BuiltInImage::DefaultMenuIcons},
      {"scrollbar.bmp", BuiltInImage::DefaultScrollbar},
      {"icons_cheat.bmp", BuiltInImage::DefaultCheatIcons}};
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "skin-%03d", i);
    const auto folder = dir / ("Category " + std::to_string(i % 4 + 1)) / name;
    std::filesystem::create_directories(folder);
    std::string xml(skin::BuiltInDefaultSkin);
    xml.replace(xml.find("Halvek Skin"), 11, "Sample & Skin " + std::to_string(i));
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", (i * 2654435761u) & 0xFFFFFF);
    xml.replace(xml.find("28598A"), 6, colour);
    if (!skin::WriteBuiltInText((folder / "skin.xml").string(), xml)) return 1;
    for (const auto& [file, image] : images)
      if (!skin::WriteBuiltInBitmap((folder / file).string(), image)) return 1;
  }
  return 0;
}
