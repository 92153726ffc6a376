// The Win32 backend on real windows (run under Wine with a display by
// tests/windows/window_program.sh): what the program sets reads back, the
// user's input arrives as the program's events and the program's own
// changes do not, numbers in use are refused, keys parse.
#include "platform/win32/win32_backend.h"

#include <gtest/gtest.h>
#include <windows.h>
// The other Win32 headers need the types of windows.h.
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui.h"
#include "platform/win32/key_names.h"
#include "platform/win32/win32_backend_impl.h"

namespace {

using win32ui::KeyChord;
using win32ui::ParseKeys;

TEST(Win32Keys, PortableTextToVirtualKeys) {
  struct Case {
    const char* text;
    std::optional<KeyChord> want;
  };
  const Case cases[] = {
      {"F5", KeyChord{VK_F5, 0}},
      {"Ctrl+Q", KeyChord{'Q', win32ui::kCtrl}},
      {"Ctrl+Shift+S", KeyChord{'S', win32ui::kCtrl | win32ui::kShift}},
      {"Ctrl+1", KeyChord{'1', win32ui::kCtrl}},
      {"Ctrl++", KeyChord{VK_OEM_PLUS, win32ui::kCtrl}},
      {"Ctrl+=", KeyChord{VK_OEM_PLUS, win32ui::kCtrl}},
      {"Ctrl+-", KeyChord{VK_OEM_MINUS, win32ui::kCtrl}},
      {"Alt+F4", KeyChord{VK_F4, win32ui::kAlt}},
      {"Del", KeyChord{VK_DELETE, 0}},
      {"PgDown", KeyChord{VK_NEXT, 0}},
      {"F24", KeyChord{VK_F24, 0}},
      {"F25", std::nullopt},
      {"Hyper+X", std::nullopt},
      {"Ctrl+", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKeys(c.text), c.want) << c.text;
}

TEST(Win32Urls, OnlyWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/skins/", true},
      {"HTTP://example.org", true},
      {"mailto:someone@example.org", true},
      {"C:\\Windows\\system32\\calc.exe", false},
      {"file:///C:/evil.exe", false},
      {"\\\\server\\share\\run.bat", false},
      {"calc", false},
      {"https:", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(win32ui::OpensAsWebAddress(c.url), c.opened) << c.url;
}

class Win32Backend : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    backend_ = win32ui::CreateWin32Backend(&why);
    ASSERT_TRUE(backend_) << why;
    ui::InstallBackend(backend_.get());
    ASSERT_TRUE(ui::OpenWindow(kWindow, {100, 100, 300, 200}, "Test",
                               ui::kWindowTitleBar | ui::kWindowSystemMenu | ui::kWindowMain));
  }
  void TearDown() override {
    ui::InstallBackend(nullptr);
    backend_.reset();
  }
  win32ui::Win32Backend& Impl() { return static_cast<win32ui::Win32Backend&>(*backend_); }
  HWND Hwnd(int id) { return Impl().HwndOf(id); }
  // Every event that arrives while the messages waiting now are handled.
  std::vector<ui::Event> Events() {
    std::vector<ui::Event> out;
    for (int i = 0; i < 200; ++i) {
      const ui::Event e = ui::PollWindowEvent();
      if (e.type != ui::kNoEvent) out.push_back(e);
    }
    return out;
  }
  static constexpr int kWindow = 10;
  std::unique_ptr<ui::Backend> backend_;
};

TEST_F(Win32Backend, ClickedButtonsAndTogglesArriveAsClicks) {
  ui::AddButton(kWindow, 11, {10, 10, 70, 30}, "Go");
  ui::AddButton(kWindow, 12, {10, 50, 70, 30}, "Toggle", ui::kButtonToggle);
  ASSERT_TRUE(ui::IsGadget(11));
  Events();
  ::SendMessageW(Hwnd(11), BM_CLICK, 0, 0);
  ::SendMessageW(Hwnd(12), BM_CLICK, 0, 0);
  const std::vector<ui::Event> events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, ui::kGadget);
  EXPECT_EQ(events[0].item, 11);
  EXPECT_EQ(events[0].window, kWindow);
  EXPECT_EQ(events[1].item, 12);
  EXPECT_EQ(ui::GadgetState(12), 1);  // the user's click pressed it
  ui::SetGadgetState(12, 0);
  EXPECT_EQ(ui::GadgetState(12), 0);
  EXPECT_TRUE(Events().empty());  // the program's own change is no event
}

