#pragma once
// The Win32 backend's class, for its files (one per role of the window
// contract: win32_windows.cpp, win32_gadgets.cpp and so on) and the tests.
//
// Every window belongs to the thread that made the backend (the main
// thread), and every call is made there, as the contract says; the
// preview's presenter and PostToMainThread are the exceptions, and they
// never touch a window directly: they post to the main thread's hidden
// message window. Text crosses to Win32 as UTF-16 (os::Widen / os::Narrow).
//
// Scaling: the program lays its windows out in pixels. A window's layout is
// drawn at its zoom (SetWindowZoom) times the screen's whole scale factor
// (96 dpi: 1, 192 dpi: 2; 125 % and 150 % stay at 1), so the preview's
// pixels are always repeated a whole number of times and never smoothed.
#include <windows.h>
// The other Win32 headers need the types of windows.h.
#include <commctrl.h>
// windows.h names MessageBoxW MessageBox; the window layer's call of that
// name is this backend's to implement, and the backend calls MessageBoxW by
// its own name.
#undef MessageBox

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui.h"
#include "platform/win32/key_names.h"

namespace win32ui {

enum class Kind {
  Window,  // a top-level window of the program
  Page,    // a page of a tabbed panel: gadgets are placed "in" it
  Frame,
  Button,
  Text,
  TextField,
  ImageView,
  TrackBar,
  Panel,
  InsetPanel,
  StatusBar,
  ListBox,
  DropDown,
  IconList,
};

struct Shortcut {
  KeyChord chord;
  ui::Event event;
};

// A window, page or gadget under its number.
struct Object {
  HWND hwnd = nullptr;
  Kind kind = Kind::Window;
  int window = 0;   // a gadget's window or page; a window's own number
  ui::Rect base{};  // a gadget's place (a window's client area) at scale 1
  unsigned flags = 0;
  int state = 0;
  std::string text;
  // Status bars: the fields' texts and the widths they were made with.
  std::vector<std::string> fields;
  std::vector<int> widths;
  // Tabbed panels: the numbers of their pages.
  std::vector<int> pages;
  // Lists: each item's number.
  std::vector<int> itemData;
  // Image views: the image shown, 0x00RRGGBB.
  std::vector<std::uint32_t> image;
  int imageW = 0, imageH = 0;
  // Text gadgets with a background colour.
  HBRUSH background = nullptr;
  COLORREF textColour = 0;
  // Icon lists: their image list.
  HIMAGELIST icons = nullptr;
  int iconW = 0, iconH = 0;
  // Windows.
  int zoom = 1;
  int minW = 0, minH = 0;  // at scale 1
  int parent = 0;
  bool watchPointer = false;
  bool watchFocus = false;  // text fields
  std::vector<Shortcut> shortcuts;
};

class Win32Presenter;

class Win32Backend final : public ui::Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;
  bool Start(std::string* why);

  // ---- WindowBackend (platform/ui_windows.h, win32_windows.cpp) ----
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

  // ---- GadgetBackend (platform/ui_gadgets.h, win32_gadgets.cpp) ----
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

  // ---- ListBackend (platform/ui_lists.h, win32_lists.cpp) ----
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

  // ---- MenuBackend (platform/ui_menus.h, win32_menus.cpp) ----
  void BuildMenu(int menu, const std::vector<ui::MenuItem>& items) override;
  std::vector<ui::MenuItem> MenuItems(int menu) override;
  void PopupMenu(int menu, int window) override;
  void SetMenuEnabled(int item, bool enabled) override;
  bool MenuEnabled(int item) override;
  void SetMenuChecked(int item, bool checked) override;
  bool MenuChecked(int item) override;

  // ---- DialogBackend (platform/ui_dialogs.h, win32_dialogs.cpp) ----
  int MessageBox(std::string_view title, std::string_view text, ui::Icon icon,
                 ui::Buttons buttons) override;
  std::string OpenFileRequester(std::string_view title, std::string_view start,
                                std::string_view patterns, int pattern) override;
  std::string SaveFileRequester(std::string_view title, std::string_view start,
                                std::string_view patterns, int pattern) override;
  std::string FolderRequester(std::string_view text, std::string_view start) override;
  int LastRequesterPattern() override;
  void ShowToolkitAbout(int parent) override;

  // ---- DesktopBackend (platform/ui_desktop.h, win32_desktop.cpp) ----
  ui::Rect AvailableScreenArea(int window) override;
  ui::Rect PointerScreen() override;
  bool GrabScreen(ui::Rect r, std::vector<std::uint32_t>& pixels) override;
  void WatchPointer(int window) override;
  ui::WindowPointer PointerIn(int object) override;
  bool OpenUrl(std::string_view url) override;

  // ---- EventBackend (platform/ui_events.h, win32_events.cpp) ----
  ui::Event WaitWindowEvent() override;
  ui::Event PollWindowEvent() override;
  void PostToMainThread(std::function<void()> call) override;
  void PostEvent(ui::Event event) override;
  std::vector<std::string> DroppedFiles() override;
  platform::FileWatcher* FileWatcher() override;

