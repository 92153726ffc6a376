#pragma once
// The window layer without a display: windows, gadgets, menus and the status
// bar kept in memory; message boxes and requesters answered from a script
// and recorded; events delivered from a queue the owner fills.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui.h"

namespace ui {

struct ShownMessage {
  std::string title;
  std::string text;
  Icon icon;
  Buttons buttons;
  int answer;
};

struct ShownRequester {
  enum Kind { Open, Save, Folder } kind;
  std::string title;  // the text of a folder requester
  std::string start;
  std::string patterns;
  int pattern;
  std::string answer;
};

struct HeadlessWindow {
  Rect client;
  std::string title;
  unsigned flags = 0;
  int parent = 0;
  std::uintptr_t container = 0;  // AddContainer's id, 0 = none
  bool pointerWatched = false;   // WatchPointer was called for it
};

struct HeadlessListItem {
  std::string text;
  int data = 0;
  int image = -1;
};

struct HeadlessGadget {
  enum Kind {
    Frame,
    Button,
    Text,
    TextField,
    ImageView,
    ListBox,
    DropDownList,
    IconList,
    InsetPanel,
  } kind = Frame;
  int window = 0;
  Rect rect;
  std::string text;
  unsigned flags = 0;
  int state = 0;
  bool disabled = false;
  int imageWidth = 0, imageHeight = 0;
  std::vector<std::uint32_t> image;  // an image view's pixels
  // Lists: items (the selection is `state`), an icon list's image list.
  std::vector<HeadlessListItem> items;
  int iconWidth = 0, iconHeight = 0;
  std::vector<std::vector<std::uint32_t>> icons;
  int spacingX = 0, spacingY = 0;
  int arranged = 0;  // how often ArrangeIcons ran
};

// Keeps the newest frame a render thread presented, with a settable window
// state and pointer.
class HeadlessPresenter : public FramePresenter {
 public:
  void Present(const std::uint32_t* pixels, int width, int height, int stride) override;
  PreviewState State() override;
  PointerState Pointer() override;

  void SetState(PreviewState state);
  void SetPointer(PointerState pointer);
  long Frames() const;
  std::vector<std::uint32_t> LastFrame() const;  // width * height, 0x00RRGGBB

 private:
  mutable std::mutex mutex_;
  PreviewState state_;
  PointerState pointer_;
  long frames_ = 0;
  std::vector<std::uint32_t> last_;
};

// Records what the program asked to watch and when it wants to be woken;
// tests deliver kFilesChanged and kWatchTimer themselves.
class HeadlessFileWatcher : public platform::FileWatcher {
 public:
  void Watch(const std::vector<std::string>& files) override { watched_ = files; }
  void WakeAfter(int milliseconds) override { wake_ = milliseconds; }
  const std::vector<std::string>& Watched() const { return watched_; }
  // The delay of the pending wake-up, negative when none is asked for.
  int PendingWake() const { return wake_; }

 private:
  std::vector<std::string> watched_;
  int wake_ = -1;
};

// One class, every role of ui::Backend, one file per role:
//   headless_windows.cpp  WindowBackend    headless_gadgets.cpp  GadgetBackend
//   headless_lists.cpp    ListBackend      headless_menus.cpp    MenuBackend
//   headless_dialogs.cpp  DialogBackend    headless_desktop.cpp  DesktopBackend
//   headless_events.cpp   EventBackend
// and headless_ui.cpp for the presenter, the script and the records. All
// state sits behind one mutex, so any thread may call.
class HeadlessBackend final : public Backend {
 public:
  // ---- The test's side: scripts, records, hooks (headless_ui.cpp) ----