TEST_F(Win32Backend, TextFieldsReportTheUsersEditsOnlyAndKeepUnicode) {
  ui::AddTextField(kWindow, 20, {10, 10, 120, 22}, "start");
  Events();
  const std::string text = "Sk\xC3\xAFn \xE2\x98\x83";  // "Skïn ☃"
  ui::SetGadgetText(20, text);
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(ui::GadgetText(20), text);
  // Typing: a character the user enters, after the text.
  const int end = ::GetWindowTextLengthW(Hwnd(20));
  ::SendMessageW(Hwnd(20), EM_SETSEL, end, end);
  ::SendMessageW(Hwnd(20), WM_CHAR, L'x', 0);
  const std::vector<ui::Event> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, ui::GadgetEvent::Change);
  EXPECT_EQ(ui::GadgetText(20), text + "x");
}

TEST_F(Win32Backend, ANumberInUseIsRefusedAndTheLiveGadgetStays) {
  ui::AddButton(kWindow, 30, {10, 10, 70, 30}, "First");
  HWND first = Hwnd(30);
  testing::internal::CaptureStderr();
  ui::AddTextField(kWindow, 30, {10, 50, 70, 22}, "second");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("number 30"), std::string::npos) << said;
  EXPECT_EQ(Hwnd(30), first);
  EXPECT_EQ(ui::GadgetText(30), "First");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ui::OpenWindow(30, {0, 0, 50, 50}, "clash", ui::kWindowTitleBar));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ui::IsGadget(30));
}

TEST_F(Win32Backend, ClosingAWindowFreesItsNumbers) {
  ui::AddButton(kWindow, 40, {10, 10, 70, 30}, "Go");
  ui::AddStatusBar(kWindow, 41, {100, 0});
  ui::SetStatusText(41, 1, "right");
  EXPECT_EQ(ui::StatusText(41, 1), "right");
  EXPECT_EQ(ui::StatusText(41, 2), "");
  ui::CloseWindow(kWindow);
  EXPECT_FALSE(ui::IsWindow(kWindow));
  EXPECT_FALSE(ui::IsGadget(40));
  EXPECT_EQ(ui::StatusText(41, 1), "");
  ASSERT_TRUE(ui::OpenWindow(kWindow, {0, 0, 100, 100}, "again", ui::kWindowTitleBar));
  ui::AddButton(kWindow, 40, {10, 10, 70, 30}, "Again");
  EXPECT_EQ(ui::GadgetText(40), "Again");
}

TEST_F(Win32Backend, ShortcutsAndMenuKeysArriveAsTheirEvents) {
  ui::AddKeyShortcut(kWindow, "F5", {ui::kGadget, 99, kWindow});
  ui::BuildMenu(50, {{ui::MenuItemKind::Item, 51, "Load", "Ctrl+O"},
                     {ui::MenuItemKind::OpenSubmenu, 0, "Options"},
                     {ui::MenuItemKind::Item, 52, "Sixteen", "Ctrl+Shift+S"},
                     {ui::MenuItemKind::CloseSubmenu, 0, ""}});
  ui::SetMenuEnabled(52, false);
  ::SetForegroundWindow(Hwnd(kWindow));
  ::SetFocus(Hwnd(kWindow));
  Events();
  auto press = [&](UINT key) {
    ::PostMessageW(Hwnd(kWindow), WM_KEYDOWN, key, 1);
    return Events();
  };
  std::vector<ui::Event> events = press(VK_F5);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].item, 99);
  // Ctrl is read from the keyboard state, which this thread sets for itself.
  BYTE keys[256];
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  events = press('O');
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  std::vector<ui::Event> disabled = press('S');
  keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, ui::kMenu);
  EXPECT_EQ(events[0].item, 51);
  EXPECT_TRUE(disabled.empty());  // a disabled item's key does nothing
}

