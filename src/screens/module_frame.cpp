#include "screens/module_frame.h"

#include <algorithm>

#include "screens/draw.h"
#include "screens/preview_surface.h"

namespace screens {

namespace {

constexpr std::uint32_t kWhitePixel = 0xFFFFFFu;

// The module's pixels onto the surface at row `y0`; the top byte, which a
// module may have left set, is dropped.
void CopyScreen(const platform::Canvas& surface, const platform::Canvas& image, int y0) {
  const int rows = std::min(image.height, surface.height - y0);
  const int width = std::min(image.width, surface.width);
  for (int y = 0; y < rows; ++y) {
    const std::uint32_t* src = image.Row(y);
    std::uint32_t* dst = surface.Row(y0 + y);
    for (int x = 0; x < width; ++x) dst[x] = src[x] & 0xFFFFFFu;
  }
}

}  // namespace

ModuleFrameImages::ModuleFrameImages()
    : top_(static_cast<std::size_t>(kWidth) * kHeight, kWhitePixel),
      bottom_(static_cast<std::size_t>(kWidth) * kHeight, kWhitePixel) {}

void ModuleFrameImages::Clear() {
  std::fill(top_.begin(), top_.end(), kWhitePixel);
  std::fill(bottom_.begin(), bottom_.end(), kWhitePixel);
}

void DrawModuleFrame(const platform::Canvas& surface, ModuleScreens& module, int view,
                     ModuleFrameImages& images) {
  if (module.Activation() != images.activation) {
    images.Clear();
    images.activation = module.Activation();
  }
  ClearSurface(surface, 255 + 255 * 256 + 255 * 65536);
  // What a module drew last stays in its image; a zero result leaves that
  // screen white.
  if (module.DrawTopScreen(view, images.Top()) != 0) CopyScreen(surface, images.Top(), 0);
  if (module.DrawBottomScreen(view, images.Bottom()) != 0)
    CopyScreen(surface, images.Bottom(), kBottomScreenY);
}

}  // namespace screens
