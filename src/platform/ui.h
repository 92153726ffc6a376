#pragma once
// The window layer. Every window, gadget and menu item is addressed by a
// number the program chooses; gadgets and menu items share one number space.
// The layer knows none of those numbers: what a window is to the program (its
// main window, a drop target) comes with the window, as flags of OpenWindow.
//
// The free functions ui::Foo(...) are the contract: the program calls them,
// and they are documented here (the tool windows' calls in ui_tools.h). Each
// forwards to the installed Backend, whose class lists one pure virtual per
// free function, same name, same parameters, same order. Every backend
// implements every call: one it forgets leaves it abstract, a compile error
// where it is made. There are no default bodies and no fallback: a call with
// no backend installed ends the process with a message. The executables and
// the tests install theirs (Qt in the window program, headless elsewhere).
// Plain declarations rather than a macro-expanded list, so that every
// signature reads and greps as written and each slip is a compiler error at
// its line. A new call is written in six places, each checked: its free
// function here, its pure virtual, and its declaration and definition in
// each backend.
//
// The headless backend keeps the same state in memory, answers message boxes
// and requesters from a script and records what was shown, so the program's
// dialogs run in tests as they are. All calls are made on the main thread,
// except the FramePresenter's, which the render thread makes, and those
// documented as thread-safe.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_watcher.h"

namespace ui {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A value of the settings kept between runs: key and text.
using Setting = std::pair<std::string, std::string>;

// ---- Events ------------------------------------------------------------------

enum EventType {
  kNoEvent = 0,
  kMoved = 3,
  kResized = 5,
  kClose = 16,
  kPointerMoved = 512,
  kGadget = 13100,
  kMenu = 13101,
  // The program's own additions, never handed to tool windows or modules:
  kFilesChanged = 0x7F01,  // the FileWatcher saw a change
  kWatchTimer = 0x7F02,    // the FileWatcher's WakeAfter has passed
  kFilesDropped = 0x7F03,  // files were dropped on `window`: DroppedFiles()
  kInterrupted = 0x7F04,   // SIGINT or SIGTERM came: the program ends (os/interrupts.h)
};
enum class GadgetEvent { Click, DoubleClick, Change, Focus, FocusLost };

struct Event {
  int type = kNoEvent;
  int item = 0;    // gadget or menu item
  int window = 0;  // the window the event belongs to
  GadgetEvent kind = GadgetEvent::Click;
};

// A mouse button went down or up over a window that WatchPointer watches
// (kPointerMoved reports the moves). The event's item is the button, 1
// primary or 2 secondary, negated for a release: a quick click can be over
// before the program looks at the buttons' state.
constexpr int kPointerButton = 513;
constexpr int kPrimaryButton = 1, kSecondaryButton = 2;
// Whether the event is a press of `button`.
inline bool IsPress(const Event& e, int button) {
  return e.type == kPointerButton && e.item == button;
}

// ---- Windows and gadgets -----------------------------------------------------

enum WindowFlags : unsigned {
  kWindowTitleBar = 1u << 0,
  kWindowSystemMenu = 1u << 1,
  kWindowMinimiseBox = 1u << 2,
  kWindowCentred = 1u << 3,          // on the screen
  kWindowCentredOnParent = 1u << 4,  // on the parent window
  kWindowBorderlessPopup = 1u << 5,  // no frame, stays on top
  // What the window is to the program:
  // - its main window: message boxes and requesters opened while none of the
  //   program's windows is active belong to it; the headless backend ends an
  //   unattended event loop by closing it;
  kWindowMain = 1u << 8,
  // - files and folders dropped on it arrive as kFilesDropped;
  kWindowAcceptsDrops = 1u << 9,
  // - while it is the active window, previews count as in the foreground
  //   (PreviewState::foreground).
  kWindowKeepsPreviewForeground = 1u << 10,
  kWindowSizable = 1u << 16,  // sizing border, maximise box; size changes arrive as kResized
};

enum ButtonFlags : unsigned {
  kButtonToggle = 1u << 0,     // two-state: a pressed button stays down
  kButtonMultiLine = 1u << 1,  // caption may wrap onto several lines
  kButtonDefault = 1u << 2,    // the window's default: Return (or Enter) in its window presses it
};

enum TextFlags : unsigned {
  kTextCentred = 1u << 0,
  kTextBorder = 1u << 1,  // sunken border
  kTextWrap = 1u << 2,
  kTextReadOnly = 1u << 3,  // for text fields
  kTextDigitsOnly = 1u << 4,
};

enum class MenuItemKind { Item, Separator, OpenSubmenu, CloseSubmenu };
struct MenuItem {
  MenuItemKind kind = MenuItemKind::Item;
  int id = 0;
  std::string caption;
  // Keys that choose the item, in portable form ("Ctrl+N", "Ctrl+Shift+S",
  // "F5"): shown beside the caption, and working while the main window is
  // active, the menu shown or not. Empty for none.
  std::string shortcut = {};
};

enum class Icon { None, Error, Question, Warning, Information };
// SaveDiscardCancel answers AnswerYes for "Save", AnswerNo for "Discard".
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

// The pointer relative to a window's client area (or to the first pixel of
// an image view's image), and the buttons.
struct WindowPointer {
  bool known = false;  // false when the window does not exist
  int x = 0, y = 0;
  bool primary = false;
  bool secondary = false;
};

// What the render thread needs to know about the window showing the preview.
struct PreviewState {
  bool minimised = false;
  // One of the windows opened with kWindowKeepsPreviewForeground is active.
  bool foreground = true;
};

// The pointer relative to the preview's top-left pixel, or nullopt while it
// is outside the window's client area; buttons are read from the device, so
// they are seen outside the window too.
struct PointerState {
  std::optional<int> x, y;  // both set or neither
  bool primary = false;
  bool secondary = false;
};

// The image view that shows the simulated screens. Its three calls are made
// on the render thread and must never wait for the main thread; Pointer()
// may be called from any thread (skin modules ask for the pointer).
class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // Pixels are 0x00RRGGBB, `stride` in pixels. The presenter copies them.
  virtual void Present(const std::uint32_t* pixels, int width, int height, int stride) = 0;
  virtual PreviewState State() = 0;
  virtual PointerState Pointer() = 0;
};

