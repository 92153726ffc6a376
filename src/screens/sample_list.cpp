/*
 * Decodes twelve embedded PNG icons and fills one fixed list of game entries, both kept for the
 * whole process and handed out by reference. BuildSampleList has to run before the two getters are
 * of use: until then the list is empty and the icons are default values. It loads the icons before
 * it adds the rows, because each row takes a copy of its icon.
 */
#include "screens/sample_list.h"

#include <cstdio>

#include "image/image.h"
#include "os/embedded_assets.h"
#include "state/app_state.h"

namespace screens {

namespace {
std::vector<SampleEntry> list;
std::array<image::DisplayImage, 12> icons;

image::DisplayImage LoadIcon(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "sample_icons/icon%02d.png", index);
  image::Image decoded;
  // An icon that cannot be decoded becomes an empty image, so its row is still listed.
  if (!image::DecodePng(os::EmbeddedAsset(name), decoded)) return {};
  // The icons' alpha channel is ignored: they are drawn keyed on magenta.
  auto pixels = std::make_shared<image::Pixels>();
  pixels->width = decoded.width;
  pixels->height = decoded.height;
  for (std::uint32_t p : decoded.pixels) pixels->data.push_back(p & 0xFFFFFFu);
  image::DisplayImage image = image::MakeDisplayImage(std::move(pixels));
  // 255 + 255 * 65536 is red 255, green 0, blue 255, that is magenta.
  image::SetTransparentColour(image, 255 + 255 * 65536);
  return image;
}
}  // namespace

const std::vector<SampleEntry>& SampleList() { return list; }
const std::array<image::DisplayImage, 12>& SampleIcons() { return icons; }

void BuildSampleList() {
  // Without this a second run would append the twelve rows again.
  list.clear();
  for (int i = 0; i < 12; ++i) icons[i] = LoadIcon(i);
  struct Row {
    const char *file, *title, *subtitle, *publisher;
    int icon, size;
  };
  // The icon column indexes the icons array, so its values must stay within 0..11.
  static constexpr Row rows[] = {
      {"..", "..", "", "", 0, 0},
      {"0491 - Big Brain Academy.nds", "Big Brain Academy", "", "Nintendo", 5, 32},
      {"0079 - Bomberman.nds", "Bomberman", "", "UBISOFT Entertainment", 8, 8},
      {"0881 - Castlevana - POR.nds", "Castlevania", "Portrait of Ruin",
       "Konami Digital Entertainment", 9, 64},
      {"0719 - Cooking Mama.nds", "Cooking Mama", "", "505 Games", 11, 32},
      {"0202 - Kirby - Canvas Curse.nds", "Kirby: Power Paintbrush", "", "Nintendo", 1, 64},
      {"0479 - New Super Mario Bros.nds", "New Super Mario Bros.", "", "Nintendo", 4, 32},
      {"0832 - StarFox Command.nds", "STAR FOX COMMAND", "", "Nintendo", 6, 64},
      {"1116 - Wario M. Of Disguise.nds", "WARIO: MASTER OF DISGUIESE", "", "Nintendo", 7, 64},
      {"0018 - WarioWare Touched.nds", "WarioWare Touched!", "", "Nintendo", 2, 32},
      {"1133 - Xiaolin Showdown.nds", "Xiaolin Showdown", "", "Konami Digital Entertainment", 10,
       64},
      {"0013 - Yoshi Touch & Go.nds", "Yoshi Touch & Go", "", "Nintendo", 3, 16},
  };
  for (const Row& r : rows)
    list.push_back({r.file, r.title, r.subtitle, r.publisher, icons[r.icon], r.size});
  // Twelve rows give a span of 7.
  state::App().SampleListSpan = static_cast<int>(list.size()) - 5;
}

}  // namespace screens
