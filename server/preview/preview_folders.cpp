#include "server/preview/preview_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace skindbserver {

namespace {

bool Fail(std::string* why, const std::string& what) {
  if (why) *why = what + ": " + std::strerror(errno);
  return false;
}

int OpenFolder(int at, const char* name) {
  return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The first subfolder of `dir` after every other entry in it was removed;
// "" when it has none. False when an entry cannot be removed.
bool ClearFiles(int dir, std::string& subfolder, std::string* why) {
  const int listing = ::dup(dir);
  DIR* d = listing < 0 ? nullptr : ::fdopendir(listing);
  if (!d) {
    if (listing >= 0) ::close(listing);
    return Fail(why, "cannot list a folder");
  }
  subfolder.clear();
  bool ok = true;
  while (const dirent* e = ::readdir(d)) {
    const char* name = e->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    bool folder = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat info;
      folder = ::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }
    if (folder) {
      subfolder = name;
      break;
    }
    if (::unlinkat(dir, name, 0) != 0 && errno != ENOENT) {
      ok = Fail(why, std::string("cannot remove ") + name);
      break;
    }
  }
  ::closedir(d);
  return ok;
}

}  // namespace

bool RemoveTree(const std::string& path, std::string* why) {
  int dir = OpenFolder(AT_FDCWD, path.c_str());
  if (dir < 0) return errno == ENOENT ? true : Fail(why, "cannot open it");
  // The names of the folders below `path` that the walk is in: it goes down
  // into the first subfolder it finds and up ("..") when one is empty.
  std::vector<std::string> down;
  for (;;) {
    ::fchmod(dir, 0700);  // a folder made read-only is emptied all the same
    std::string subfolder;
    if (!ClearFiles(dir, subfolder, why)) break;
    if (!subfolder.empty()) {
      const int next = OpenFolder(dir, subfolder.c_str());
      if (next < 0) {
        Fail(why, "cannot open " + subfolder);
        break;
      }
      ::close(dir);
      dir = next;
      down.push_back(std::move(subfolder));
      continue;
    }
    if (down.empty()) {
      ::close(dir);
      return ::rmdir(path.c_str()) == 0 || errno == ENOENT ? true : Fail(why, "cannot remove it");
    }
    const int up = OpenFolder(dir, "..");
    ::close(dir);
    dir = up;
    if (dir < 0) return Fail(why, "cannot go back up");
    if (::unlinkat(dir, down.back().c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
      Fail(why, "cannot remove " + down.back());
      break;
    }
    down.pop_back();
  }
  ::close(dir);
  return false;
}

PreviewFolder::PreviewFolder(const std::string& root) {
  // A starting server may take a folder for a leftover between mkdtemp and
  // flock; one that was removed meanwhile (no links left) is made again.
  for (int attempt = 0; attempt < 3 && path_.empty(); ++attempt) {
    std::string pattern = root + "/" + kPreviewFolderPrefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return;  // mkdtemp makes it 0700
    lock_ = OpenFolder(AT_FDCWD, pattern.c_str());
    struct stat info;
    if (lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) == 0 && ::fstat(lock_, &info) == 0 &&
        info.st_nlink > 0) {
      path_ = pattern;
    } else if (lock_ >= 0) {
      ::close(lock_);
      lock_ = -1;
    }
  }
}

PreviewFolder::~PreviewFolder() {
  std::string why;
  if (!path_.empty() && !RemoveTree(path_, &why))
    std::fprintf(stderr, "tavrel-skindb serve: warning: %s stays: %s\n", path_.c_str(),
                 why.c_str());
  if (lock_ >= 0) ::close(lock_);
}

void RemoveLeftoverFolders(const std::string& root) {
  DIR* d = ::opendir(root.c_str());
  if (!d) return;
  std::vector<std::string> left;
  const std::string prefix = kPreviewFolderPrefix;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const int fd = OpenFolder(::dirfd(d), name.c_str());
    struct stat info;
    // Ours (not another user's) and held by no live server.
    if (fd >= 0 && ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      left.push_back(root + "/" + name);
    if (fd >= 0) ::close(fd);
  }
  ::closedir(d);
  for (const std::string& path : left) {
    std::string why;
    if (!RemoveTree(path, &why))
      std::fprintf(stderr, "tavrel-skindb serve: warning: %s stays: %s\n", path.c_str(),
                   why.c_str());
  }
}

}  // namespace skindbserver