// ---- The backend -------------------------------------------------------------

// One pure virtual per free function below and in ui_tools.h, in their
// order; what each does is written there. No default arguments here: the
// free functions carry them.
class Backend {
 public:
  virtual ~Backend() = default;

  // Windows and gadgets
  virtual bool OpenWindow(int id, Rect client, std::string_view title, unsigned flags,
                          int parent) = 0;
  virtual void CloseWindow(int id) = 0;
  virtual bool IsWindow(int id) = 0;
  virtual void RepaintWindow(int id) = 0;
  virtual void AddFrame(int window, int id, Rect r, std::string_view caption) = 0;
  virtual void AddButton(int window, int id, Rect r, std::string_view caption, unsigned flags) = 0;
  virtual void AddText(int window, int id, Rect r, std::string_view text, unsigned flags) = 0;
  virtual void SetGadgetText(int id, std::string_view text) = 0;
  virtual std::string GadgetText(int id) = 0;
  virtual void SetGadgetState(int id, int state) = 0;
  virtual int GadgetState(int id) = 0;
  virtual void DisableGadget(int id, bool disabled) = 0;
  virtual bool IsGadget(int id) = 0;
  virtual void AddTextField(int window, int id, Rect r, std::string_view text, unsigned flags) = 0;
  virtual void AddImageView(int window, int id, Rect r) = 0;
  virtual void SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) = 0;
  // Status bar
  virtual void AddStatusBar(int window, int id, const std::vector<int>& fieldWidths) = 0;
  virtual void SetStatusText(int statusBar, int field, std::string_view text) = 0;
  virtual std::string StatusText(int statusBar, int field) = 0;
  // Menus
  virtual void BuildMenu(int menu, const std::vector<MenuItem>& items) = 0;
  virtual std::vector<MenuItem> MenuItems(int menu) = 0;
  virtual void PopupMenu(int menu, int window) = 0;
  virtual void SetMenuEnabled(int item, bool enabled) = 0;
  virtual bool MenuEnabled(int item) = 0;
  virtual void SetMenuChecked(int item, bool checked) = 0;
  virtual bool MenuChecked(int item) = 0;
  // Message boxes and requesters
  virtual int MessageBox(std::string_view title, std::string_view text, Icon icon,
                         Buttons buttons) = 0;
  virtual std::string OpenFileRequester(std::string_view title, std::string_view start,
                                        std::string_view patterns, int pattern) = 0;
  virtual std::string SaveFileRequester(std::string_view title, std::string_view start,
                                        std::string_view patterns, int pattern) = 0;
  virtual std::string FolderRequester(std::string_view text, std::string_view start) = 0;
  virtual int LastRequesterPattern() = 0;
  // Settings kept between runs, window places and screens
  virtual std::optional<std::string> ReadSetting(std::string_view key) = 0;
  virtual bool WriteSettings(const std::vector<Setting>& values, std::string* why) = 0;
  virtual Rect WindowPlace(int id) = 0;
  virtual std::vector<Rect> ScreenAreas() = 0;
  // Events, the preview, the desktop
  virtual Event WaitWindowEvent() = 0;
  virtual Event PollWindowEvent() = 0;
  virtual FramePresenter* OpenPreview(int window, Rect r) = 0;
  virtual void OpenUrl(std::string_view url) = 0;
  virtual void AddKeyShortcut(int window, std::string_view keys, Event event) = 0;
  virtual platform::FileWatcher* FileWatcher() = 0;
  virtual void SetWindowZoom(int window, int zoom) = 0;
  virtual std::vector<std::string> DroppedFiles() = 0;
  virtual Rect AvailableScreenArea(int window) = 0;
  virtual void ShowToolkitAbout(int parent) = 0;
  // Lists, the large-icon list, panels, sizable windows
  virtual void SetMinimumClientSize(int window, int w, int h) = 0;
  virtual Rect ClientRect(int window) = 0;
  virtual void RaiseWindow(int window) = 0;
  virtual void MoveGadget(int id, Rect r) = 0;
  virtual void AddListBox(int window, int id, Rect r) = 0;
  virtual void AddDropDownList(int window, int id, Rect r) = 0;
  virtual void AddIconList(int window, int id, Rect r) = 0;
  virtual void AddInsetPanel(int window, int id, Rect r) = 0;
  virtual void ClearListItems(int id) = 0;
  virtual void AddListItem(int id, std::string_view text, int data, int image) = 0;
  virtual int ListItemCount(int id) = 0;
  virtual std::string ListItemText(int id, int index) = 0;
  virtual int ListItemData(int id, int index) = 0;
  virtual void ResetIconImages(int iconList, int w, int h) = 0;
  virtual int AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) = 0;
  virtual void SetIconSpacing(int iconList, int dx, int dy) = 0;
  virtual void ArrangeIcons(int iconList) = 0;
  virtual void PostToMainThread(std::function<void()> call) = 0;
  // Queues `event` for WaitWindowEvent; from any thread.
  virtual void PostEvent(Event event) = 0;
  // Skin-module windows
  virtual void SetWindowTitle(int id, std::string_view title) = 0;
  virtual std::uintptr_t AddContainer(int window) = 0;
  // The tool windows (ui_tools.h)
  virtual void AddTrackBar(int window, int id, Rect r, int min, int max) = 0;
  virtual void AddPanel(int window, int id, Rect r, const std::vector<std::string>& pages,
                        const std::vector<int>& pageWindows) = 0;
  virtual void AddPicture(int window, int id, Rect r) = 0;
  virtual void SetGadgetValue(int id, int value) = 0;
  virtual int GadgetValue(int id) = 0;
  virtual void SetGadgetBackground(int id, std::uint32_t rgb) = 0;
  virtual void WatchFocus(int id) = 0;
  virtual void SelectAllText(int id) = 0;
  virtual void SetWindowEnabled(int id, bool enabled) = 0;
  virtual bool WindowEnabled(int id) = 0;
  virtual void ShowWindow(int id, bool shown) = 0;
  virtual void ActivateWindow(int id) = 0;
  virtual void MoveWindow(int id, int x, int y) = 0;
  virtual void PlaceBeside(int id, int other) = 0;
  virtual void WatchPointer(int window) = 0;
  virtual WindowPointer PointerIn(int object) = 0;
  virtual Rect PointerScreen() = 0;
  virtual bool GrabScreen(Rect r, std::vector<std::uint32_t>& pixels) = 0;
};