  // Answers for the next message boxes, in order. When the script is empty a
  // box gets its default answer: OK for Ok/OkCancel, No for Yes/No boxes (so
  // an unattended run never agrees to change files).
  void ScriptAnswers(std::initializer_list<int> answers);
  // Answers for the next requesters of any kind, in order; "" (cancel) when
  // the script is empty.
  void ScriptRequesters(std::initializer_list<std::string> answers);
  // The pattern the next file requesters report as selected when they close
  // (-1, the default: the one they were opened with).
  void ScriptRequesterPattern(int pattern) { scriptedPattern_ = pattern; }
  // Events for WaitWindowEvent, in order. When the queue is empty,
  // WaitWindowEvent returns the close event of the last window opened with
  // kWindowMain (of window 0 when there was none), so an unattended event
  // loop ends.
  void PostEvent(Event event) override;
  // When `who` is not empty, every message box is also written to stderr
  // as one line in the commands' style, "WHO: error: text" ("warning: "
  // for a warning, nothing for other boxes): the command-line tools run
  // the program's own code, whose faults are told in message boxes.
  void EchoMessagesToStderr(std::string who) { echo_ = std::move(who); }
  // Runs once before each WaitWindowEvent/PollWindowEvent returns an event
  // (a test moves the pointer as its scripted events are taken).
  void OnEventTaken(std::function<void(const Event&)> hook);
  // Runs as each message box is shown (a test looks at the program's state
  // while the box would wait for an answer).
  void OnMessageShown(std::function<void(const ShownMessage&)> hook);

  std::vector<ShownMessage> Shown() const;
  void ClearShown();
  std::vector<ShownRequester> Requesters() const;
  std::vector<std::pair<int, int>> PopupsShown() const;  // (menu, window)
  std::vector<std::string> UrlsOpened() const;
  // Whether OpenUrl finds a handler (it does until told otherwise).
  void SetUrlHandlerAvailable(bool available);
  std::optional<HeadlessWindow> Window(int id) const;
  std::optional<HeadlessGadget> Gadget(int id) const;
  std::vector<int> GadgetsOf(int window) const;  // in the order they were added
  HeadlessPresenter* Presenter(int window);

  // ---- WindowBackend (platform/ui_windows.h, headless_windows.cpp) ----
  // A window's client area lies where it was opened or last moved (centred
  // windows at 0, 0); a resize is simulated with ResizeWindow, which also
  // posts kResized.
  bool OpenWindow(int id, Rect client, std::string_view title, unsigned flags, int parent) override;
  void CloseWindow(int id) override;
  bool IsWindow(int id) override;
  void RepaintWindow(int id) override;
  void SetWindowTitle(int id, std::string_view title) override;
  void ShowWindow(int id, bool shown) override;
  void ActivateWindow(int id) override;
  void RaiseWindow(int window) override;
  void SetWindowEnabled(int id, bool enabled) override;
  bool WindowEnabled(int id) override;
  Rect ClientRect(int window) override;
  void SetMinimumClientSize(int window, int w, int h) override;
  void MoveWindow(int id, int x, int y) override;
  // Frames are the client areas; the screen is SetScreen's (none: no bound).
  void SetWindowZoom(int window, int zoom) override;
  void AddKeyShortcut(int window, std::string_view keys, Event event) override;
  std::uintptr_t AddContainer(int window) override;

  int Repaints(int id) const;
  bool WindowShown(int id) const;
  int ActiveWindow() const;
  std::vector<int> RaisedWindows() const;
  int WindowZoom(int window) const;
  void ResizeWindow(int window, int w, int h);
  // How often a window, gadget or status bar was refused because its number
  // was already live (each is also reported on stderr).
  int NumbersRefused() const;
  // As the user pressing `keys` in `window`: posts the event of its
  // shortcut. Whether the window had one for these keys.
  bool PressKeys(int window, std::string_view keys);

  // ---- GadgetBackend (platform/ui_gadgets.h, headless_gadgets.cpp) ----
  void AddFrame(int window, int id, Rect r, std::string_view caption) override;
  void AddButton(int window, int id, Rect r, std::string_view caption, unsigned flags) override;
  void AddText(int window, int id, Rect r, std::string_view text, unsigned flags) override;
  void AddTextField(int window, int id, Rect r, std::string_view text, unsigned flags) override;
  void AddImageView(int window, int id, Rect r) override;
  void AddPicture(int window, int id, Rect r) override;
  void AddTrackBar(int window, int id, Rect r, int min, int max) override;
  void AddPanel(int window, int id, Rect r, const std::vector<std::string>& pages,
                const std::vector<int>& pageWindows) override;
  void AddInsetPanel(int window, int id, Rect r) override;
  void MoveGadget(int id, Rect r) override;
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
  FramePresenter* OpenPreview(int window, Rect r) override;

