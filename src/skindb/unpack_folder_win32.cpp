// The temporary unpack folders of install_folder.h, the Windows way: a
// folder has no byte-range locks (LockFileEx takes files only), so the lock
// is an open handle to the folder that shares everything; a second opener
// that shares nothing but deletion (RemoveStaleUnpackFolders) is refused
// while that handle lives, and the folder can still be renamed into place. The handle is held as a
// C run-time descriptor
// (_open_osfhandle), so the lock is an int as on POSIX.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "os/file_io.h"
#include "os/fs_path.h"
#include "os/wide_text.h"
#include "skindb/install_folder.h"

namespace skindb {

namespace {

// Covers the moment between an unpack folder's creation and its lock.
constexpr std::chrono::seconds kStaleUnpackAge{5};

HANDLE OpenFolder(const std::string& path, DWORD share) {
  return ::CreateFileW(os::Widen(path).c_str(), FILE_LIST_DIRECTORY, share, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

std::string MakeUnpackFolder(const std::string& parent, int* lockFd, std::string* error) {
  static thread_local std::mt19937 rng{std::random_device{}()};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string folder;
  DWORD e = ERROR_ALREADY_EXISTS;
  for (int attempt = 0; attempt < 16 && e == ERROR_ALREADY_EXISTS; ++attempt) {
    std::string letters;
    for (int i = 0; i < 6; ++i) letters += kChars[rng() % (sizeof kChars - 1)];
    folder = parent + std::string(kUnpackPrefix) + letters;
    e = ::CreateDirectoryW(os::Widen(folder).c_str(), nullptr) ? ERROR_SUCCESS : ::GetLastError();
  }
  if (e != ERROR_SUCCESS) {
    if (error) *error = parent + ": no folder can be made there: " + os::WindowsErrorText(e);
    return {};
  }
  const HANDLE dir = OpenFolder(folder, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  const int fd = dir == INVALID_HANDLE_VALUE
                     ? -1
                     : ::_open_osfhandle(reinterpret_cast<std::intptr_t>(dir), _O_RDONLY);
  if (fd < 0) {
    if (error) *error = folder + ": cannot be opened: " + os::WindowsErrorText(::GetLastError());
    if (dir != INVALID_HANDLE_VALUE) ::CloseHandle(dir);
    ::RemoveDirectoryW(os::Widen(folder).c_str());
    return {};
  }
  *lockFd = fd;
  return folder;
}

void ReleaseUnpackFolder(int lock) {
  if (lock >= 0) ::_close(lock);
}

int RemoveStaleUnpackFolders(const std::string& parent) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(os::FsPath(parent), ec), end; !ec && it != end; it.increment(ec)) {
    const std::u8string name = it->path().filename().u8string();
    const std::string narrow(name.begin(), name.end());
    if (narrow.starts_with(kUnpackPrefix)) names.push_back(narrow);
  }
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  for (const std::string& name : names) {
    const std::string path = parent + name;
    const fs::path at = os::FsPath(path);
    if (fs::symlink_status(at, ec).type() != fs::file_type::directory || ec) continue;
    const auto written = fs::last_write_time(at, ec);
    if (ec || now - written < kStaleUnpackAge) continue;
    // Refused while a live install holds its handle. No install opens an
    // unpack folder it did not make, so one that is free now stays free.
    const HANDLE probe = OpenFolder(path, FILE_SHARE_DELETE);
    if (probe == INVALID_HANDLE_VALUE) continue;
    ::CloseHandle(probe);
    if (fs::remove_all(at, ec) > 0 && !ec) ++removed;
  }
  if (removed > 0) os::SyncFolder(parent);
  return removed;
}

std::string PlaceUnpackedFolder(const std::string& temp, const std::string& parent,
                                const std::string& name, std::string* error) {
  for (int n = 1; n <= kMaxNumberedTries; ++n) {
    const std::string folder = NumberedFolder(parent, name, n);
    // Without MOVEFILE_REPLACE_EXISTING a taken name is never written over.
    if (::MoveFileExW(os::Widen(temp).c_str(), os::Widen(folder).c_str(), 0)) {
      os::SyncFolder(parent);
      return folder;
    }
    const DWORD e = ::GetLastError();
    if (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS) continue;
    if (error) *error = folder + ": " + os::WindowsErrorText(e);
    return {};
  }
  if (error)
    *error = parent + name + ": every name up to \"(" + std::to_string(kMaxNumberedTries) +
             ")\" is taken";
  return {};
}

}  // namespace skindb