// The backend all calls go to; null uninstalls it. Any thread may ask for
// it. CurrentBackend() ends the process with a message when none is
// installed: a program that forgot to choose one learns it at its first call.
void InstallBackend(Backend* backend);
Backend& CurrentBackend();
Backend* InstalledBackend();  // nullptr while none is installed

// ---- Windows -------------------------------------------------------------------

// `client` is the client area's size (and position when not centred);
// `flags` are WindowFlags. Returns false when the window cannot be opened.
inline bool OpenWindow(int id, Rect client, std::string_view title, unsigned flags,
                       int parent = 0) {
  return CurrentBackend().OpenWindow(id, client, title, flags, parent);
}
inline void CloseWindow(int id) { CurrentBackend().CloseWindow(id); }
inline bool IsWindow(int id) { return CurrentBackend().IsWindow(id); }
// Invalidates and repaints the whole client area at once.
inline void RepaintWindow(int id) { CurrentBackend().RepaintWindow(id); }

// ---- Gadgets, placed in the client area of `window` ----------------------------
// `id` 0 makes an unnumbered gadget (frames and captions that are never
// addressed).

inline void AddFrame(int window, int id, Rect r, std::string_view caption) {
  CurrentBackend().AddFrame(window, id, r, caption);
}
inline void AddButton(int window, int id, Rect r, std::string_view caption, unsigned flags = 0) {
  CurrentBackend().AddButton(window, id, r, caption, flags);
}
inline void AddText(int window, int id, Rect r, std::string_view text, unsigned flags = 0) {
  CurrentBackend().AddText(window, id, r, text, flags);
}
inline void SetGadgetText(int id, std::string_view text) {
  CurrentBackend().SetGadgetText(id, text);
}
inline std::string GadgetText(int id) { return CurrentBackend().GadgetText(id); }
// Pressed state of toggle buttons (1 pressed, 0 released), value of other
// gadgets.
inline void SetGadgetState(int id, int state) { CurrentBackend().SetGadgetState(id, state); }
inline int GadgetState(int id) { return CurrentBackend().GadgetState(id); }
inline void DisableGadget(int id, bool disabled) { CurrentBackend().DisableGadget(id, disabled); }
inline bool IsGadget(int id) { return CurrentBackend().IsGadget(id); }
// A one-line text field (kTextReadOnly, kTextDigitsOnly); a change of its
// text arrives as a Change gadget event.
inline void AddTextField(int window, int id, Rect r, std::string_view text, unsigned flags = 0) {
  CurrentBackend().AddTextField(window, id, r, text, flags);
}
// An image view with a sunken border; a click on it arrives as a Click
// gadget event. SetGadgetImage shows 0x00RRGGBB (or 0xAARRGGBB, alpha
// ignored) pixels, `width` per row, unscaled.
inline void AddImageView(int window, int id, Rect r) {
  CurrentBackend().AddImageView(window, id, r);
}
inline void SetGadgetImage(int id, const std::uint32_t* pixels, int width, int height) {
  CurrentBackend().SetGadgetImage(id, pixels, width, height);
}

