// WriteFileAtomic and PreparedWrite: replacing a file without losing it, its
// mode, its owner or its links.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "os/file_io.h"
#include "os/unique_fd.h"

namespace os {

namespace {

constexpr std::string_view kTempPrefix = ".tavrel-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr int kTempRandomChars = 8;
// A write holds an exclusive flock on its temporary file from its creation
// to its rename, so one whose lock is free belongs to a write that was
// killed. The age covers the moment between the file's creation and its
// lock (and temporary files of earlier versions, which took no lock).
constexpr std::time_t kStaleSeconds = 5;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Fail for the functions that hand out a prepared write.
std::nullptr_t Refused(std::string* error, std::string text) {
  Fail(error, std::move(text));
  return nullptr;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool IsTempChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// ".tavrel-XXXXXXXX.tmp", and the longer "NAME.tavrel-DIGITS.tmp" of
// earlier versions.
bool IsOurTempName(std::string_view name) {
  if (!name.ends_with(kTempSuffix)) return false;
  name.remove_suffix(kTempSuffix.size());
  const std::size_t at = name.rfind(kTempPrefix);
  if (at == std::string_view::npos) return false;
  const std::string_view tail = name.substr(at + kTempPrefix.size());
  if (tail.empty()) return false;
  if (at == 0) {
    if (tail.size() != kTempRandomChars) return false;
    for (char c : tail)
      if (!IsTempChar(c)) return false;
    return true;
  }
  for (char c : tail)
    if (c < '0' || c > '9') return false;
  return true;
}

// Follows symlinks to the file that would really be written (which need not
// exist yet). A relative link is taken relative to the link's folder.
bool ResolveLinks(const std::string& path, std::string& target, std::string* error) {
  target = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info;
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    char buffer[4096];
    const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer)
      return Fail(error, Quoted(path) + " is a link that cannot be followed.");
    const std::string link(buffer, static_cast<std::size_t>(n));
    target = link[0] == kPathSeparator ? link : FolderOf(target) + link;
  }
  return Fail(error, Quoted(path) + " is a link that cannot be followed (too many levels).");
}

std::string FolderError(const std::string& folder, int e) {
  const std::string shown = folder == "./" ? std::string("the current folder") : Quoted(folder);
  if (e == EACCES || e == EPERM || e == EROFS)
    return "The folder " + shown + " is not writable (" + std::strerror(e) + ").";
  // A folder that is there may still refuse new files with ENOENT (/proc,
  // /sys): that is said as it is, not as a missing folder.
  struct stat info;
  const bool isFolder = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  if ((e == ENOENT || e == ENOTDIR) && !isFolder) return "The folder " + shown + " does not exist.";
  return "No file can be created in the folder " + shown + " (" + std::strerror(e) + ").";
}

// A file with other hard links keeps its inode: the new bytes are written
// over the old ones. The space is reserved first, so a full disk fails
// before anything is overwritten.
bool RewriteInPlace(const std::string& target, std::span<const std::uint8_t> data,
                    std::string* error) {
  UniqueFd file(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!file)
    return Fail(error, Quoted(target) + " cannot be written: " + std::strerror(errno) + ".");
  const int fd = file.Get();
  bool ok = true;
  if (!data.empty()) {
    const int r = ::posix_fallocate(fd, 0, static_cast<off_t>(data.size()));
    ok = r == 0 || r == EOPNOTSUPP || r == EINVAL;
    if (!ok) errno = r;
  }
  ok = ok && WriteAll(fd, data.data(), data.size()) &&
       ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
  const int e = errno;
  ok = file.Close() && ok;
  if (!ok) return Fail(error, Quoted(target) + " could not be written: " + std::strerror(e) + ".");
  return true;
}

}  // namespace

