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
#include <random>
#include <vector>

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

// Writes one file through a temporary name beside it. An existing folder or
// link at the name is left alone and the entry skipped.
Written ExtractFile(const ZipFunctions& zip, zip_t* archive, const ZipMember& m, std::uint64_t size,
                    int dir) {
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
    if (fd < 0 && errno != EEXIST) return Written::Failed;
  }
  if (fd < 0) return Written::Failed;
  bool ok = ReadMember(zip, archive, m.index, size, [fd](const char* data, std::size_t n) {
    for (std::size_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, data + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<std::size_t>(w);
    }
    return true;
  });
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0;
  if (!ok) ::unlinkat(dir, temp.c_str(), 0);
  return ok ? Written::Done : Written::Failed;
}

}  // namespace

// Pass 3: writes the members below `destinationFolder`, never through a
// link. False with *error when the folder cannot be made or a file cannot
// be written; entries whose place is taken by a file or link are skipped.
bool WriteMembers(const ZipFunctions& zip, zip_t* archive, const std::vector<ZipMember>& members,
                  const std::string& destinationFolder, std::string* error) {
  if (::mkdir(destinationFolder.c_str(), 0755) != 0 && errno != EEXIST)
    return Fail(error, destinationFolder + ": cannot be created");
  // The destination itself must be a folder, not a link to one: unpacking
  // through it would write wherever it points.
  const int root =
      ::open(destinationFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (root < 0) {
    struct stat info;
    if (::lstat(destinationFolder.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
      return Fail(error, destinationFolder + ": is a link; nothing is unpacked through it");
    return Fail(error, destinationFolder + ": is not a folder");
  }
  bool allWritten = true;
  for (const ZipMember& m : members) {
    int dir = ::dup(root);
    const std::size_t folders = m.folder ? m.parts.size() : m.parts.size() - 1;
    for (std::size_t p = 0; p < folders && dir >= 0; ++p) {
      const int next = OpenSubfolder(dir, m.parts[p]);
      ::close(dir);
      dir = next;
    }
    if (dir < 0) continue;  // a file or link stands where a folder should be: skipped
    if (!m.folder && ExtractFile(zip, archive, m, m.size, dir) == Written::Failed)
      allWritten = false;
    ::close(dir);
  }
  ::close(root);
  if (!allWritten) return Fail(error, "some files could not be written");
  return true;
}

}  // namespace skindb
