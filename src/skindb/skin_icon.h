#pragma once
// The 150 x 230 icon the browser shows for a skin: its cached screenshot
// scaled smoothly, or a placeholder when the screenshot is missing or does
// not decode.
#include <cstdint>
#include <string>
#include <vector>

#include "os/input_limits.h"

namespace skindb {

constexpr int kIconWidth = 150;
constexpr int kIconHeight = 230;
// A screenshot file larger than this is not decoded.
using os::kMaxScreenshotBytes;

// 0x00RRGGBB pixels, kIconWidth * kIconHeight. `loaded` tells whether the
// screenshot was used (false: the placeholder).
std::vector<std::uint32_t> SkinIcon(const std::string& screenshotPath, bool* loaded = nullptr);

// Bilinear scaling of 0xAARRGGBB pixels to w x h (alpha dropped).
std::vector<std::uint32_t> ScaleSmooth(const std::vector<std::uint32_t>& pixels, int width,
                                       int height, int w, int h);

// The placeholder: a grey field with a darker frame and a cross.
std::vector<std::uint32_t> PlaceholderIcon();

}  // namespace skindb
