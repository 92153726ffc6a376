#pragma once
// Every picture the generator makes, one function each.
#include "gfx.h"

namespace gen {

// The built-in skin.
Image DefaultTopBackground();
Image DefaultBottomBackground();
Image DefaultMenuIcons();
Image DefaultScrollbar();

// The six 16 x 16 cheat icons as a 32 x 48 sheet, in colour or, for the
// new-skin template, in plain greys.
Image CheatIcons(bool plain);

// The new-skin template.
Image TemplateTopBackground();
Image TemplateBottomBackground();
Image TemplateMenuIcons();
Image TemplateScrollbar();

// Guides and samples.
Image HelperGraphic();
// 0 is the parent-folder icon, 1..11 game icons.
Image SampleIcon(int index);
Image GradientField();
// The program's desktop icon, with alpha, size x size pixels: drawn at
// 256 and shrunk for the smaller sizes.
Image AppIcon(int size = 256);

}  // namespace gen