TEST_F(Win32Backend, MenusKeepTheirItemsChecksAndDisabledStates) {
  const std::vector<ui::MenuItem> items = {{ui::MenuItemKind::Item, 61, "One", "F2"},
                                           {ui::MenuItemKind::Separator, 0, ""},
                                           {ui::MenuItemKind::OpenSubmenu, 0, "Sub"},
                                           {ui::MenuItemKind::Item, 62, "Two"},
                                           {ui::MenuItemKind::CloseSubmenu, 0, ""}};
  ui::BuildMenu(60, items);
  ASSERT_EQ(ui::MenuItems(60).size(), items.size());
  EXPECT_EQ(ui::MenuItems(60)[0].shortcut, "F2");
  ui::SetMenuChecked(62, true);
  ui::SetMenuEnabled(61, false);
  EXPECT_TRUE(ui::MenuChecked(62));
  EXPECT_FALSE(ui::MenuEnabled(61));
  HMENU sub = ::GetSubMenu(Impl().MenuHandle(60), 2);
  EXPECT_TRUE(::GetMenuState(sub, 62, MF_BYCOMMAND) & MF_CHECKED);
  // Building the menu again starts afresh.
  ui::BuildMenu(60, items);
  EXPECT_FALSE(ui::MenuChecked(62));
  EXPECT_TRUE(ui::MenuEnabled(61));
}

TEST_F(Win32Backend, ListsSelectAndReadBack) {
  ui::AddDropDownList(kWindow, 70, {10, 10, 120, 200});
  ui::AddListItem(70, "Caf\xC3\xA9", 7);
  ui::AddListItem(70, "Two", 9);
  EXPECT_EQ(ui::ListItemCount(70), 2);
  EXPECT_EQ(ui::ListItemText(70, 0), "Caf\xC3\xA9");
  EXPECT_EQ(ui::ListItemData(70, 1), 9);
  EXPECT_EQ(ui::GadgetState(70), -1);
  ui::SetGadgetState(70, 1);
  EXPECT_EQ(ui::GadgetState(70), 1);
  ui::AddIconList(kWindow, 71, {10, 40, 200, 150});
  ui::ResetIconImages(71, 4, 4);
  const std::vector<std::uint32_t> icon(16, 0x00FF0000u);
  EXPECT_EQ(ui::AddIconImage(71, icon.data(), 4, 4), 0);
  EXPECT_EQ(ui::AddIconImage(71, icon.data(), 2, 8), -1);  // not the list's size
  ui::AddListItem(71, "Skin", 3, 0);
  EXPECT_EQ(ui::ListItemText(71, 0), "Skin");
  Events();
  ui::SetGadgetState(71, 0);
  EXPECT_EQ(ui::GadgetState(71), 0);
  EXPECT_TRUE(Events().empty());
}

TEST_F(Win32Backend, PanelsPutGadgetsOnTheirPages) {
  ui::AddPanel(kWindow, 80, {5, 5, 280, 180}, {"A", "B"}, {81, 82});
  ui::AddButton(82, 83, {10, 10, 60, 24}, "On B");
  ASSERT_TRUE(ui::IsGadget(83));
  EXPECT_EQ(::GetParent(Hwnd(83)), Hwnd(82));
  EXPECT_FALSE(::IsWindowVisible(Hwnd(82)));
  ui::SetGadgetValue(80, 1);
  EXPECT_EQ(ui::GadgetValue(80), 1);
  EXPECT_TRUE(::IsWindowVisible(Hwnd(82)));
  Events();
  ::SendMessageW(Hwnd(83), BM_CLICK, 0, 0);
  const std::vector<ui::Event> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].window, 82);  // the page's number
}

TEST_F(Win32Backend, ZoomScalesGadgetsAndThePreviewByWholeFactors) {
  ui::AddButton(kWindow, 90, {10, 20, 70, 30}, "Go");
  ui::FramePresenter* preview = ui::OpenPreview(kWindow, {100, 10, 16, 8});
  ASSERT_NE(preview, nullptr);
  ui::SetWindowZoom(kWindow, 3);
  RECT r;
  ::GetWindowRect(Hwnd(90), &r);
  ::MapWindowPoints(nullptr, Hwnd(kWindow), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right - r.left, 210);
  EXPECT_EQ(ui::ClientRect(kWindow).w, 900);
  // A frame drawn at 3 x: each pixel a 3 x 3 block, exactly.
  std::vector<std::uint32_t> frame(16 * 8);
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<std::uint32_t>(i * 0x010203u);
  preview->Present(frame.data(), 16, 8, 16);
  Events();
  ::UpdateWindow(Hwnd(kWindow));
  POINT origin{300, 30};
  ::ClientToScreen(Hwnd(kWindow), &origin);
  std::vector<std::uint32_t> screen;
  ASSERT_TRUE(ui::GrabScreen({origin.x, origin.y, 48, 24}, screen));
  int wrong = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x)
      wrong += screen[static_cast<std::size_t>(y) * 48 + x] != frame[(y / 3) * 16 + x / 3];
  EXPECT_EQ(wrong, 0);
}