// ---- Status bar `id` at the foot of `window`, fields of the given widths -------

inline void AddStatusBar(int window, int id, const std::vector<int>& widths) {
  CurrentBackend().AddStatusBar(window, id, widths);
}
inline void SetStatusText(int statusBar, int field, std::string_view text) {
  CurrentBackend().SetStatusText(statusBar, field, text);
}
inline std::string StatusText(int statusBar, int field) {
  return CurrentBackend().StatusText(statusBar, field);
}

// ---- Popup menus ---------------------------------------------------------------

// Building a menu replaces an existing one of that number, and with it the
// check marks and disabled states of its items.
inline void BuildMenu(int menu, const std::vector<MenuItem>& items) {
  CurrentBackend().BuildMenu(menu, items);
}
inline std::vector<MenuItem> MenuItems(int menu) { return CurrentBackend().MenuItems(menu); }
// Shows the menu at the pointer, owned by `window`; a chosen item arrives as
// a kMenu event.
inline void PopupMenu(int menu, int window) { CurrentBackend().PopupMenu(menu, window); }
inline void SetMenuEnabled(int item, bool enabled) {
  CurrentBackend().SetMenuEnabled(item, enabled);
}
inline bool MenuEnabled(int item) { return CurrentBackend().MenuEnabled(item); }
inline void SetMenuChecked(int item, bool checked) {
  CurrentBackend().SetMenuChecked(item, checked);
}
inline bool MenuChecked(int item) { return CurrentBackend().MenuChecked(item); }

// ---- Message boxes and requesters ----------------------------------------------

