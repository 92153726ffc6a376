#pragma once
// A skin folder written from the built-in default skin, for archive and
// server tests.
#include <filesystem>
#include <string>

#include "skin/builtin_skins.h"
#include "skin/skin_loading.h"

namespace test {

inline const char* const kSkinFiles[] = {"skin.xml",       "top_bg.bmp",    "bottom_bg.bmp",
                                         "icons_menu.bmp", "scrollbar.bmp", "icons_cheat.bmp"};

// Writes a loadable skin named `name` into `folder` (created).
inline void WriteSampleSkin(const std::filesystem::path& folder, const std::string& name) {
  using skin::BuiltInImage;
  std::filesystem::create_directories(folder);
  std::string xml(skin::BuiltInDefaultSkin);
  xml.replace(xml.find("Halvek Skin"), 11, name);
  skin::WriteBuiltInText((folder / "skin.xml").string(), xml);
  skin::WriteBuiltInBitmap((folder / "top_bg.bmp").string(), BuiltInImage::DefaultTop);
  skin::WriteBuiltInBitmap((folder / "bottom_bg.bmp").string(), BuiltInImage::DefaultBottom);
  skin::WriteBuiltInBitmap((folder / "icons_menu.bmp").string(), BuiltInImage::DefaultMenuIcons);
  skin::WriteBuiltInBitmap((folder / "scrollbar.bmp").string(), BuiltInImage::DefaultScrollbar);
  skin::WriteBuiltInBitmap((folder / "icons_cheat.bmp").string(), BuiltInImage::DefaultCheatIcons);
}

}  // namespace test
