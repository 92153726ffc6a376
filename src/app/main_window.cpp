#include "app/main_window.h"

#include <string>

#include "app/program_texts.h"
#include "app/skin_loading.h"
#include "app/tools_menu.h"
#include "os/file_io.h"
#include "skin/skin_loading.h"
#include "skin/skin_xml.h"
#include "state/app_state.h"
#include "state/object_ids.h"

namespace app {

namespace {
constexpr const char* kViewCaptions[] = {"Main Menu",  "Rom View", "File View",
                                         "Cheat View", "Settings", "Act. Cheats"};
}

ui::FramePresenter* BuildMainWindow() {
  if (!ui::OpenWindow(ids::kMainWindow, {0, 0, kMainWindowWidth, kMainWindowHeight},
                      kMainWindowTitle,
                      ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowMinimiseBox |
                          ui::kWindowCentred | ui::kWindowMain | ui::kWindowAcceptsDrops |
                          ui::kWindowKeepsPreviewForeground))
    return nullptr;
  const int w = ids::kMainWindow;
  ui::AddFrame(w, 0, {280, 6, 92, 398}, "");
  // Button i stands for view i + 1. The last one (i = 5) starts at y = 25 + 35 * 5 = 200 and ends
  // at 230, clear of "Tools" at 260.
  for (int i = 0; i < 6; ++i)
    ui::AddButton(w, ids::kFirstViewButton + i, {290, 25 + 35 * i, 70, 30}, kViewCaptions[i],
                  ui::kButtonToggle);
  ui::SetGadgetState(ids::kFirstViewButton, 1);
  ui::AddButton(w, ids::kToolsButton, {290, 260, 70, 40}, "Tools", ui::kButtonMultiLine);
  ui::AddButton(w, ids::kReloadButton, {290, 305, 70, 40}, "Reload", ui::kButtonMultiLine);
  ui::AddButton(w, ids::kInfoButton, {290, 350, 70, 40}, "Info", ui::kButtonMultiLine);
  ui::AddStatusBar(w, ids::kStatusBar, {180, 180});
  ui::SetStatusText(ids::kStatusBar, 0, kStatusProgramText);
  ui::SetStatusText(ids::kStatusBar, 1, kCopyrightNotice);
  RebuildToolsMenu(0);
  // The desktop's keys for the window's buttons and commands; the Tools
  // menu's items carry their own.
  for (int i = 0; i < 6; ++i)
    ui::AddKeyShortcut(w, "Ctrl+" + std::to_string(i + 1),
                       {ui::kGadget, ids::kFirstViewButton + i, w});
  ui::AddKeyShortcut(w, "F5", {ui::kGadget, ids::kReloadButton, w});
  ui::AddKeyShortcut(w, "Ctrl+Q", {ui::kClose, 0, w});
  // Zooming in has two shortcuts because many keyboards type plus as Shift and the equals key.
  ui::AddKeyShortcut(w, "Ctrl+=", {ui::kMenu, ids::kZoomIn, w});
  ui::AddKeyShortcut(w, "Ctrl++", {ui::kMenu, ids::kZoomIn, w});
  ui::AddKeyShortcut(w, "Ctrl+-", {ui::kMenu, ids::kZoomOut, w});
  return ui::OpenPreview(w, {10, 10, 256, 392});
}

void ReleaseViewButtons() {
  for (int id = ids::kFirstViewButton; id <= ids::kLastViewButton; ++id) ui::SetGadgetState(id, 0);
}

// All six buttons are released first, so the previous view's button does not stay down. Views
// count from 1: view 3 presses kFirstViewButton + 2, and 0 would address an id before the first
// button.
void SelectView(int view) {
  state::App().CurrentView = view;
  ReleaseViewButtons();
  ui::SetGadgetState(ids::kFirstViewButton - 1 + view, 1);
}

// Pressed states are left alone, so the current view still shows.
void RestoreViewButtons() {
  for (int i = 0; i < 6; ++i) {
    ui::SetGadgetText(ids::kFirstViewButton + i, kViewCaptions[i]);
    ui::DisableGadget(ids::kFirstViewButton + i, false);
  }
}

void ReloadCurrentSkin() {
  const std::string& path = state::App().SkinXmlPath;
  if (path.empty()) {
    LoadBuiltInSkin();
    return;
  }
  ReadSkinXml(path);
  LoadSkinBitmaps(os::FolderOf(path));
}

}  // namespace app