// Shows a modal message box and returns the button chosen. Text line breaks
// are CR LF.
inline int MessageBox(std::string_view title, std::string_view text, Icon icon, Buttons buttons) {
  return CurrentBackend().MessageBox(title, text, icon, buttons);
}
// File requesters take patterns in the form
// "XML Skin File (*.xml)|*.xml|All Files (*.*)|*.*" and the index of the
// pattern selected first; they return "" when cancelled. The folder
// requester returns a path ending with the separator.
inline std::string OpenFileRequester(std::string_view title, std::string_view start,
                                     std::string_view patterns, int pattern = 0) {
  return CurrentBackend().OpenFileRequester(title, start, patterns, pattern);
}
inline std::string SaveFileRequester(std::string_view title, std::string_view start,
                                     std::string_view patterns, int pattern = 0) {
  return CurrentBackend().SaveFileRequester(title, start, patterns, pattern);
}
inline std::string FolderRequester(std::string_view text, std::string_view start) {
  return CurrentBackend().FolderRequester(text, start);
}
// The index of the pattern that was selected when the last file requester
// closed, or -1 when the backend cannot tell.
inline int LastRequesterPattern() { return CurrentBackend().LastRequesterPattern(); }

// "Name (*.x)|*.x|All Files (*.*)|*.*" as (name, pattern) pairs.
std::vector<std::pair<std::string, std::string>> ParseRequesterPatterns(std::string_view patterns);

// ---- Settings kept between runs, window places and screens ---------------------

// Texts under keys such as "folders/images" in the user's settings store (the
// Qt backend's is a file in the user's config folder, the headless one's a
// map in memory). ReadSetting gives nullopt for a key never written and for
// every key of a store that cannot be read (a damaged or unreadable file is
// ignored whole). WriteSettings stores the values in one write; it returns
// false, with the file and the reason in *why, when they could not be kept
// for later runs. With no values it writes nothing and tells whether a write
// could be made.
inline std::optional<std::string> ReadSetting(std::string_view key) {
  return CurrentBackend().ReadSetting(key);
}
inline bool WriteSettings(const std::vector<Setting>& values, std::string* why = nullptr) {
  return CurrentBackend().WriteSettings(values, why);
}
// Where a window's client area is on the desktop (as MoveWindow takes it)
// and its size; all 0 when there is no such window.
inline Rect WindowPlace(int id) { return CurrentBackend().WindowPlace(id); }
// The part of each screen that windows may use (without panels and docks),
// the primary screen first; empty when the platform cannot tell.
inline std::vector<Rect> ScreenAreas() { return CurrentBackend().ScreenAreas(); }

// ---- Events, the preview, the desktop ------------------------------------------

// Blocks until the next event. PollWindowEvent returns kNoEvent at once when
// there is none.
inline Event WaitWindowEvent() { return CurrentBackend().WaitWindowEvent(); }
inline Event PollWindowEvent() { return CurrentBackend().PollWindowEvent(); }
// The image view for the simulated screens inside `window`, unscaled. Owned
// by the backend; null when it cannot be made.
inline FramePresenter* OpenPreview(int window, Rect r) {
  return CurrentBackend().OpenPreview(window, r);
}
// Opens a web address with the system's default handler.
inline void OpenUrl(std::string_view url) { CurrentBackend().OpenUrl(url); }
// Keys in portable form ("F5", "Ctrl+Q") that, pressed while `window` is
// active, deliver `event` as if the user had done what it says (clicked a
// gadget, chosen a menu item, closed a window). Closing the window drops
// them.
inline void AddKeyShortcut(int window, std::string_view keys, Event event) {
  CurrentBackend().AddKeyShortcut(window, keys, event);
}
// The watcher of files on disk, owned by the backend; null when the platform
// has none.
inline platform::FileWatcher* FileWatcher() { return CurrentBackend().FileWatcher(); }
// Scales a window, its gadgets and its preview by a whole factor (1..4); the
// preview's pixels are repeated, never smoothed, and the pointer it reports
// stays in unscaled frame pixels.
inline void SetWindowZoom(int window, int zoom) { CurrentBackend().SetWindowZoom(window, zoom); }
// Local paths of the files and folders of the last kFilesDropped event.
inline std::vector<std::string> DroppedFiles() { return CurrentBackend().DroppedFiles(); }
// The largest client area a window can have on the screen that holds it: the
// screen's room less panels and docks, less the frame the window manager
// puts around `window`. w and h are 0 when there is no screen to ask.
inline Rect AvailableScreenArea(int window) { return CurrentBackend().AvailableScreenArea(window); }
// The window toolkit's own about box (its name, version and licence), modal
// over `parent`.
inline void ShowToolkitAbout(int parent) { CurrentBackend().ShowToolkitAbout(parent); }