  std::vector<int> StatusFields(int statusBar) const;
  // What the gadget calls of the tool windows recorded.
  struct ToolGadget {
    int value = 0;
    int min = 0, max = 0;
    std::vector<std::string> entries;  // panel pages
    std::uint32_t background = 0;
    bool hasBackground = false;
    bool focusWatched = false;
    int selectAllCount = 0;
    bool plain = false;  // a picture without a border
  };
  std::optional<ToolGadget> ToolGadgetOf(int id) const;

  // ---- ListBackend (platform/ui_lists.h, headless_lists.cpp) ----
  void AddListBox(int window, int id, Rect r) override;
  void AddDropDownList(int window, int id, Rect r) override;
  void AddIconList(int window, int id, Rect r) override;
  void ClearListItems(int id) override;
  void AddListItem(int id, std::string_view text, int data, int image) override;
  int ListItemCount(int id) override;
  std::string ListItemText(int id, int index) override;
  int ListItemData(int id, int index) override;
  void ResetIconImages(int iconList, int w, int h) override;
  int AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) override;
  void SetIconSpacing(int iconList, int dx, int dy) override;
  void ArrangeIcons(int iconList) override;

  // ---- MenuBackend (platform/ui_menus.h, headless_menus.cpp) ----
  void BuildMenu(int menu, const std::vector<MenuItem>& items) override;
  std::vector<MenuItem> MenuItems(int menu) override;
  void PopupMenu(int menu, int window) override;
  void SetMenuEnabled(int item, bool enabled) override;
  bool MenuEnabled(int item) override;
  void SetMenuChecked(int item, bool checked) override;
  bool MenuChecked(int item) override;

  // ---- DialogBackend (platform/ui_dialogs.h, headless_dialogs.cpp) ----
  int MessageBox(std::string_view title, std::string_view text, Icon icon,
                 Buttons buttons) override;
  std::string OpenFileRequester(std::string_view title, std::string_view start,
                                std::string_view patterns, int pattern) override;
  std::string SaveFileRequester(std::string_view title, std::string_view start,
                                std::string_view patterns, int pattern) override;
  std::string FolderRequester(std::string_view text, std::string_view start) override;
  int LastRequesterPattern() override { return lastPattern_; }
  // Records the about box's parent; it is answered at once.
  void ShowToolkitAbout(int parent) override;
  std::vector<int> ToolkitAboutsShown() const;

  // ---- DesktopBackend (platform/ui_desktop.h, headless_desktop.cpp) ----
  // The test sets the screens, the pointer and the screen's pixels; none at
  // first. The pointer is in desktop coordinates.
  Rect AvailableScreenArea(int window) override;
  Rect PointerScreen() override;
  bool GrabScreen(Rect r, std::vector<std::uint32_t>& pixels) override;
  void WatchPointer(int window) override;
  WindowPointer PointerIn(int window) override;
  bool OpenUrl(std::string_view url) override;

  // The area AvailableScreenArea answers with; none (no bound) at first.
  void SetAvailableScreenArea(Rect area);
  // The screen PointerScreen and GrabScreen answer with.
  void SetScreen(Rect r, std::vector<std::uint32_t> pixels);
  void SetDesktopPointer(int x, int y, bool primary = false, bool secondary = false);

  // ---- EventBackend (platform/ui_events.h, headless_events.cpp) ----
  // Events come from PostEvent's queue. Posted calls run when the owner
  // calls RunPostedCalls, WaitWindowEvent or PollWindowEvent (on the thread
  // that plays the main thread). Tests deliver kFilesChanged and
  // kWatchTimer themselves.
  Event WaitWindowEvent() override;
  Event PollWindowEvent() override;
  void PostToMainThread(std::function<void()> call) override;
  std::vector<std::string> DroppedFiles() override { return dropped_; }
  platform::FileWatcher* FileWatcher() override { return &watcher_; }

