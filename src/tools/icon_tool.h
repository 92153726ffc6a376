#pragma once
// The main-menu icon tool (window 2002): blends six icons with alpha over the
// bottom-screen background where the Main Menu shows them, and assembles the
// 128 x 192 combined icon bitmap a skin's menu-icon sheet needs.
#include <optional>
#include <string>

#include "image/image.h"

namespace tools {

void OpenMainMenuIconTool();
void HandleIconToolEvent(int event, int gadget, int menuItem, int window);

// Each argument is an icon, or nothing to take it from its file field.
void ComposeMainMenuIcons(const std::optional<image::Image>& activeGame,
                          const std::optional<image::Image>& inactiveGame,
                          const std::optional<image::Image>& activeMedia,
                          const std::optional<image::Image>& inactiveMedia,
                          const std::optional<image::Image>& activeSettings,
                          const std::optional<image::Image>& inactiveSettings);
void LoadCombinedIcons(const std::string& path);
// Writes the combined image as a 24-bit BMP, appending ".bmp" when the name
// does not end in it; returns the path written, or "" with *error (when
// given) saying why nothing was.
std::string SaveCombinedIcons(std::string path, std::string* error = nullptr);

// Per-pixel alpha over `dst` with the icon's top-left at (x, y): each channel
// premultiplied (c * (a / 255) in single precision, truncated), then
// d = c' + d * (255 - a) / 255, rounded.
void DrawWithAlpha(image::Image& dst, const image::Image& icon, int x, int y);

// The tool's images, for the tests and the preview.
const image::Image& InactiveComposite();
const image::Image& ActiveComposite();
const image::Image& CombinedIconImage();
// Resets what survives closing the tool (the preview choice and the
// combined-file state), as at program start.
void ResetIconToolState();

}  // namespace tools
