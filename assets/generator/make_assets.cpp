// tavrel-assetgen: draws every built-in picture into the given assets/
// folder. The output depends on nothing but this code, the installed font
// and the libraries, so reruns give the same bytes.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "pictures.h"

// Takes one argument, the output folder, and works through a fixed list of pictures: each is built
// in memory as an Image, then handed to one lambda that joins the folder to its relative name and
// writes a PNG. A std::exception from a drawing, a folder or a write ends the run there and leaves
// the files already written in place. The exit status is 0 on success, 1 after such an exception
// and 2 for a wrong argument count.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ASSETS_FOLDER\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = argv[1];
  try {
    fs::create_directories(root / "default");
    fs::create_directories(root / "template");
    fs::create_directories(root / "sample_icons");
    fs::create_directories(root / "desktop");
    auto write = [&](const char* name, const gen::Image& image) {
      gen::WritePng((root / name).string(), image);
    };
    write("default/top_bg.png", gen::DefaultTopBackground());
    write("default/bottom_bg.png", gen::DefaultBottomBackground());
    write("default/icons_menu.png", gen::DefaultMenuIcons());
    write("default/scrollbar.png", gen::DefaultScrollbar());
    write("default/icons_cheat.png", gen::CheatIcons(false));
    write("template/bg_top.png", gen::TemplateTopBackground());
    write("template/bg_bottom.png", gen::TemplateBottomBackground());
    write("template/icons_menu.png", gen::TemplateMenuIcons());
    write("template/scrollbar.png", gen::TemplateScrollbar());
    write("template/icons_cheat.png", gen::CheatIcons(true));
    write("helper_graphic.png", gen::HelperGraphic());
    write("gradient_field.png", gen::GradientField());
    // The desktop icons, installed (not embedded) under share/icons/hicolor.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      // The longest name, for size 256, is 32 characters plus the terminating null, so 40 bytes
      // hold it.
      char name[40];
      std::snprintf(name, sizeof name, "desktop/icons/%dx%d/tavrel.png", size, size);
      fs::create_directories((root / name).parent_path());
      write(name, gen::AppIcon(size));
    }
    // The bound matches SampleIcon's range of 0 to 11; a larger index throws and would end the run
    // with status 1.
    for (int i = 0; i < 12; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "sample_icons/icon%02d.png", i);
      write(name, gen::SampleIcon(i));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrel-assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