  // Runs the calls posted so far (and those they post); returns how many ran.
  int RunPostedCalls();
  // The paths the next DroppedFiles() answers (post a kFilesDropped too).
  void ScriptDrop(std::vector<std::string> paths) { dropped_ = std::move(paths); }
  HeadlessFileWatcher& Watcher() { return watcher_; }

 private:
  std::string Requester(ShownRequester::Kind kind, std::string_view title, std::string_view start,
                        std::string_view patterns, int pattern);
  // False when the window is not there or the number is refused.
  bool AddGadget(int id, HeadlessGadget gadget);
  // Whether `id` is already a live window, panel page, gadget or status bar:
  // then the new `refused` is not made and the fault is reported. With the
  // lock held.
  bool NumberRefused(int id, std::string_view refused);

  mutable std::mutex mutex_;
  std::deque<int> script_;
  std::deque<std::string> requesterScript_;
  std::deque<Event> events_;
  std::vector<ShownMessage> shown_;
  std::vector<ShownRequester> requesters_;
  std::vector<std::pair<int, int>> popups_;
  std::vector<std::string> urls_;
  bool urlHandler_ = true;
  std::map<std::pair<int, std::string>, Event> keyShortcuts_;
  std::map<int, HeadlessWindow> windows_;
  std::map<int, int> repaints_;
  std::map<int, HeadlessGadget> gadgets_;
  std::vector<int> gadgetOrder_;
  std::map<int, std::vector<int>> statusFields_;
  std::map<int, int> statusOwner_;  // status bar -> its window, while it has it
  int numbersRefused_ = 0;
  std::map<std::pair<int, int>, std::string> status_;
  std::map<int, std::vector<MenuItem>> menus_;
  std::map<int, bool> disabled_;
  std::map<int, bool> checked_;
  std::map<int, std::unique_ptr<HeadlessPresenter>> presenters_;
  HeadlessFileWatcher watcher_;
  std::map<int, int> zoom_;
  std::vector<std::string> dropped_;
  Rect availableArea_;
  std::vector<int> toolkitAbouts_;
  std::deque<std::function<void()>> posted_;
  std::vector<int> raised_;
  std::string echo_;    // who the echoed messages are from; "" for none
  int mainWindow_ = 0;  // the last window opened with kWindowMain
  int scriptedPattern_ = -1;
  int lastPattern_ = -1;

  // Tool-call state.
  ToolGadget* AddToolGadget(int window, int id, Rect r, bool frame,
                            std::unique_lock<std::mutex>& lock);
  std::map<int, ToolGadget> toolGadgets_;
  std::map<int, bool> windowDisabled_, windowHidden_;
  std::map<int, int> pageOwner_;  // panel page -> the window holding the panel
  int activeWindow_ = 0;
  int pointerX_ = 0, pointerY_ = 0;
  bool pointerPrimary_ = false, pointerSecondary_ = false;
  Rect screen_;
  std::vector<std::uint32_t> screenPixels_;
  std::function<void(const Event&)> onEventTaken_;
  std::function<void(const ShownMessage&)> onMessageShown_;
};

// Installs a fresh headless backend for the scope of a test or command and
// restores the previous one afterwards.
class ScopedHeadlessBackend {
 public:
  ScopedHeadlessBackend();
  ~ScopedHeadlessBackend();
  ScopedHeadlessBackend(const ScopedHeadlessBackend&) = delete;
  ScopedHeadlessBackend& operator=(const ScopedHeadlessBackend&) = delete;
  HeadlessBackend& operator*() { return backend_; }
  HeadlessBackend* operator->() { return &backend_; }

 private:
  HeadlessBackend backend_;
  Backend* previous_;
};

}  // namespace ui