TEST_F(Win32Backend, CallsPostedFromOtherThreadsRunInOrderOnTheMainThread) {
  const DWORD main = ::GetCurrentThreadId();
  std::vector<int> ran;
  std::atomic<bool> wrongThread{false};
  std::thread other([&] {
    for (int i = 0; i < 50; ++i)
      ui::PostToMainThread([&, i] {
        if (::GetCurrentThreadId() != main) wrongThread = true;
        ran.push_back(i);
      });
  });
  other.join();
  for (int i = 0; i < 50 && ran.size() < 50; ++i) ui::PollWindowEvent();
  ASSERT_EQ(ran.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
  EXPECT_FALSE(wrongThread);
}

TEST_F(Win32Backend, TheCloseBoxIsTheProgramsToAnswer) {
  Events();
  ::SendMessageW(Hwnd(kWindow), WM_CLOSE, 0, 0);
  const std::vector<ui::Event> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, ui::kClose);
  EXPECT_TRUE(ui::IsWindow(kWindow));
}

TEST_F(Win32Backend, TheWatcherSeesWritesAndReplacementsAndWakesOnce) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring folder =
      std::wstring(temp) + L"tavrel-watch-\u00efn-" + std::to_wstring(::GetCurrentProcessId());
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring file = folder + L"\\skin.xml", other = folder + L"\\new.xml";
  auto write = [](const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(h, "<skin/>", 7, &n, nullptr);
    ::CloseHandle(h);
  };
  write(file);
  platform::FileWatcher* watcher = ui::FileWatcher();
  ASSERT_NE(watcher, nullptr);
  char utf8[MAX_PATH * 4];
  ::WideCharToMultiByte(CP_UTF8, 0, file.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
  watcher->Watch({utf8});
  Events();
  auto waitFor = [&](int type) {
    for (int i = 0; i < 300; ++i) {
      for (const ui::Event& e : Events())
        if (e.type == type) return true;
      ::Sleep(10);
    }
    return false;
  };
  write(file);
  EXPECT_TRUE(waitFor(ui::kFilesChanged)) << "a write";
  // An editor's save: a new file renamed over the old one.
  write(other);
  ASSERT_TRUE(::MoveFileExW(other.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(waitFor(ui::kFilesChanged)) << "a replacement";
  watcher->WakeAfter(30);
  EXPECT_TRUE(waitFor(ui::kWatchTimer));
  EXPECT_FALSE(waitFor(ui::kWatchTimer)) << "the timer woke twice";
  watcher->Watch({});
  ::DeleteFileW(file.c_str());
  ::RemoveDirectoryW(folder.c_str());
}

TEST_F(Win32Backend, DroppedFilesArriveWithTheirUnicodeNames) {
  ASSERT_TRUE(
      ui::OpenWindow(15, {0, 0, 100, 100}, "Drop", ui::kWindowTitleBar | ui::kWindowAcceptsDrops));
  const std::wstring names[] = {L"C:\\Skins\\Sk\u00efn \u2603\\skin.xml", L"D:\\two.zip"};
  std::wstring list;
  for (const std::wstring& name : names) list += name + L'\0';
  list += L'\0';
  // What Explorer hands over: a DROPFILES header and the wide names.
  HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(drop + 1, list.data(), list.size() * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  Events();
  ::SendMessageW(Hwnd(15), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  const std::vector<ui::Event> events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, ui::kFilesDropped);
  EXPECT_EQ(events[0].window, 15);
  const std::vector<std::string> dropped = ui::DroppedFiles();
  ASSERT_EQ(dropped.size(), 2u);
  EXPECT_EQ(dropped[0], "C:\\Skins\\Sk\xC3\xAFn \xE2\x98\x83\\skin.xml");
  EXPECT_EQ(dropped[1], "D:\\two.zip");
}

}  // namespace
