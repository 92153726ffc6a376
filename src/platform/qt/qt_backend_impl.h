#pragma once
// The Qt backend's class, for qt_backend.cpp and the tests, which look at
// the widgets it made.
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "platform/qt/event_hub.h"
#include "platform/qt/file_watcher_qt.h"
#include "platform/qt/list_gadgets.h"
#include "platform/qt/menus.h"
#include "platform/qt/pointer_reader.h"
#include "platform/qt/preview_widget.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/thread_handoff.h"
#include "platform/qt/tool_gadgets.h"
#include "platform/qt/widget_registry.h"
#include "platform/ui.h"

class QMenu;
class QWidget;

namespace qtui {

// Every call runs on the GUI thread: made from another thread it is handed
// over, waiting for the answer when it has one and queued when it has none.
// Calls for windows and gadgets that no longer exist do nothing.
class QtBackend final : public ui::Backend {
 public:
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  bool OpenWindow(int id, ui::Rect client, std::string_view title, unsigned flags,
                  int parent) override;
  void CloseWindow(int id) override;
  bool IsWindow(int id) override;
  void RepaintWindow(int id) override;

  void AddFrame(int window, int id, ui::Rect r, std::string_view caption) override;
  void AddButton(int window, int id, ui::Rect r, std::string_view caption, unsigned flags) override;
  void AddText(int window, int id, ui::Rect r, std::string_view text, unsigned flags) override;
  void SetGadgetText(int id, std::string_view text) override;
  std::string GadgetText(int id) override;
  void SetGadgetState(int id, int state) override;
  int GadgetState(int id) override;
  void DisableGadget(int id, bool disabled) override;
  bool IsGadget(int id) override;
  void AddTextField(int window, int id, ui::Rect r, std::string_view text, unsigned flags) override;
  void AddImageView(int window, int id, ui::Rect r) override;
  void SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) override;

  void AddStatusBar(int window, int id, const std::vector<int>& fieldWidths) override;
  void SetStatusText(int statusBar, int field, std::string_view text) override;
  std::string StatusText(int statusBar, int field) override;

  void BuildMenu(int menu, const std::vector<ui::MenuItem>& items) override;
  std::vector<ui::MenuItem> MenuItems(int menu) override;
  void PopupMenu(int menu, int window) override;
  void SetMenuEnabled(int item, bool enabled) override;
  bool MenuEnabled(int item) override;
  void SetMenuChecked(int item, bool checked) override;
  bool MenuChecked(int item) override;

  int MessageBox(std::string_view title, std::string_view text, ui::Icon icon,
                 ui::Buttons buttons) override;
  std::string OpenFileRequester(std::string_view title, std::string_view start,
                                std::string_view patterns, int pattern) override;
  std::string SaveFileRequester(std::string_view title, std::string_view start,
                                std::string_view patterns, int pattern) override;
  std::string FolderRequester(std::string_view text, std::string_view start) override;
  int LastRequesterPattern() override;
  // Settings, window places, screens (qt_backend_settings.cpp).
  std::optional<std::string> ReadSetting(std::string_view key) override;
  bool WriteSettings(const std::vector<ui::Setting>& values, std::string* why) override;
  ui::Rect WindowPlace(int id) override;
  std::vector<ui::Rect> ScreenAreas() override;

  ui::Event WaitWindowEvent() override;
  ui::Event PollWindowEvent() override;
  ui::FramePresenter* OpenPreview(int window, ui::Rect r) override;
  void OpenUrl(std::string_view url) override;
  void AddKeyShortcut(int window, std::string_view keys, ui::Event event) override;
  platform::FileWatcher* FileWatcher() override;
  void SetWindowZoom(int window, int zoom) override;
  std::vector<std::string> DroppedFiles() override;
  ui::Rect AvailableScreenArea(int window) override;
  void ShowToolkitAbout(int parent) override;

