#include "screens/module_frame.h"

#include <algorithm>

#include "screens/preview_surface.h"

namespace screens {

namespace {

constexpr std::uint32_t kWhitePixel = 0xFFFFFFu;

constexpr int kWidth = ModuleFrameImages::kWidth;
constexpr int kHeight = ModuleFrameImages::kHeight;

// The module's pixels onto the surface's rows [y0, y0 + 192); the top byte,
// which a module may have left set, is dropped. Fixed widths and unaliased
// rows let the compiler vectorise the copy.
void CopyScreen(const image::Canvas& surface, const std::uint32_t* __restrict image, int y0) {
  for (int y = 0; y < kHeight; ++y) {
    std::uint32_t* __restrict dst = surface.Row(y0 + y);
    const std::uint32_t* __restrict src = image + y * kWidth;
    for (int x = 0; x < kWidth; ++x) dst[x] = src[x] & 0xFFFFFFu;
  }
}

void WhiteRows(const image::Canvas& surface, int y0, int y1) {
  for (int y = y0; y < y1; ++y) std::fill_n(surface.Row(y), kWidth, kWhitePixel);
}

}  // namespace

ModuleFrameImages::ModuleFrameImages()
    : top_(static_cast<std::size_t>(kWidth) * kHeight, kWhitePixel),
      bottom_(static_cast<std::size_t>(kWidth) * kHeight, kWhitePixel) {}

void ModuleFrameImages::Clear() {
  std::fill(top_.begin(), top_.end(), kWhitePixel);
  std::fill(bottom_.begin(), bottom_.end(), kWhitePixel);
}

void DrawModuleFrame(const image::Canvas& surface, ModuleScreens& module, int view,
                     ModuleFrameImages& images) {
  if (module.Activation() != images.activation) {
    images.Clear();
    images.activation = module.Activation();
  }
  // The frame starts white; only the parts no image covers are written
  // white, which gives the same frame with one write per pixel.
  // What a module drew last stays in its image; a zero result leaves that
  // screen white.
  if (module.DrawTopScreen(view, images.Top()) != 0)
    CopyScreen(surface, images.Top().pixels, 0);
  else
    WhiteRows(surface, 0, kHeight);
  WhiteRows(surface, kHeight, kBottomScreenY);
  if (module.DrawBottomScreen(view, images.Bottom()) != 0)
    CopyScreen(surface, images.Bottom().pixels, kBottomScreenY);
  else
    WhiteRows(surface, kBottomScreenY, kBottomScreenY + kHeight);
}

}  // namespace screens
