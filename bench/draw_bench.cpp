// Drawing and skin-loading costs of the simulated screens.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/change_settler.h"
#include "app/event_loop.h"
#include "app/live_reload.h"
#include "app/skin_loading.h"
#include "image/image.h"
#include "os/file_io.h"
#include "platform/headless/headless_ui.h"
#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "screens/status_line.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"

namespace {

// Measures drawing onto a preview surface and loading skins, with the setup kept outside the timed
// loops. The drawing benchmarks reuse one surface and call ClobberMemory after each draw, so the
// compiler must treat the pixels as read and can't drop the work. The skin benchmarks first
// install a headless backend and default state; two of them also build a temporary skin folder and
// delete it at the end. The live-reload one replaces the reload clock with its own variable, so no
// quiet period is really waited for.
void BM_DrawImageBlendedBar(benchmark::State& st) {
  screens::PreviewSurface surface;
  const auto bar = image::MakeFilledImage(256, 40, 0x8A5928);
  const auto canvas = surface.Canvas();
  for (auto _ : st) {
    screens::DrawImageBlended(canvas, bar, 0, 216, 70);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawImageBlendedBar);

void BM_DrawImageFullScreen(benchmark::State& st) {
  screens::PreviewSurface surface;
  const auto image = image::MakeFilledImage(256, 192, 0x123456);
  const auto canvas = surface.Canvas();
  for (auto _ : st) {
    screens::DrawImage(canvas, image, 0, 200);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawImageFullScreen);

void BM_DrawStatusLine(benchmark::State& st) {
  screens::PreviewSurface surface;
  const auto canvas = surface.Canvas();
  screens::TextWidth("warm up the glyph cache");
  for (auto _ : st) {
    screens::DrawStatusLine(canvas, "12:34:56");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawStatusLine);

void BM_LoadBuiltInSkin(benchmark::State& st) {
  ui::ScopedHeadlessBackend ui;
  state::SetAppStateDefaults();
  for (auto _ : st) app::LoadBuiltInSkin();
}
BENCHMARK(BM_LoadBuiltInSkin)->Unit(benchmark::kMillisecond);

// A skin folder of five 24-bit BMPs with noisy pixels, as a painted skin has.
std::string MakeBmpSkinFolder() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "tavrel-bench-skin";
  fs::create_directories(dir);
  std::mt19937 rng(1);
  auto write = [&](const char* name, int w, int h) {
    image::Image im;
    im.width = w, im.height = h, im.bitsPerPixel = 24;
    for (int i = 0; i < w * h; ++i) im.pixels.push_back(0xFF000000u | (rng() & 0xFFFFFFu));
    os::WriteFileAtomic((dir / name).string(), image::EncodeBmp24(im));
  };
  write("top_bg.bmp", 256, 192);
  write("bottom_bg.bmp", 256, 192);
  write("icons_menu.bmp", 128, 192);
  write("scrollbar.bmp", 8, 64);
  write("icons_cheat.bmp", 32, 48);
  skin::SkinXmlValues v;
  v.name = "Bench", v.topBitmap = "top_bg.bmp", v.bottomBitmap = "bottom_bg.bmp";
  v.menuIconBitmap = "icons_menu.bmp", v.scrollbarBitmap = "scrollbar.bmp";
  v.cheatIconBitmap = "icons_cheat.bmp", v.selectionColour = "28598A";
  if (!skin::WriteSkinXml((dir / "skin.xml").string(), v)) std::abort();
  return dir.string() + "/";
}

void BM_LoadSkinBitmapsFiveBmps(benchmark::State& st) {
  ui::ScopedHeadlessBackend ui;
  state::SetAppStateDefaults();
  const std::string folder = MakeBmpSkinFolder();
  app::ReadSkinXml(folder + "skin.xml");
  for (auto _ : st) app::LoadSkinBitmaps(folder);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadSkinBitmapsFiveBmps)->Unit(benchmark::kMillisecond);

// The reload after a bitmap was saved on disk, from the settled change to
// the new images: the files checked, skin.xml read, the five bitmaps
// loaded. Its budget is the skin load's above, measured in the same run.
void BM_LiveReloadFiveBmps(benchmark::State& st) {
  ui::ScopedHeadlessBackend ui;
  state::SetAppStateDefaults();
  app::ResetLiveReload();
  auto now = std::chrono::steady_clock::time_point(std::chrono::seconds(1));
  app::SetLiveReloadClock([&now] { return now; });
  const std::string folder = MakeBmpSkinFolder();
  state::App().SkinXmlPath = folder + "skin.xml";
  app::ReadSkinXml(folder + "skin.xml");
  app::LoadSkinBitmaps(folder);
  app::UpdateWatchedFiles();
  int saves = 0;
  for (auto _ : st) {
    st.PauseTiming();  // the save itself is the image editor's time
    std::filesystem::last_write_time(
        folder + "top_bg.bmp",
        std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++saves));
    app::HandleEvent({ui::kFilesChanged, 0, 0});
    now += app::ChangeSettler::kQuiet;
    st.ResumeTiming();
    app::HandleEvent({ui::kWatchTimer, 0, 0});
  }
  if (ui->Shown().size() != 0) st.SkipWithError("a reload showed a message");
  app::ResetLiveReload();
  app::SetLiveReloadClock([] { return std::chrono::steady_clock::now(); });
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LiveReloadFiveBmps)->Unit(benchmark::kMillisecond);

}  // namespace