  // ---- Tool calls (platform/ui_tools.h, qt_backend_tools.cpp); GUI thread only ----
  void AddTrackBar(int window, int id, ui::Rect r, int min, int max) override;
  void AddPanel(int window, int id, ui::Rect r, const std::vector<std::string>& pages,
                const std::vector<int>& pageWindows) override;
  void AddPicture(int window, int id, ui::Rect r) override;
  void SetGadgetValue(int id, int value) override;
  int GadgetValue(int id) override;
  void SetGadgetBackground(int id, std::uint32_t rgb) override;
  void WatchFocus(int id) override;
  void SelectAllText(int id) override;
  void SetWindowEnabled(int id, bool enabled) override;
  bool WindowEnabled(int id) override;
  void ShowWindow(int id, bool shown) override;
  void ActivateWindow(int id) override;
  void MoveWindow(int id, int x, int y) override;
  void PlaceBeside(int id, int other) override;
  void WatchPointer(int window) override;
  ui::WindowPointer PointerIn(int window) override;
  ui::Rect PointerScreen() override;
  bool GrabScreen(ui::Rect r, std::vector<std::uint32_t>& pixels) override;

  // ---- Skin-module windows ----
  void SetWindowTitle(int id, std::string_view title) override;
  std::uintptr_t AddContainer(int window) override;

  // For the tests: the widget of a window, gadget or status bar, a menu, the
  // presenter of a window's preview (GUI thread).
  QWidget* WidgetOf(int id);
  QMenu* MenuOf(int menu) const;
  PreviewPresenter* PresenterOf(int window) const;

  // Lists, the large-icon list, panels, sizable windows (qt_backend_lists.cpp).
  void SetMinimumClientSize(int window, int w, int h) override;
  ui::Rect ClientRect(int window) override;
  void RaiseWindow(int window) override;
  void MoveGadget(int id, ui::Rect r) override;
  void AddListBox(int window, int id, ui::Rect r) override;
  void AddDropDownList(int window, int id, ui::Rect r) override;
  void AddIconList(int window, int id, ui::Rect r) override;
  void AddInsetPanel(int window, int id, ui::Rect r) override;
  void ClearListItems(int id) override;
  void AddListItem(int id, std::string_view text, int data, int image) override;
  int ListItemCount(int id) override;
  std::string ListItemText(int id, int index) override;
  int ListItemData(int id, int index) override;
  void ResetIconImages(int iconList, int w, int h) override;
  int AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) override;
  void SetIconSpacing(int iconList, int dx, int dy) override;
  void ArrangeIcons(int iconList) override;
  void PostToMainThread(std::function<void()> call) override;
  void PostEvent(ui::Event event) override;

 private:
  template <class F>
  void Post(F call);
  template <class F>
  auto Call(F call);
  bool OnGuiThread() const;
  void AddGadget(int window, int id, WidgetKind kind, QWidget* gadget, std::string_view text,
                 unsigned flags);
  QWidget* DialogParent();

  std::unique_ptr<EventHub> hub_;
  std::unique_ptr<QtPointerRecorder> recorder_;  // platforms other than X11
  WidgetRegistry registry_;
  std::unique_ptr<MenuSet> menus_;
  std::map<int, std::unique_ptr<PreviewPresenter>> presenters_;
  std::unique_ptr<QtFileWatcher> watcher_;
  std::vector<std::string> dropped_;      // of the last drop
  int lastPattern_ = -1;                  // of the last file requester
  int mainWindow_ = 0;                    // the last window opened with kWindowMain
  std::set<int> foregroundWindows_;       // opened with kWindowKeepsPreviewForeground
  std::map<int, IconImages> iconImages_;  // by icon list
  SettingsStore settings_;                // on the GUI thread

  // Tool calls.
  ToolEventFilter& ToolFilter();
  std::unique_ptr<ToolEventFilter> toolFilter_;
};

// A call from another thread is handed over to the GUI thread: queued when
// it has no answer, waited for when it has one.
template <class F>
void QtBackend::Post(F call) {
  if (OnGuiThread())
    call();
  else
    InvokeOn(hub_.get(), std::move(call), Qt::QueuedConnection);
}

template <class F>
auto QtBackend::Call(F call) {
  if (OnGuiThread()) return call();
  decltype(call()) result{};
  InvokeOn(
      hub_.get(), [&] { result = call(); }, Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace qtui
