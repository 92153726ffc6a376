// The floors a frame is measured against: the least each view's frame has
// to write. BM_Floor_ClearAndBackgrounds clears the rows no background
// covers and copies the two backgrounds; BM_Floor_View adds that view's own
// blits (icons, scrollbar, the lit entry), fills and frames at their sizes,
// with each selection bar written once as a plain copy of its rectangle
// (what a bar costs at the least: its pixels written once). Texts are left
// out: the changing frame's texts over the floor is what the frame spends
// beyond it. BM_Floor_ViewWithText adds the view's texts, each rasterised
// (nothing remembered), the floor of the first frame after a skin change.
// bench/frame_ratios.py prints the frames over these.
#include <benchmark/benchmark.h>

#include <string>

#include "app/skin_loading.h"
#include "platform/headless/headless_ui.h"
#include "screens/draw.h"
#include "screens/preview_surface.h"
#include "screens/sample_list.h"
#include "screens/status_line.h"
#include "screens/views.h"
#include "skin/skin.h"
#include "skin/skin_images.h"
#include "state/app_state.h"
#include "state/render_pause.h"

namespace {

using screens::kBottomScreenY;

void PrepareSkin() {
  static bool done = false;
  if (done) return;
  ui::ScopedHeadlessBackend ui;
  state::SetAppStateDefaults();
  app::LoadBuiltInSkin();
  screens::BuildSampleList();
  done = true;
}

constexpr skin::Colour kWhite = 255 + 255 * 256 + 255 * 65536;

void ClearAndBackgrounds(const image::Canvas& t, const skin::SkinImages& im) {
  image::Canvas gap = t;
  gap.pixels = t.Row(192);
  gap.height = kBottomScreenY - 192;
  screens::ClearSurface(gap, kWhite);
  screens::DrawImage(t, im.TopBackground, 0, 0);
  screens::DrawImage(t, im.BottomBackground, 0, kBottomScreenY);
}

void Scrollbar(const image::Canvas& t, const skin::SkinImages& im) {
  for (int j = 0; j < 10; ++j)
    screens::DrawImageKeyed(t, im.ScrollTrack, 248, kBottomScreenY + 16 + 16 * j);
  screens::DrawImageKeyed(t, im.ScrollThumb, 248, kBottomScreenY + 16);
}

void ListIcons(const image::Canvas& t) {
  const auto& list = screens::SampleList();
  for (int i = 0; i < 4 && i < static_cast<int>(list.size()); ++i)
    screens::DrawImageKeyed(t, list[static_cast<std::size_t>(i)].icon, 4,
                            kBottomScreenY + 20 + 40 * i);
}

// One view's blits, fills and bars over the cleared frame.
void ViewFloor(const image::Canvas& t, const skin::SkinImages& im, int view) {
  constexpr int y0 = kBottomScreenY;
  const skin::Skin& sk = skin::TheSkin();
  switch (view) {
    case screens::kMainMenu:
      screens::DrawImageKeyed(t, im.MenuIconPlain[1], 16, y0 + 64);
      screens::DrawImageKeyed(t, im.MenuIconLit[2], 96, y0 + 64);
      screens::DrawImageKeyed(t, im.MenuIconPlain[3], 176, y0 + 64);
      break;
    case screens::kRomView:
    case screens::kFileView:
      screens::DrawImage(t, im.SelectionBar40, 0, y0 + 56);
      Scrollbar(t, im);
      ListIcons(t);
      break;
    case screens::kCheatView: {
      screens::DrawImage(t, im.SelectionBar16, 0, y0 + 48);
      static constexpr int kIcons[] = {2, 4, 3, 1, 2, 5, 6, 5};
      for (int i = 0; i < 8; ++i)
        screens::DrawImageKeyed(t, im.CheatIcon[kIcons[i]], i == 0 || i == 3 || i == 4 ? 0 : 16,
                                y0 + 16 + 16 * i);
      Scrollbar(t, im);
      break;
    }
    case screens::kSettings:
      screens::FillBox(t, 38, y0 + 39, 181, 115, skin::Get(sk.windowFill));
      screens::FrameBox(t, 38, y0 + 39, 181, 115, skin::Get(sk.windowBorder));
      screens::DrawImage(t, im.SelectionBar14, 39, y0 + 76);
      break;
    case screens::kActCheats:
      Scrollbar(t, im);
      ListIcons(t);
      screens::FillBox(t, 38, y0 + 46, 181, 100, skin::Get(sk.windowFill));
      screens::FrameBox(t, 38, y0 + 46, 181, 100, skin::Get(sk.windowBorder));
      for (int bx : {58, 136}) {
        screens::FrameBox(t, bx, y0 + 107, 64, 23, skin::Get(sk.windowBorder));
        screens::FrameBox(t, bx + 1, y0 + 106, 62, 25, skin::Get(sk.windowBorder));
      }
      screens::FillBox(t, 60, y0 + 108, 60, 21, skin::Get(sk.buttonFill));
      break;
    default: break;
  }
}

// The view's texts at their places, in the status colour or the list's.
void ViewTexts(const image::Canvas& t, int view) {
  constexpr int y0 = kBottomScreenY;
  const skin::Skin& sk = skin::TheSkin();
  const skin::Colour status = skin::Get(sk.textStatus), window = skin::Get(sk.textWindow);
  const auto centred = [&](int centre, int y, const char* text, skin::Colour c) {
    screens::DrawText(t, centre - screens::TextWidth(text) / 2, y, text, c);
  };
  const auto right = [&](const char* text) {
    screens::DrawText(t, 252 - screens::TextWidth(text), y0 + 1, text, status);
  };
  switch (view) {
    case screens::kMainMenu: centred(128, y0 + 1, "Media", status); break;
    case screens::kRomView:
    case screens::kFileView:
    case screens::kActCheats: {
      const auto& list = screens::SampleList();
      const skin::Colour colour = skin::Get(sk.textList);
      for (int i = 0; i < 4 && i < static_cast<int>(list.size()); ++i) {
        const auto& e = list[static_cast<std::size_t>(i)];
        const int y = y0 + 16 + 40 * i;
        if (view == screens::kFileView) {
          screens::DrawText(t, 40, y, e.fileName, colour);
          screens::DrawText(t, 40, y + 12, std::to_string(e.sizeMb) + " mbytes", colour);
        } else {
          screens::DrawText(t, 40, y, e.title, colour);
          screens::DrawText(t, 40, y + 12, e.publisher, colour);
        }
      }
      right(view == screens::kFileView ? "View: File" : "View: ROM");
      if (view == screens::kActCheats) {
        centred(90, y0 + 111, "Yes", window);
        centred(168, y0 + 111, "No", window);
        centred(128, y0 + 62, "Do you want to enable", window);
        centred(128, y0 + 76, "cheat codes for this game?", window);
        right("View: ROM");
      }
      break;
    }
    case screens::kCheatView: {
      static constexpr const char* kRows[] = {"Cheat Group 1", "Cheat 1",       "Cheat 2",
                                              "Cheat Group 2", "Cheat Group 3", "Cheat 1",
                                              "Cheat 2",       "Cheat 3"};
      for (int i = 0; i < 8; ++i)
        screens::DrawText(t, i == 0 || i == 3 || i == 4 ? 16 : 32, y0 + 16 + 16 * i, kRows[i],
                          window);
      screens::DrawText(t, 35, y0 + 144, "with 2 lines", window);
      screens::DrawText(t, 2, y0 + 1, "Select Cheats", status);
      right("Clear");
      break;
    }
    case screens::kSettings: {
      static constexpr const char* kEntries[] = {"Enhanced Mode: Enabled",
                                                 "Cheat Codes: Disabled",
                                                 "LCD Brightness: 2",
                                                 "Language: English",
                                                 "",
                                                 "Boot from Slot 2",
                                                 "Return to Main Menu"};
      for (int i = 0; i < 7; ++i) screens::DrawText(t, 49, y0 + 48 + 14 * i, kEntries[i], window);
      centred(128, y0 + 1, "Settings / Misc", status);
      break;
    }
    default: break;
  }
  screens::DrawStatusLine(t, "12:34:56");
}

void BM_Floor_ClearAndBackgrounds(benchmark::State& st) {
  PrepareSkin();
  screens::PreviewSurface surface;
  const image::Canvas t = surface.Canvas();
  for (auto _ : st) {
    ClearAndBackgrounds(t, skin::TheSkinImages());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor_ClearAndBackgrounds);

void BM_Floor_View(benchmark::State& st) {
  PrepareSkin();
  const int view = static_cast<int>(st.range(0));
  screens::PreviewSurface surface;
  const image::Canvas t = surface.Canvas();
  for (auto _ : st) {
    ClearAndBackgrounds(t, skin::TheSkinImages());
    ViewFloor(t, skin::TheSkinImages(), view);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor_View)->DenseRange(1, 6)->ArgName("view");

void BM_Floor_ViewWithText(benchmark::State& st) {
  PrepareSkin();
  const int view = static_cast<int>(st.range(0));
  screens::PreviewSurface surface;
  const image::Canvas t = surface.Canvas();
  for (auto _ : st) {
    state::MarkSkinChanged();  // every text rasterised
    ClearAndBackgrounds(t, skin::TheSkinImages());
    ViewFloor(t, skin::TheSkinImages(), view);
    ViewTexts(t, view);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor_ViewWithText)->DenseRange(1, 6)->ArgName("view");

}  // namespace
