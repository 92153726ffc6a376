// Unpacking a downloaded skin archive. Everything in an archive is hostile:
// names that leave the destination (absolute, "..", through a link), links
// and devices are skipped; the number of entries and the bytes they unpack
// to are bounded. The archive is read completely before anything is written,
// so an encrypted or corrupt one extracts nothing, and every file is written
// under a temporary name and renamed, so no half file is ever left.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <set>
#include <vector>

#include "skindb/zip_archive.h"
#include "skindb/zip_library.h"

namespace skindb {

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

struct Member {
  zip_uint64_t index;
  std::vector<std::string> parts;  // the path inside the destination
  bool folder;
  std::uint64_t size;  // declared; 0 for a folder
};

// Splits an entry name into path components; empty when the name must not be
// extracted. "\" counts as a separator (archives made by some tools use it).
std::vector<std::string> SafeParts(const std::string& name) {
  std::vector<std::string> parts;
  if (name.empty() || name[0] == '/' || name[0] == '\\') return {};
  if (name.size() >= 2 && name[1] == ':') return {};  // drive letter
  std::string part;
  auto flush = [&]() -> bool {
    if (part == "..") return false;
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
    return true;
  };
  for (char c : name) {
    if (c == '\0') return {};
    if (c == '/' || c == '\\') {
      if (!flush()) return {};
    } else {
      part += c;
    }
  }
  if (!flush()) return {};
  for (const auto& p : parts)
    if (p.size() > 255) return {};
  return parts;
}

// Links, devices, FIFOs and sockets recorded by Unix archivers.
bool IsSpecialEntry(const ZipFunctions& zip, zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip.file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return true;
  if (system != ZIP_OPSYS_UNIX) return false;
  const mode_t type = (attributes >> 16) & S_IFMT;
  return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// Reads every byte of the entry (checking the CRC libzip verifies at the
// end); `sink` gets the data when it is not null. False on any read error.
bool ReadMember(const ZipFunctions& zip, zip_t* archive, zip_uint64_t index, std::uint64_t expected,
                int sink) {
  zip_file_t* file = zip.fopen_index(archive, index, 0);
  if (!file) return false;
  char buffer[65536];
  std::uint64_t total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip.fread(file, buffer, sizeof buffer);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (total > expected) {
      ok = false;
      break;
    }
    for (zip_int64_t done = 0; sink >= 0 && done < n;) {
      const ssize_t w = ::write(sink, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ok = zip.fclose(file) == 0 && ok && total == expected;
  return ok;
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
Written ExtractFile(const ZipFunctions& zip, zip_t* archive, const Member& m, std::uint64_t size,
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
  bool ok = ReadMember(zip, archive, m.index, size, fd);
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0;
  if (!ok) ::unlinkat(dir, temp.c_str(), 0);
  return ok ? Written::Done : Written::Failed;
}

// Opens the archive for reading, checking its consistency; null with
// *error set when it cannot be opened.
zip_t* OpenArchive(const ZipFunctions& zip, const std::string& archivePath, std::string* error) {
  int code = 0;
  zip_t* archive = zip.open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    zip_error_t e;
    zip.error_init_with_code(&e, code);
    const std::string why = zip.error_strerror(&e);
    zip.error_fini(&e);
    Fail(error, archivePath + ": " + why);
  }
  return archive;
}

// Pass 1: chooses the entries to extract (safe names, no links or devices,
// the first of equal names) and checks them against the bounds: declared
// sizes, the folders they make (named or implied by a file's path) and their
// depth. False with *error for an archive that is refused as a whole.
bool ChooseMembers(const ZipFunctions& zip, zip_t* archive, std::uint64_t maxBytes,
                   std::vector<Member>& members, std::string* error) {
  const zip_int64_t count = zip.get_num_entries(archive, 0);
  if (count < 0 || count > kMaxArchiveEntries)
    return Fail(error, "the archive holds too many entries");
  std::set<std::string> names, folders;
  std::uint64_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    zip_stat_t st;
    if (zip.stat_index(archive, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE))
      return Fail(error, "the archive is damaged");
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
      return Fail(error, "the archive is encrypted");
    const std::string name = st.name;
    auto parts = SafeParts(name);
    if (parts.empty() || IsSpecialEntry(zip, archive, i)) continue;
    const bool folder = name.back() == '/' || name.back() == '\\';
    const std::size_t depth = folder ? parts.size() : parts.size() - 1;
    if (depth > kMaxArchiveDepth)
      return Fail(error, "the archive holds folders more than " + std::to_string(kMaxArchiveDepth) +
                             " levels deep");
    std::string key;
    for (std::size_t p = 0; p < parts.size(); ++p) {
      key += parts[p] + "/";
      if (p < depth) folders.insert(key);
    }
    if (folders.size() > kMaxArchiveFolders)
      return Fail(error,
                  "the archive holds more than " + std::to_string(kMaxArchiveFolders) + " folders");
    if (!names.insert(key).second) continue;  // the first of equal names wins
    if (folder) {
      members.push_back({i, std::move(parts), true, 0});
      continue;
    }
    total += st.size;
    if (st.size > maxBytes || total > maxBytes)
      return Fail(error,
                  "the archive unpacks to more than " + std::to_string(maxBytes >> 20) + " MiB");
    members.push_back({i, std::move(parts), false, st.size});
  }
  return true;
}

// Pass 3: writes the members below `destinationFolder`, never through a
// link. False with *error when the folder cannot be made or a file cannot
// be written; entries whose place is taken by a file or link are skipped.
bool WriteMembers(const ZipFunctions& zip, zip_t* archive, const std::vector<Member>& members,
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
  for (const Member& m : members) {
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

// Passes 1 to 3 on an opened archive, which it discards.
bool UnpackOpened(const ZipFunctions& zip, zip_t* archive, const std::string& destinationFolder,
                  std::string* error, std::uint64_t maxUnpackedBytes) {
  struct Closer {
    const ZipFunctions& zip;
    zip_t* a;
    ~Closer() { zip.discard(a); }
  } closer{zip, archive};
  std::vector<Member> members;
  if (!ChooseMembers(zip, archive, maxUnpackedBytes, members, error)) return false;
  // Pass 2: read every chosen file completely; a bad CRC, a short or long
  // entry or broken compressed data rejects the whole archive.
  for (const Member& m : members)
    if (!m.folder && !ReadMember(zip, archive, m.index, m.size, -1))
      return Fail(error, "the archive is damaged");
  return WriteMembers(zip, archive, members, destinationFolder, error);
}

}  // namespace

bool UnpackArchive(const std::string& archivePath, const std::string& destinationFolder,
                   std::string* error, std::uint64_t maxUnpackedBytes) {
  const ZipFunctions* library = Zip();
  if (!library) return Fail(error, kNoZipLibrary);
  zip_t* archive = OpenArchive(*library, archivePath, error);
  if (!archive) return false;
  return UnpackOpened(*library, archive, destinationFolder, error, maxUnpackedBytes);
}

bool UnpackArchiveBytes(const std::string& bytes, const std::string& destinationFolder,
                        std::string* error, std::uint64_t maxUnpackedBytes) {
  const ZipFunctions* library = Zip();
  if (!library) return Fail(error, kNoZipLibrary);
  const ZipFunctions& zip = *library;
  // libzip reads no bytes as an empty archive; a file of none is not one.
  if (bytes.empty()) return Fail(error, "Not a zip archive");
  zip_error_t e;
  zip.error_init_with_code(&e, ZIP_ER_OK);
  zip_source_t* source = zip.source_buffer_create(bytes.data(), bytes.size(), 0, &e);
  zip_t* archive = source ? zip.open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
  if (!archive) {
    Fail(error, zip.error_strerror(&e));
    if (source) zip.source_free(source);
    zip.error_fini(&e);
    return false;
  }
  zip.error_fini(&e);
  return UnpackOpened(zip, archive, destinationFolder, error, maxUnpackedBytes);
}

}  // namespace skindb
