#pragma once
// The main-menu icon tool (window 2002): blends six icons with alpha over the
// bottom-screen background where the Main Menu shows them, and assembles the
// 128 x 192 combined icon bitmap a skin's menu-icon sheet needs.
#include <optional>
#include <string>

#include "platform/image.h"

namespace tools {

void OpenMainMenuIconTool();
void HandleIconToolEvent(int event, int gadget, int menuItem, int window);

// Each argument is an icon, or nothing to take it from its file field.
void ComposeMainMenuIcons(const std::optional<platform::Image>& activeGame,
                          const std::optional<platform::Image>& inactiveGame,
                          const std::optional<platform::Image>& activeMedia,
                          const std::optional<platform::Image>& inactiveMedia,
                          const std::optional<platform::Image>& activeSettings,
                          const std::optional<platform::Image>& inactiveSettings);
void LoadCombinedIcons(const std::string& path);
// Writes the combined image as a 24-bit BMP, appending ".bmp" when the name
// does not end in it; returns the path written, or "" with *error (when
// given) saying why nothing was.
std::string SaveCombinedIcons(std::string path, std::string* error = nullptr);

// Per-pixel alpha over `dst` with the icon's top-left at (x, y): each channel
// premultiplied (c * (a / 255) in single precision, truncated), then
// d = c' + d * (255 - a) / 255, rounded.
void DrawWithAlpha(platform::Image& dst, const platform::Image& icon, int x, int y);

// The tool's images, for the tests and the preview.
const platform::Image& InactiveComposite();
const platform::Image& ActiveComposite();
const platform::Image& CombinedIconImage();
// Resets what survives closing the tool (the preview choice and the
// combined-file state), as at program start.
void ResetIconToolState();

}  // namespace tools
