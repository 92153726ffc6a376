// One frame drawn by a skin module (the SDK's examples, loaded for real),
// beside the built-in views of views_bench.cpp and the same baseline: the
// module's drawing plus two 256 x 192 copies onto the surface.
#include <benchmark/benchmark.h>

#include "app/main_window.h"
#include "app/program.h"
#include "app/skin_loading.h"
#include "modules/host_api.h"
#include "modules/skin_module.h"
#include "platform/headless/headless_ui.h"
#include "screens/module_frame.h"
#include "screens/preview_surface.h"
#include "skin/skin_loading.h"
#include "state/app_state.h"
#include "state/object_ids.h"

namespace {

void BM_ModuleFrame(benchmark::State& st, const char* library) {
  ui::ScopedHeadlessBackend ui;
  state::SetAppStateDefaults();
  app::LoadBuiltInSkin();
  app::ConnectShellServices();
  app::BuildMainWindow();
  ui::HeadlessPresenter* presenter = ui->Presenter(ids::kMainWindow);
  presenter->SetPointer({150, 318, false, false});
  modules::SetHostPointerSource(presenter);
  modules::UseModuleFile(std::string(TAVREL_EXAMPLE_MODULES) + "/" + library);
  modules::ActivateModule(1);
  screens::ModuleScreens* module = modules::ActiveModuleScreens();
  if (!module) {
    st.SkipWithError("the example module could not be loaded");
    return;
  }
  screens::PreviewSurface surface;
  screens::ModuleFrameImages images;
  for (auto _ : st) {
    screens::DrawModuleFrame(surface.Canvas(), *module, 1, images);
    benchmark::ClobberMemory();
  }
  modules::ResetSkinModules();
  modules::SetHostPointerSource(nullptr);
}
BENCHMARK_CAPTURE(BM_ModuleFrame, pointer, "pi_pointer.so");

// The host's share alone: a module that draws nothing and shows both images.
struct ShowsBoth : screens::ModuleScreens {
  int DrawTopScreen(int, const image::Canvas&) override { return 1; }
  int DrawBottomScreen(int, const image::Canvas&) override { return 1; }
};

void BM_ModuleFrame_HostOnly(benchmark::State& st) {
  ShowsBoth module;
  screens::PreviewSurface surface;
  screens::ModuleFrameImages images;
  for (auto _ : st) {
    screens::DrawModuleFrame(surface.Canvas(), module, 1, images);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ModuleFrame_HostOnly);
BENCHMARK_CAPTURE(BM_ModuleFrame, top_only, "pi_top_only.so");

}  // namespace
