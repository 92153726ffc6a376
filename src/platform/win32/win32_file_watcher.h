#pragma once
// The file watcher for live reload on Windows: ReadDirectoryChangesW on the
// folders of the watched files (a file an editor replaces by a rename is
// still seen), on one thread of its own. A change is handed to the main
// thread as one kFilesChanged event (changes that come while one waits are
// that event); WakeAfter is a timer of the backend's message window.
#include <windows.h>
#undef MessageBox  // the window layer's, not windows.h's (win32_backend_impl.h)

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_watcher.h"

namespace win32ui {

class Win32Backend;

class Win32FileWatcher final : public platform::FileWatcher {
 public:
  Win32FileWatcher(Win32Backend& backend, HWND timerWindow);
  ~Win32FileWatcher() override;
  Win32FileWatcher(const Win32FileWatcher&) = delete;
  Win32FileWatcher& operator=(const Win32FileWatcher&) = delete;

  void Watch(const std::vector<std::string>& files) override;
  void WakeAfter(int milliseconds) override;

  static constexpr UINT_PTR kTimerId = 0x7F02;

 private:
  void Stop();
  void Run(std::vector<std::wstring> folders, HANDLE stop);

  Win32Backend& backend_;
  HWND timerWindow_;
  std::vector<std::wstring> folders_;  // of the watched files
  std::thread thread_;
  HANDLE stop_ = nullptr;
  std::atomic<bool> changePending_{false};
};

}  // namespace win32ui
