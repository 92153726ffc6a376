// Unpacking a downloaded skin archive, the POSIX way of writing it (the
// reading is zip_members.cpp). Everything in an archive is hostile: names
// that leave the destination (absolute, "..", through a link), links and
// devices are skipped; the number of entries and the bytes they unpack to
// are bounded. The archive is read completely before anything is written,
// so an encrypted or corrupt one extracts nothing, and every file is written
// under a temporary name and renamed, so no half file is ever left. Every
// step below the destination is opened relative to its folder without
// following links (openat), so no link can redirect a write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "os/file_io.h"
#include "os/interrupts.h"
#include "skindb/zip_members.h"

namespace skindb {

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Opens (creating it when needed) the folder `name` inside `dir` without
// following a link; -1 when a file or link stands in its place.
int OpenSubfolder(int dir, const std::string& name) {
  if (::mkdirat(dir, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  return ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

enum class Written { Done, Skipped, Failed };

// Writes one file through a temporary name beside it, flushed (when `durable`) before its
// rename. An existing folder or link at the name is left alone and the
// entry skipped. A failure sets *why to the system's reason.
Written ExtractFile(const ZipFunctions& zip, zip_t* archive, const ZipMember& m, std::uint64_t size,
                    int dir, bool durable, std::string* why) {
  const std::string& name = m.parts.back();
  struct stat info;
  if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(info.st_mode))
    return Written::Skipped;
  static thread_local std::mt19937 rng{std::random_device{}()};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = ".unpack-" + std::to_string(rng() % 1000000000u) + ".tmp";
    fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) {
      *why = std::strerror(errno);
      return Written::Failed;
    }
  }
  if (fd < 0) {
    *why = std::strerror(EEXIST);
    return Written::Failed;
  }
  int e = 0;
  bool ok = ReadMember(zip, archive, m.index, size, [fd, &e](const char* data, std::size_t n) {
    for (std::size_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, data + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        e = w < 0 ? errno : ENOSPC;
        return false;
      }
      done += static_cast<std::size_t>(w);
    }
    return true;
  });
  if (ok && durable && ::fsync(fd) != 0) ok = false, e = errno;
  if (::close(fd) != 0 && ok) ok = false, e = errno;
  if (ok && ::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) ok = false, e = errno;
  if (!ok) {
    ::unlinkat(dir, temp.c_str(), 0);
    *why = e != 0 ? std::strerror(e) : "the archive's data could not be read";
  }
  return ok ? Written::Done : Written::Failed;
}

}  // namespace

// Pass 3: writes the members below `destinationFolder`, never through a
// link, and flushes every folder written. WriteFailed with *error naming
// the file and the reason when the folder cannot be made or a file cannot
// be written (and Interrupted after SIGINT or SIGTERM); entries whose place
// is taken by a file or link are skipped.
Unpacked WriteMembers(const ZipFunctions& zip, zip_t* archive,
                      const std::vector<ZipMember>& members, const std::string& destinationFolder,
                      bool durable, std::string* error) {
  if (::mkdir(destinationFolder.c_str(), 0755) != 0 && errno != EEXIST) {
    Fail(error, destinationFolder + ": cannot be created: " + std::strerror(errno));
    return Unpacked::WriteFailed;
  }
  // The destination itself must be a folder, not a link to one: unpacking
  // through it would write wherever it points.
  const int root =
      ::open(destinationFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (root < 0) {
    struct stat info;
    if (::lstat(destinationFolder.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
      Fail(error, destinationFolder + ": is a link; nothing is unpacked through it");
    else
      Fail(error, destinationFolder + ": is not a folder");
    return Unpacked::BadDestination;
  }
  std::string base = destinationFolder;
  if (!base.empty() && base.back() != '/') base += '/';
  Unpacked result = Unpacked::Done;
  for (const ZipMember& m : members) {
    if (os::Interrupted()) {
      Fail(error, os::InterruptText());
      result = Unpacked::Interrupted;
      break;
    }
    int dir = ::dup(root);
    const std::size_t folders = m.folder ? m.parts.size() : m.parts.size() - 1;
    std::string path = base;
    for (std::size_t p = 0; p < folders && dir >= 0; ++p) {
      const int next = OpenSubfolder(dir, m.parts[p]);
      ::close(dir);
      dir = next;
      path += m.parts[p] + "/";
    }
    if (dir < 0) continue;  // a file or link stands where a folder should be: skipped
    std::string why;
    if (!m.folder && ExtractFile(zip, archive, m, m.size, dir, durable, &why) == Written::Failed) {
      Fail(error, "\"" + path + m.parts.back() + "\" could not be written: " + why + ".");
      result = Unpacked::WriteFailed;
    }
    // The folder's new names reach the disk with the files.
    if (durable) ::fsync(dir);
    ::close(dir);
    if (result != Unpacked::Done) break;
  }
  if (durable) ::fsync(root);
  ::close(root);
  return result;
}

}  // namespace skindb
