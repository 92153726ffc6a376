/*
 * Holds two complete skin.xml texts and maps each built-in image to the name of its embedded PNG.
 * The texts name .bmp files, while the assets are .png files under default/ or template/, so the
 * name in a text cannot be used to look up an asset; BuiltInImageAsset makes that link.
 */
#include "skin/builtin_skins.h"

namespace skin {

// The adjacent literals join into one text, so spaces and line ends count exactly as written.
// Colours are red, green, blue: C8D1DB is 200, 209, 219.
const std::string_view BuiltInDefaultSkin =
    "<?xml version=\"1.0\"?>\r\n"
    "\r\n"
    "<skin><skin-name>Halvek Skin</skin-name><skin-author>Halvek</skin-author>"
    "<skin-version>1.3</skin-version>\r\n"
    "<top-bitmap file=\"top_bg.bmp\" /><bottom-bitmap file=\"bottom_bg.bmp\" />"
    "<menu-icon-bitmap file=\"icons_menu.bmp\" transparent-colour=\"FF00FF\" />"
    "<scrollbar-bitmap file=\"scrollbar.bmp\" transparent-colour=\"FF00FF\" />"
    "<cheat-icon-bitmap file=\"icons_cheat.bmp\" transparent-colour=\"FF00FF\" />\r\n"
    "<window-fill colour=\"C8D1DB\" /><button-fill colour=\"6984A5\" />"
    "<window-border colour=\"606060\" /><text-list colour=\"000000\" />"
    "<text-window colour=\"000000\" /><text-status colour=\"FFFFFF\" />"
    "<selection colour=\"28598A\" transparency=\"3\" />\r\n"
    "</skin>\r\n";

// The background files are bg_top.bmp and bg_bottom.bmp here, but top_bg.bmp and bottom_bg.bmp in
// the default skin.
const std::string_view NewSkinTemplate =
    "<?xml version=\"1.0\"?>\r\n"
    "\r\n"
    "<skin><skin-name>New Skin</skin-name><skin-author>Author</skin-author>"
    "<skin-version>1.0</skin-version>\r\n"
    "<top-bitmap file=\"bg_top.bmp\" /><bottom-bitmap file=\"bg_bottom.bmp\" />"
    "<menu-icon-bitmap file=\"icons_menu.bmp\" transparent-colour=\"FF00FF\" />"
    "<scrollbar-bitmap file=\"scrollbar.bmp\" transparent-colour=\"FF00FF\" />"
    "<cheat-icon-bitmap file=\"icons_cheat.bmp\" transparent-colour=\"FF00FF\" />\r\n"
    "<window-fill colour=\"ADADAD\" /><button-fill colour=\"808080\" />"
    "<window-border colour=\"606060\" /><text-list colour=\"000000\" />"
    "<text-window colour=\"FFFFFF\" /><text-status colour=\"000000\" />"
    "<selection colour=\"646464\" transparency=\"5\" />\r\n"
    "</skin>\r\n";

std::string_view BuiltInImageAsset(BuiltInImage image) {
  // Without a default label, compilers that check enum switches can report an image added to the
  // enum but not here.
  switch (image) {
    case BuiltInImage::DefaultTop: return "default/top_bg.png";
    case BuiltInImage::DefaultBottom: return "default/bottom_bg.png";
    case BuiltInImage::DefaultMenuIcons: return "default/icons_menu.png";
    case BuiltInImage::DefaultScrollbar: return "default/scrollbar.png";
    case BuiltInImage::DefaultCheatIcons: return "default/icons_cheat.png";
    case BuiltInImage::TemplateTop: return "template/bg_top.png";
    case BuiltInImage::TemplateBottom: return "template/bg_bottom.png";
    case BuiltInImage::TemplateMenuIcons: return "template/icons_menu.png";
    case BuiltInImage::TemplateScrollbar: return "template/scrollbar.png";
    case BuiltInImage::TemplateCheatIcons: return "template/icons_cheat.png";
  }
  // Reached only for a value that is no listed image; the name is then empty.
  return {};
}

}  // namespace skin
