/*
 * Holds the process's single state object and puts it back to its start-up values.
 */
#include "state/app_state.h"

#include "state/requester_folders.h"

namespace state {

AppState& App() {
  static AppState app;
  return app;
}

// Copies field by field because atomics make AppState unassignable; a new field needs its own line
// here.
void SetAppStateDefaults() {
  AppState& a = App();
  // A fresh object takes its values from the initialisers in the header, so they are written down
  // once.
  const AppState defaults;
  a.ActiveModule = defaults.ActiveModule.load();
  a.CurrentView = defaults.CurrentView.load();
  a.RenderMode = defaults.RenderMode.load();
  a.ScreenshotModeOption = defaults.ScreenshotModeOption.load();
  a.ColourMode = defaults.ColourMode.load();
  a.SkinBitmapCheck = defaults.SkinBitmapCheck.load();
  a.SkinXmlPath = defaults.SkinXmlPath;
  a.SampleListSpan = defaults.SampleListSpan.load();
  a.SkinGeneration.fetch_add(1, std::memory_order_release);
  a.PauseState = defaults.PauseState.load();
  a.FrameSync = defaults.FrameSync.load();
  a.QuitRequest = defaults.QuitRequest.load();
  a.serverHost = defaults.serverHost;
  a.serverPath = defaults.serverPath;
  a.serverPort = defaults.serverPort;
  a.responseTimeout = defaults.responseTimeout;
  // The requester folders are kept outside AppState and are cleared separately.
  for (int kind = 0; kind < kFolderKinds; ++kind) SetLastFolder(static_cast<FolderKind>(kind), "");
}

}  // namespace state
