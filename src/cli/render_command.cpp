#include "cli/render_command.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/headless/headless_ui.h"
#include "platform/image.h"
#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "screens/status_line.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"

namespace cli {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tavrel render: %s\n", message.c_str());
  return 1;
}

// Loads the skin at `path` (a folder or its skin.xml) as "Load Skin" would,
// without asking about the 24-bit conversion.
bool LoadSkinAt(std::string path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    if (path.back() != platform::kPathSeparator) path += platform::kPathSeparator;
    path += "skin.xml";
  }
  state::App().SkinXmlPath = path;
  state::App().SkinBitmapCheck = 0;
  if (!skin::ReadSkinXml(path)) {
    std::fprintf(stderr, "tavrel render: %s: The XML-Skinfile could not be loaded.\n", path.c_str());
    return false;
  }
  skin::LoadSkinBitmaps(platform::FolderOf(path));
  return true;
}

bool SaveImage(const std::string& file, const platform::Image& image) {
  std::string lower = file;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto ends = [&](const char* tail) {
    return lower.size() >= std::strlen(tail) && lower.ends_with(tail);
  };
  std::vector<std::uint8_t> bytes;
  if (ends(".bmp")) {
    bytes = platform::EncodeBmp24(image);
  } else if (ends(".jpg") || ends(".jpeg")) {
    if (!platform::EncodeJpeg(image, 70, bytes)) return false;
  } else if (ends(".png")) {
    if (!platform::EncodePng24(image, bytes)) return false;
  } else {
    return false;
  }
  return platform::WriteFileAtomic(file, bytes);
}

}  // namespace

int RunRender(const std::vector<std::string>& args) {
  std::string skinPath, output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == "--skin") {
      if (!value(skinPath)) return Fail("--skin needs a path");
    } else if (a == "-o" || a == "--output") {
      if (!value(output)) return Fail("-o needs a file name");
    } else {
      return Fail("unknown option \"" + a + "\"");
    }
  }
  if (output.empty()) return Fail("no output file given (-o FILE)");

  ui::ScopedHeadlessBackend backend;
  backend->EchoMessagesToStderr(true);
  state::SetAppStateDefaults();
  if (skinPath.empty()) {
    skin::LoadBuiltInSkin();
  } else if (!LoadSkinAt(skinPath)) {
    return 1;
  }
  for (const auto& shown : backend->Shown())
    if (shown.title == "Error") return 1;

  screens::PreviewSurface surface;
  const platform::Canvas canvas = surface.Canvas();
  const skin::SkinImages& images = skin::TheSkinImages();
  screens::ClearSurface(canvas, 0);
  screens::DrawImage(canvas, images.TopBackground, 0, 0);
  screens::DrawImage(canvas, images.BottomBackground, 0, screens::kBottomScreenY);
  screens::DrawStatusLine(canvas, screens::ClockText());

  platform::Image image;
  image.width = screens::kSurfaceWidth;
  image.height = screens::kSurfaceHeight;
  image.pixels = surface.pixels;
  image.bitsPerPixel = 24;
  if (!SaveImage(output, image))
    return Fail(output + ": cannot write the file (is the ending .png, .bmp or .jpg?)");
  return 0;
}

}  // namespace cli
