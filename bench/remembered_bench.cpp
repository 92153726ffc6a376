// What keeping the settings costs each event of the main window: the
// check of what changed after an event that changed nothing (the common
// case: a click on a view button, a timer), beside handling that event as a
// whole, in the same run.
#include <benchmark/benchmark.h>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/program.h"
#include "app/remembered.h"
#include "app/skin_loading.h"
#include "platform/headless/headless_ui.h"
#include "skin/skin_loading.h"
#include "state/app_state.h"
#include "state/object_ids.h"

namespace {

// A headless main window with the built-in skin, its settings written once.
class MainWindowRun {
 public:
  MainWindowRun() {
    state::SetAppStateDefaults();
    app::ResetRemembered();
    app::ConnectShellServices();
    app::BuildMainWindow();
    app::LoadBuiltInSkin();
    app::RestoreRemembered();
    app::RememberChanges({});
  }
  ~MainWindowRun() {
    ui_->CloseWindow(ids::kMainWindow);
    state::SetAppStateDefaults();
  }
  MainWindowRun(const MainWindowRun&) = delete;
  MainWindowRun& operator=(const MainWindowRun&) = delete;

 private:
  ui::ScopedHeadlessBackend ui_;
};

void BM_RememberChangesAfterAnEvent(benchmark::State& state) {
  MainWindowRun run;
  const ui::Event click{ui::kGadget, ids::kFirstViewButton, ids::kMainWindow};
  for (auto _ : state) app::RememberChanges(click);
}
BENCHMARK(BM_RememberChangesAfterAnEvent);

// The whole handling of a view button's click, the check above included.
void BM_HandleViewButtonClick(benchmark::State& state) {
  MainWindowRun run;
  const ui::Event click{ui::kGadget, ids::kFirstViewButton, ids::kMainWindow};
  for (auto _ : state) benchmark::DoNotOptimize(app::HandleEvent(click));
}
BENCHMARK(BM_HandleViewButtonClick);

}  // namespace
