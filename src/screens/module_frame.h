#pragma once
// A frame drawn by a skin module: the surface cleared to white, the module's
// DrawTopScreen and DrawBottomScreen called with their images, and each image
// whose call returned non-zero copied to its screen. The images are made once
// and reused: a frame allocates nothing.
#include <cstdint>
#include <vector>

#include "image/canvas.h"
#include "screens/render_thread.h"

namespace screens {

// ModuleTopImage and ModuleBottomImage: 256 x 192 each, white at first.
class ModuleFrameImages {
 public:
  ModuleFrameImages();
  image::Canvas Top() { return {top_.data(), kWidth, kHeight, kWidth}; }
  image::Canvas Bottom() { return {bottom_.data(), kWidth, kHeight, kWidth}; }
  // Makes both white again (a new activation starts from white images).
  void Clear();
  // The activation the images belong to (ModuleScreens::Activation).
  std::uint64_t activation = 0;

  static constexpr int kWidth = 256;
  static constexpr int kHeight = 192;

 private:
  std::vector<std::uint32_t> top_, bottom_;
};

// Draws one module frame of `view` into the 256 x 392 `surface`. Images of
// another activation are cleared first.
void DrawModuleFrame(const image::Canvas& surface, ModuleScreens& module, int view,
                     ModuleFrameImages& images);

}  // namespace screens
