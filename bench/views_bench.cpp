// One whole frame of each view (top screen, bottom screen, status line) with
// the built-in skin, against writing the surface's 256 x 392 x 4 bytes twice.
//
// What the user gets is BM_FrameChanging (the frames the window really
// draws: the render thread skips a frame whose input did not change) and
// BM_FrameAfterSkinChange (the first frame after a skin load or an editor
// change, with the remembered drawing emptied). BM_FrameRepeated draws the
// same input every time, so every draw is copied from memory: it shows what
// the memo saves, not a frame anyone waits for.
//
// The baseline is cache-resident: its 800 KB stay in the CPU's caches from
// one iteration to the next, as a frame's images do in these loops. Two
// background copies from images that are not in cache (the real floor of a
// frame) cost about 1.8 of it on a CPU with a fast L2, more on others.
// bench/frame_ratios.py runs these in one process and prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "app/skin_loading.h"
#include "platform/headless/headless_ui.h"
#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "screens/sample_list.h"
#include "screens/views.h"
#include "skin/skin_images.h"
#include "skin/skin_loading.h"
#include "state/app_state.h"
#include "state/render_pause.h"

namespace {

void PrepareBuiltInSkin() {
  static bool done = false;
  if (done) return;
  ui::ScopedHeadlessBackend ui;
  state::SetAppStateDefaults();
  app::LoadBuiltInSkin();
  screens::BuildSampleList();
  done = true;
}

void BM_Baseline_WriteSurfaceTwice(benchmark::State& st) {
  screens::PreviewSurface surface;
  std::vector<std::uint32_t> source(surface.pixels.size(), 0x123456);
  for (auto _ : st) {
    std::memset(surface.pixels.data(), 0xFF, surface.pixels.size() * 4);
    std::memcpy(surface.pixels.data(), source.data(), surface.pixels.size() * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Baseline_WriteSurfaceTwice);

// The frames the window really draws: every frame differs from the one
// before (the pointer walks over the rows and icons and the clock text
// changes each frame), so remembered texts and bars are found only for what
// really stays the same.
void BM_FrameChanging(benchmark::State& st) {
  PrepareBuiltInSkin();
  const int view = static_cast<int>(st.range(0));
  screens::PreviewSurface surface;
  screens::FrameInput input;
  screens::ScrollState scroll;
  const screens::ViewFrame frame{surface.Canvas(), skin::TheSkinImages(), input, scroll};
  static constexpr int kRows[] = {238, 278, 296, 318, 358, 262};
  int n = 0;
  for (auto _ : st) {
    input.px = 150;
    input.py = kRows[n % 6];
    char clock[16];
    std::snprintf(clock, sizeof clock, "12:%02d:%02d", n / 60 % 60, n % 60);
    input.clock = clock;
    ++n;
    screens::DrawBuiltInFrame(frame, view);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameChanging)->DenseRange(1, 6)->ArgName("view");

// The pointer over the second list row / the Media icon / the "No" button,
// so highlights are drawn as in live use.
screens::FrameInput HoverInput() {
  screens::FrameInput input;
  input.px = 150;
  input.py = 318;
  input.clock = "12:34:56";
  return input;
}

void BM_FrameRepeated(benchmark::State& st) {
  PrepareBuiltInSkin();
  const int view = static_cast<int>(st.range(0));
  screens::PreviewSurface surface;
  screens::FrameInput input = HoverInput();
  screens::ScrollState scroll;
  const screens::ViewFrame frame{surface.Canvas(), skin::TheSkinImages(), input, scroll};
  for (auto _ : st) {
    screens::DrawBuiltInFrame(frame, view);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameRepeated)->DenseRange(1, 6)->ArgName("view");

// The first frame after the skin changed: every frame starts with the
// remembered drawing emptied, as a skin load or an edit in the XML editor
// leaves it, so each text and bar is rasterised and remembered again.
void BM_FrameAfterSkinChange(benchmark::State& st) {
  PrepareBuiltInSkin();
  const int view = static_cast<int>(st.range(0));
  screens::PreviewSurface surface;
  screens::FrameInput input = HoverInput();
  screens::ScrollState scroll;
  const screens::ViewFrame frame{surface.Canvas(), skin::TheSkinImages(), input, scroll};
  for (auto _ : st) {
    state::MarkSkinChanged();
    screens::DrawBuiltInFrame(frame, view);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameAfterSkinChange)->DenseRange(1, 6)->ArgName("view");

}  // namespace