// ---- Lists, the large-icon list, panels, sizable windows -----------------------
// (the skin-database browser). A window opened with kWindowSizable has a
// sizing border and a maximise box; its size changes arrive as kResized.

inline void SetMinimumClientSize(int window, int w, int h) {
  CurrentBackend().SetMinimumClientSize(window, w, h);
}
// The client area's current size (x and y 0); all 0 when there is no such
// window.
inline Rect ClientRect(int window) { return CurrentBackend().ClientRect(window); }
// Brings a window to the front and gives it the focus.
inline void RaiseWindow(int window) { CurrentBackend().RaiseWindow(window); }
inline void MoveGadget(int id, Rect r) { CurrentBackend().MoveGadget(id, r); }
// A one-column list of texts; the user's selection arrives as a Click gadget
// event.
inline void AddListBox(int window, int id, Rect r) { CurrentBackend().AddListBox(window, id, r); }
// A drop-down list of texts; `r.h` is the height of the opened list. The
// user's choice arrives as a Change gadget event.
inline void AddDropDownList(int window, int id, Rect r) {
  CurrentBackend().AddDropDownList(window, id, r);
}
// A list view in large-icon mode: icons from its own image list with a
// caption under each, laid out in rows. A selection arrives as a Click, a
// double click on an item as a DoubleClick gadget event.
inline void AddIconList(int window, int id, Rect r) { CurrentBackend().AddIconList(window, id, r); }
// A sunken panel that groups the gadgets placed over it (the paging panel of
// the skin database; neither a tabbed panel nor a module's container).
inline void AddInsetPanel(int window, int id, Rect r) {
  CurrentBackend().AddInsetPanel(window, id, r);
}
// Items of list boxes, drop-down lists and icon lists. Each carries a number
// of the program's choosing and, in an icon list, the index of its image (-1
// none). SetGadgetState / GadgetState select and read the selected item (-1
// none).
inline void ClearListItems(int id) { CurrentBackend().ClearListItems(id); }
inline void AddListItem(int id, std::string_view text, int data, int image = -1) {
  CurrentBackend().AddListItem(id, text, data, image);
}
inline int ListItemCount(int id) { return CurrentBackend().ListItemCount(id); }
inline std::string ListItemText(int id, int index) {
  return CurrentBackend().ListItemText(id, index);
}
inline int ListItemData(int id, int index) { return CurrentBackend().ListItemData(id, index); }
// An icon list's image list: Reset drops it (and the items) and starts an
// empty one for icons of w x h; AddIconImage copies 0x00RRGGBB pixels of
// exactly that size and returns the new image's index (-1 when refused).
inline void ResetIconImages(int iconList, int w, int h) {
  CurrentBackend().ResetIconImages(iconList, w, h);
}
inline int AddIconImage(int iconList, const std::uint32_t* pixels, int w, int h) {
  return CurrentBackend().AddIconImage(iconList, pixels, w, h);
}
// Distance between the left edges and the top edges of neighbouring icons.
inline void SetIconSpacing(int iconList, int dx, int dy) {
  CurrentBackend().SetIconSpacing(iconList, dx, dy);
}
// Lays the icons out again for the list's current size.
inline void ArrangeIcons(int iconList) { CurrentBackend().ArrangeIcons(iconList); }
// Runs `call` on the main thread, after the calls posted before it, while
// the main thread waits for or polls events. Any thread may post. A call
// that has not run when the backend goes away is dropped.
inline void PostToMainThread(std::function<void()> call) {
  CurrentBackend().PostToMainThread(std::move(call));
}
inline void PostEvent(Event event) { CurrentBackend().PostEvent(event); }

// ---- Skin-module windows -------------------------------------------------------

// Sets the title of an open window.
inline void SetWindowTitle(int id, std::string_view title) {
  CurrentBackend().SetWindowTitle(id, title);
}
// Makes a container control covering the whole client area of `window`, into
// which a skin module puts controls of its own, and returns its native
// window id; 0 when there is no such window or it cannot hold one.
inline std::uintptr_t AddContainer(int window) { return CurrentBackend().AddContainer(window); }

}  // namespace ui