  // The window procedure of the program's windows and pages (win32_backend.cpp).
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Posted from any thread: a frame is ready, or calls wait (win32_events.cpp).
  void Wake();

  // For the tests and the role files.
  Object* Find(int id);
  HWND HwndOf(int id);
  int IdOfWindow(HWND hwnd) const;  // 0 when the window is none of ours
  HMENU MenuHandle(int menu) const {
    auto it = menus_.find(menu);
    return it == menus_.end() ? nullptr : it->second.handle;
  }
  void PushEvent(ui::Event event) { queue_.push_back(event); }

 private:
  friend class Win32Presenter;
  // win32_backend.cpp
  void Push(ui::Event event) { queue_.push_back(event); }
  Object* WindowOf(int id);  // a window or a page
  Object* Gadget(int id);    // anything but a window or page
  // A child control of window or page `window`, registered under `id`;
  // null (and reported) when the number is taken or it cannot be made.
  HWND MakeChild(int window, int id, Kind kind, const wchar_t* cls, std::wstring_view text,
                 DWORD style, DWORD exStyle, ui::Rect r, unsigned flags);
  bool Register(int id, Object&& object);
  void Forget(int id);
  int TopWindowOf(int id);   // the top-level window a page or gadget is in
  void Rescale(int window);  // lays a window out again at its scale
  int ScaleOf(int window);   // the window's zoom times the screen's factor
  int ScreenFactor(HWND hwnd) const;
  void Place(Object& gadget);  // at its base place, scaled
  void ApplyFont(HWND hwnd, int scale);
  HFONT FontFor(int scale);
  HWND DialogOwner();
  bool TakeKey(const MSG& msg);
  void TakePointer(const MSG& msg);
  void RunPosted();
  bool Pump(bool wait);
  void Command(HWND from, int code);
  LRESULT Notify(const NMHDR& header);
  void StatusLayout(Object& bar);
  // win32_windows.cpp
  void ResizeClient(Object& window, int w, int h);

  // Main thread.
  DWORD thread_ = 0;
  HWND messageWindow_ = nullptr;
  std::map<int, Object> objects_;
  std::unordered_map<HWND, int> byHwnd_;
  std::deque<ui::Event> queue_;
  std::map<int, std::unique_ptr<Win32Presenter>> presenters_;  // by window
  std::map<int, HFONT> fonts_;                                 // by scale
  std::vector<std::string> dropped_;
  int lastPattern_ = -1;
  int mainWindow_ = 0;
  bool quiet_ = false;  // the program itself changes a control: no event
  // Menus.
  struct MenuRecord {
    HMENU handle = nullptr;
    std::vector<ui::MenuItem> items;
  };
  std::map<int, MenuRecord> menus_;
  std::map<int, bool> menuEnabled_, menuChecked_;
  std::vector<HWND> containers_;
  bool comReady_ = false;

  // Any thread: calls for the main thread.
  std::mutex postedMutex_;
  std::deque<std::function<void()>> posted_;
  std::atomic<bool> wakePending_{false};

  // Read by the render thread.
  std::mutex foregroundMutex_;
  std::set<HWND> foregroundWindows_;
  friend bool IsForeground(Win32Backend& backend, HWND active);

  std::unique_ptr<platform::FileWatcher> watcher_;
};

bool IsForeground(Win32Backend& backend, HWND active);

// The backend a window procedure reaches (one per process).
Win32Backend* TheBackend();

// Window messages of our own.
constexpr UINT kWakeMessage = WM_APP + 1;   // to the message window: run what was posted
constexpr UINT kFrameMessage = WM_APP + 2;  // to a preview: a new frame is ready
constexpr const wchar_t* kWindowClass = L"TavrelWindow";
constexpr const wchar_t* kImageClass = L"TavrelImage";
constexpr const wchar_t* kPreviewClass = L"TavrelPreview";

// Only web and mail addresses are handed to ShellExecuteW, which would also
// run a program or open a document named by any other text; the addresses
// come from skins and the skin database.
bool OpensAsWebAddress(std::string_view url);

// Win32 hands handles and pointers over in the integers of its messages
// (WPARAM, LPARAM, window data): the one place they become what they are.
template <class T, class Integer>
T FromMessage(Integer value) {
  return reinterpret_cast<T>(value);  // NOLINT(performance-no-int-to-ptr)
}

// A function of a system DLL asked for by name (newer Windows versions
// have it, older ones not); null when the system has none.
template <class F>
F SystemFunction(const wchar_t* dll, const char* name) {
  HMODULE module = ::GetModuleHandleW(dll);
  if (!module) module = ::LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  FARPROC function = module ? ::GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(function));
}

// Whether the primary and the secondary button are down now, from the
// device: the primary is the right one when the user swapped them.
struct Buttons {
  bool primary = false, secondary = false;
};
Buttons ButtonsDown();

}  // namespace win32ui
