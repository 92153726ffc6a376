#include "platform/win32/win32_file_watcher.h"

#include <algorithm>

#include "os/wide_text.h"
#include "platform/win32/win32_backend_impl.h"

namespace win32ui {

namespace {

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  // "C:\skin.xml" is in "C:\", not in "C:" (the drive's working folder).
  if (slash == 2 && path[1] == L':') return path.substr(0, 3);
  return path.substr(0, slash);
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder itself, or while it is missing its nearest existing ancestor,
// watched with its subtree so that the folder's return is seen.
std::wstring WatchedFor(const std::wstring& folder, bool* subtree) {
  std::wstring at = folder;
  *subtree = false;
  while (!IsFolder(at)) {
    const std::wstring up = FolderOf(at);
    if (up == at || up.empty() || up == L".") return {};
    at = up;
    *subtree = true;
  }
  return at;
}

constexpr DWORD kWhat = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                        FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                        FILE_NOTIFY_CHANGE_CREATION;

}  // namespace

Win32FileWatcher::Win32FileWatcher(Win32Backend& backend, HWND timerWindow)
    : backend_(backend), timerWindow_(timerWindow) {}

Win32FileWatcher::~Win32FileWatcher() {
  Stop();
  ::KillTimer(timerWindow_, kTimerId);
}

void Win32FileWatcher::Stop() {
  if (!thread_.joinable()) return;
  ::SetEvent(stop_);
  thread_.join();
  ::CloseHandle(stop_);
  stop_ = nullptr;
}

void Win32FileWatcher::Watch(const std::vector<std::string>& files) {
  Stop();
  folders_.clear();
  for (const std::string& file : files) {
    const std::wstring folder = FolderOf(os::Widen(file));
    if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
      folders_.push_back(folder);
  }
  if (folders_.empty()) return;
  stop_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!stop_) return;
  thread_ = std::thread(&Win32FileWatcher::Run, this, folders_, stop_);
}

void Win32FileWatcher::WakeAfter(int milliseconds) {
  if (milliseconds < 0)
    ::KillTimer(timerWindow_, kTimerId);
  else
    ::SetTimer(timerWindow_, kTimerId, static_cast<UINT>(milliseconds), nullptr);
}

void Win32FileWatcher::Run(std::vector<std::wstring> folders, HANDLE stop) {
  struct Watch {
    HANDLE folder = INVALID_HANDLE_VALUE;
    HANDLE event = nullptr;
    OVERLAPPED overlapped{};
    alignas(DWORD) unsigned char buffer[16 * 1024];
    bool subtree = false;
  };
  for (;;) {
    // (Re)opened after every change: a folder that was missing may be back.
    std::vector<std::unique_ptr<Watch>> watches;
    std::vector<HANDLE> waits{stop};
    for (const std::wstring& folder : folders) {
      auto watch = std::make_unique<Watch>();
      const std::wstring path = WatchedFor(folder, &watch->subtree);
      if (path.empty()) continue;
      watch->folder = ::CreateFileW(
          path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
      if (watch->folder == INVALID_HANDLE_VALUE) continue;
      watch->event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
      watch->overlapped.hEvent = watch->event;
      if (!::ReadDirectoryChangesW(watch->folder, watch->buffer, sizeof watch->buffer,
                                   watch->subtree, kWhat, nullptr, &watch->overlapped, nullptr)) {
        ::CloseHandle(watch->event);
        ::CloseHandle(watch->folder);
        continue;
      }
      waits.push_back(watch->event);
      watches.push_back(std::move(watch));
    }
    const DWORD woke =
        ::WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
    for (auto& watch : watches) {
      ::CancelIoEx(watch->folder, &watch->overlapped);
      DWORD ignored = 0;
      ::GetOverlappedResult(watch->folder, &watch->overlapped, &ignored, TRUE);
      ::CloseHandle(watch->event);
      ::CloseHandle(watch->folder);
    }
    if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) return;
    // One event for the changes that come while it waits.
    if (!changePending_.exchange(true)) {
      backend_.PostToMainThread([this] {
        changePending_ = false;
        backend_.PushEvent({ui::kFilesChanged, 0, 0});
      });
    }
  }
}

}  // namespace win32ui
