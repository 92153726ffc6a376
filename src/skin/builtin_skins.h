#pragma once
// The two skins the program carries: the default skin shown when no skin file
// is loaded, and the template "New Skin" writes. Each is a skin.xml text and
// five PNG images embedded from assets/.
#include <string_view>

namespace skin {

// skin.xml texts, byte for byte as they are written out.
extern const std::string_view BuiltInDefaultSkin;
extern const std::string_view NewSkinTemplate;

// The ten built-in images.
enum class BuiltInImage {
  DefaultTop,
  DefaultBottom,
  DefaultMenuIcons,
  DefaultScrollbar,
  DefaultCheatIcons,
  TemplateTop,
  TemplateBottom,
  TemplateMenuIcons,
  TemplateScrollbar,
  TemplateCheatIcons,
};

// Name of the image's embedded PNG (for os::EmbeddedAsset).
std::string_view BuiltInImageAsset(BuiltInImage image);

// The embedded helper graphic for skin authors (a complete PNG with alpha).
inline constexpr std::string_view kHelperGraphicAsset = "helper_graphic.png";

}  // namespace skin
