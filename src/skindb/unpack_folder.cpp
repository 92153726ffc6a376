// The temporary unpack folders of install_folder.h, the POSIX way: an
// exclusive flock on the open folder marks it as in use.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "os/file_io.h"
#include "skindb/install_folder.h"

namespace skindb {

namespace {

// Covers the moment between an unpack folder's creation and its lock.
constexpr std::time_t kStaleUnpackSeconds = 5;

}  // namespace

std::string MakeUnpackFolder(const std::string& parent, int* lockFd, std::string* error) {
  std::string folder = parent + std::string(kUnpackPrefix) + "XXXXXX";
  if (!::mkdtemp(folder.data())) {
    if (error) *error = parent + ": no folder can be made there: " + std::strerror(errno);
    return {};
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
    if (error) *error = folder + ": cannot be opened: " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    ::rmdir(folder.c_str());
    return {};
  }
  // mkdtemp makes it private; an installed skin's folder is an ordinary one.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0777 & ~mask);
  *lockFd = fd;
  return folder;
}

int RemoveStaleUnpackFolders(const std::string& parent) {
  DIR* dir = ::opendir(parent.c_str());
  if (!dir) return 0;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir))
    if (std::string_view(entry->d_name).starts_with(kUnpackPrefix))
      names.emplace_back(entry->d_name);
  ::closedir(dir);
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  for (const std::string& name : names) {
    const std::string path = parent + name;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        now - info.st_mtime < kStaleUnpackSeconds)
      continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code ec;
      // remove_all never follows a link inside the folder.
      if (std::filesystem::remove_all(path, ec) > 0 && !ec) ++removed;
    }
    ::close(fd);
  }
  if (removed > 0) os::SyncFolder(parent);
  return removed;
}

std::string PlaceUnpackedFolder(const std::string& temp, const std::string& parent,
                                const std::string& name, std::string* error) {
  for (int n = 1; n <= kMaxNumberedTries; ++n) {
    std::string folder = NumberedFolder(parent, name, n);
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) == 0) {
      os::SyncFolder(parent);
      return folder;
    }
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without RENAME_NOREPLACE: the name is taken with an
      // empty folder of ours first, which the rename then replaces.
      if (::mkdir(folder.c_str(), 0755) != 0) {
        if (errno == EEXIST) continue;
      } else if (std::rename(temp.c_str(), folder.c_str()) == 0) {
        os::SyncFolder(parent);
        return folder;
      } else {
        ::rmdir(folder.c_str());
      }
    }
    if (error) *error = folder + ": " + std::strerror(errno);
    return {};
  }
  if (error)
    *error = parent + name + ": every name up to \"(" + std::to_string(kMaxNumberedTries) +
             ")\" is taken";
  return {};
}

void ReleaseUnpackFolder(int lock) {
  if (lock >= 0) ::close(lock);
}

}  // namespace skindb