std::unique_ptr<PreparedWrite> PreparedWrite::Prepare(const std::string& path,
                                                      std::span<const std::uint8_t> data,
                                                      std::string* error) {
  std::string target;
  if (!ResolveLinks(path, target, error)) return nullptr;

  std::string folder = FolderOf(target);
  if (folder.empty()) folder = "./";
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) return Refused(error, Quoted(path) + " is not a regular file.");
    // Root passes access() for any file, so the mode's write bits are
    // checked as well: a file the user made read-only stays as it is.
    if ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
      return Refused(error, Quoted(path) + " is read-only.");
  } else if (errno == ENOTDIR) {
    return Refused(error, FolderError(folder, ENOTDIR));
  } else if (errno != ENOENT) {
    return Refused(error, Quoted(path) + " cannot be written: " + std::strerror(errno) + ".");
  }

  auto write = std::unique_ptr<PreparedWrite>(new PreparedWrite);
  write->path_ = path;
  write->target_ = target;
  write->folder_ = folder;
  RemoveStaleTempFiles(folder);
  if (exists && old.st_nlink > 1) {
    // Rewritten in place when committed.
    write->inPlace_.assign(data.begin(), data.end());
    write->rewriteInPlace_ = true;
    return write;
  }

  // The temporary name lives in the target's folder so that the rename stays
  // on one file system and replaces the target in one step; it is short, so
  // a target whose own name is near the length limit can still be replaced.
  static thread_local std::mt19937 rng{std::random_device{}()};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    std::string random;
    for (int i = 0; i < kTempRandomChars; ++i) random += kChars[rng() % (sizeof kChars - 1)];
    temp = folder + std::string(kTempPrefix) + random + std::string(kTempSuffix);
    // An existing file's copy starts private and gets its mode below; a new
    // file gets the usual 0666 less the umask.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return Refused(error, FolderError(folder, errno));
  }
  if (fd < 0) return Refused(error, FolderError(folder, EEXIST));

  // Held until the rename (or the write is given up): the sign that the
  // temporary file belongs to a write in progress.
  ::flock(fd, LOCK_EX);
  bool ok = WriteAll(fd, data.data(), data.size());
  if (ok && exists) {
    // Owner first: changing it clears set-id bits, which the mode restores.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
      (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  ok = ok && ::fsync(fd) == 0;
  if (!ok) {
    const int e = errno;
    ::unlink(temp.c_str());
    ::close(fd);
    return Refused(error, Quoted(path) + " could not be written: " + std::strerror(e) + ".");
  }
  write->temp_ = temp;
  write->tempFd_ = fd;
  return write;
}

bool PreparedWrite::Commit(std::string* error) {
  if (committed_) return true;
  if (rewriteInPlace_) {
    committed_ = RewriteInPlace(target_, inPlace_, error);
    return committed_;
  }
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    const int e = errno;
    return Fail(error, Quoted(path_) + " could not be written: " + std::strerror(e) + ".");
  }
  committed_ = true;
  // The data was flushed before the rename, so closing cannot lose it.
  ::close(tempFd_);
  tempFd_ = -1;
  SyncFolder(folder_);
  return true;
}

PreparedWrite::~PreparedWrite() {
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
  if (tempFd_ >= 0) ::close(tempFd_);
}

int RemoveStaleTempFiles(const std::string& folder) {
  const std::string base = folder.empty() ? std::string("./") : folder;
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return 0;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir))
    if (IsOurTempName(entry->d_name)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  const std::time_t now = std::time(nullptr);
  int removed = 0;
  for (const std::string& name : names) {
    const std::string path = base + name;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        now - info.st_mtime < kStaleSeconds)
      continue;
    // The lock is tried on the file itself; the name is removed only while
    // that lock is held and the name still leads to the same file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        opened.st_dev == info.st_dev && opened.st_ino == info.st_ino && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

bool MoveAside(const std::string& path, std::string* movedTo, std::string* error) {
  for (int n = 1; n <= 99; ++n) {
    const std::string to = path + ".unreadable" + (n == 1 ? "" : "-" + std::to_string(n));
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      if (movedTo) *movedTo = to;
      SyncFolder(FolderOf(path));
      return true;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS)
      return Fail(error, Quoted(path) + " cannot be moved aside: " + std::strerror(errno) + ".");
    // A file system without RENAME_NOREPLACE: a new name, then the old one
    // goes (link fails on a name that is taken).
    if (::link(path.c_str(), to.c_str()) == 0) {
      ::unlink(path.c_str());
      if (movedTo) *movedTo = to;
      SyncFolder(FolderOf(path));
      return true;
    }
    if (errno != EEXIST)
      return Fail(error, Quoted(path) + " cannot be moved aside: " + std::strerror(errno) + ".");
  }
  return Fail(error, Quoted(path) + " cannot be moved aside: every name is taken.");
}

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // a file system that cannot: nothing to do
  ::close(fd);
  return ok;
}

bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data,
                     std::string* error) {
  const std::unique_ptr<PreparedWrite> write = PreparedWrite::Prepare(path, data, error);
  return write && write->Commit(error);
}

}  // namespace os
