#include "server/publish/skin_screenshot.h"

#include <algorithm>

#include "os/command_messages.h"
#include "os/file_io.h"
#include "screens/preview_surface.h"
#include "screens/views.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"

namespace skindbserver {

image::Image ScaleSmooth(const image::Image& source, int width, int height) {
  image::Image out;
  out.width = width;
  out.height = height;
  out.bitsPerPixel = 24;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  // Coordinates in units of 1 / (width * source.width) so the weights stay integers.
  const long sw = source.width, sh = source.height;
  for (int y = 0; y < height; ++y) {
    const long y0 = y * sh, y1 = (y + 1) * sh;  // in units of 1/height source rows
    for (int x = 0; x < width; ++x) {
      const long x0 = x * sw, x1 = (x + 1) * sw;
      std::uint64_t sum[3] = {0, 0, 0}, total = 0;
      for (long sy = y0 / height; sy * height < y1 && sy < sh; ++sy) {
        const long wy = std::min(y1, (sy + 1) * height) - std::max(y0, sy * height);
        for (long sx = x0 / width; sx * width < x1 && sx < sw; ++sx) {
          const long wx = std::min(x1, (sx + 1) * width) - std::max(x0, sx * width);
          const std::uint64_t w = static_cast<std::uint64_t>(wx * wy);
          const std::uint32_t p = source.At(static_cast<int>(sx), static_cast<int>(sy));
          sum[0] += w * ((p >> 16) & 0xFF);
          sum[1] += w * ((p >> 8) & 0xFF);
          sum[2] += w * (p & 0xFF);
          total += w;
        }
      }
      auto channel = [&](int c) {
        return static_cast<std::uint32_t>((sum[c] + total / 2) / total);
      };
      out.pixels[static_cast<std::size_t>(y) * width + x] =
          0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
    }
  }
  return out;
}

bool LoadSkinToDraw(const std::string& skinXmlPath, std::string* error) {
  state::AppState& app = state::App();
  app.SkinXmlPath = skinXmlPath;
  app.SkinBitmapCheck = 0;  // no 24-bit conversion offer: the files are only read
  if (!skin::ReadSkinXmlFile(skinXmlPath)) {
    if (error) *error = "skin.xml cannot be read or is not well-formed";
    return false;
  }
  const std::string folder = os::FolderOf(skinXmlPath);
  const skin::SkinBitmapsLoad load = skin::LoadSkinBitmapFiles(folder);
  if (!load.missing.empty()) {
    if (error) *error = os::OneLine(skin::MissingBitmapsMessage(folder, load.missing));
    return false;
  }
  skin::ApplyTransparentColours();
  return true;
}

bool RenderSkinScreenshot(const std::string& skinXmlPath, image::Image* out, std::string* error) {
  state::SetAppStateDefaults();
  if (!LoadSkinToDraw(skinXmlPath, error)) return false;
  screens::FrameInput input;
  input.renderMode = 2;      // the fixed highlight of screenshots
  input.clock = "12:00:00";  // a fixed clock: the same skin gives the same picture
  screens::ScrollState scroll;
  screens::PreviewSurface surface;
  const screens::ViewFrame frame{surface.Canvas(), skin::TheSkinImages(), input, scroll};
  screens::DrawBuiltInFrame(frame, screens::kMainMenu);
  *out = ScaleSmooth(screens::ImageOfSurface(surface), kScreenshotWidth, kScreenshotHeight);
  return true;
}

}  // namespace skindbserver
