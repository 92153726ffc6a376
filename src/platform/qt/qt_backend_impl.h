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
#include "platform/qt/thread_handoff.h"
#include "platform/qt/tool_gadgets.h"
#include "platform/qt/widget_registry.h"
#include "platform/ui.h"

class QMenu;
class QWidget;

namespace qtui {

// Every call runs on the GUI thread. Made from another thread, a call is
// handed over, waiting for the answer when it has one and queued when it
// has none; only the skinning tools' calls (track bars, tabbed panels,
// pictures, window state and place, the pointer, the screen copy) must be
// made on the GUI thread, and touch the widgets directly. Calls for windows and gadgets that no
// longer exist do nothing. The calls are grouped by role as in their
// headers, one file per role (qt_backend_windows.cpp and so on), and
// qt_backend.cpp makes the backend.
class QtBackend final : public ui::Backend {
 public:
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  // ---- WindowBackend (platform/ui_windows.h, qt_backend_windows.cpp) ----
  bool OpenWindow(int id, ui::Rect client, std::string_view title, unsigned flags,
                  int parent) override;
  void CloseWindow(int id) override;
  bool IsWindow(int id) override;
  void RepaintWindow(int id) override;
  void SetWindowTitle(int id, std::string_view title) override;
  void ShowWindow(int id, bool shown) override;
  void ActivateWindow(int id) override;
  void RaiseWindow(int window) override;
  void SetWindowEnabled(int id, bool enabled) override;
  bool WindowEnabled(int id) override;
  ui::Rect ClientRect(int window) override;
  void SetMinimumClientSize(int window, int w, int h) override;
  void MoveWindow(int id, int x, int y) override;
  void SetWindowZoom(int window, int zoom) override;
  void AddKeyShortcut(int window, std::string_view keys, ui::Event event) override;
  std::uintptr_t AddContainer(int window) override;

  // ---- GadgetBackend (platform/ui_gadgets.h, qt_backend_gadgets.cpp) ----
  void AddFrame(int window, int id, ui::Rect r, std::string_view caption) override;
  void AddButton(int window, int id, ui::Rect r, std::string_view caption, unsigned flags) override;
  void AddText(int window, int id, ui::Rect r, std::string_view text, unsigned flags) override;
  void AddTextField(int window, int id, ui::Rect r, std::string_view text, unsigned flags) override;
  void AddImageView(int window, int id, ui::Rect r) override;
  void AddPicture(int window, int id, ui::Rect r) override;
  void AddTrackBar(int window, int id, ui::Rect r, int min, int max) override;
  void AddPanel(int window, int id, ui::Rect r, const std::vector<std::string>& pages,
                const std::vector<int>& pageWindows) override;
  void AddInsetPanel(int window, int id, ui::Rect r) override;
  void MoveGadget(int id, ui::Rect r) override;
  bool IsGadget(int id) override;
  void DisableGadget(int id, bool disabled) override;
  void SetGadgetText(int id, std::string_view text) override;
  std::string GadgetText(int id) override;
  void SetGadgetState(int id, int state) override;
  int GadgetState(int id) override;
  void SetGadgetValue(int id, int value) override;
  int GadgetValue(int id) override;
  void SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) override;
  void SetGadgetBackground(int id, std::uint32_t rgb) override;
  void WatchFocus(int id) override;
  void SelectAllText(int id) override;
  void AddStatusBar(int window, int id, const std::vector<int>& fieldWidths) override;
  void SetStatusText(int statusBar, int field, std::string_view text) override;
  std::string StatusText(int statusBar, int field) override;
  ui::FramePresenter* OpenPreview(int window, ui::Rect r) override;

  // ---- ListBackend (platform/ui_lists.h, qt_backend_lists.cpp) ----
  void AddListBox(int window, int id, ui::Rect r) override;
  void AddDropDownList(int window, int id, ui::Rect r) override;
  void AddIconList(int window, int id, ui::Rect r) override;
  void ClearListItems(int id) override;
  void AddListItem(int id, std::string_view text, int data, int image) override;
  int ListItemCount(int id) override;
  std::string ListItemText(int id, int index) override;
  int ListItemData(int id, int index) override;
  void ResetIconImages(int iconList, int w, int h) override;
  int AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) override;
  void SetIconSpacing(int iconList, int dx, int dy) override;
  void ArrangeIcons(int iconList) override;

  // ---- MenuBackend (platform/ui_menus.h, qt_backend_menus.cpp) ----
  void BuildMenu(int menu, const std::vector<ui::MenuItem>& items) override;
  std::vector<ui::MenuItem> MenuItems(int menu) override;
  void PopupMenu(int menu, int window) override;
  void SetMenuEnabled(int item, bool enabled) override;
  bool MenuEnabled(int item) override;
  void SetMenuChecked(int item, bool checked) override;
  bool MenuChecked(int item) override;

  // ---- DialogBackend (platform/ui_dialogs.h, qt_backend_dialogs.cpp) ----
  int MessageBox(std::string_view title, std::string_view text, ui::Icon icon,
                 ui::Buttons buttons) override;
  std::string OpenFileRequester(std::string_view title, std::string_view start,
                                std::string_view patterns, int pattern) override;
  std::string SaveFileRequester(std::string_view title, std::string_view start,
                                std::string_view patterns, int pattern) override;
  std::string FolderRequester(std::string_view text, std::string_view start) override;
  int LastRequesterPattern() override;
  void ShowToolkitAbout(int parent) override;

  // ---- DesktopBackend (platform/ui_desktop.h, qt_backend_desktop.cpp) ----
  ui::Rect AvailableScreenArea(int window) override;
  ui::Rect PointerScreen() override;
  bool GrabScreen(ui::Rect r, std::vector<std::uint32_t>& pixels) override;
  void WatchPointer(int window) override;
  ui::WindowPointer PointerIn(int window) override;
  bool OpenUrl(std::string_view url) override;

  // ---- EventBackend (platform/ui_events.h, qt_backend_events.cpp) ----
  ui::Event WaitWindowEvent() override;
  ui::Event PollWindowEvent() override;
  void PostToMainThread(std::function<void()> call) override;
  void PostEvent(ui::Event event) override;
  std::vector<std::string> DroppedFiles() override;
  platform::FileWatcher* FileWatcher() override;

  // For the tests: the widget of a window, gadget or status bar, a menu, the
  // presenter of a window's preview (GUI thread).
  QWidget* WidgetOf(int id);
  QMenu* MenuOf(int menu) const;
  PreviewPresenter* PresenterOf(int window) const;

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
