// Reading a skin archive, the same on every system: which entries are safe,
// their sizes against the bounds, each read completely before anything is
// written (zip_unpack.cpp and zip_unpack_win32.cpp write them).
#include "skindb/zip_members.h"

#include <set>

namespace skindb {

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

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
  // The Unix file type in the high half: S_IFMT, S_IFREG and S_IFDIR as
  // every Unix spells them (the archive's, whatever this system is).
  const zip_uint32_t type = (attributes >> 16) & 0170000;
  return type != 0 && type != 0100000 && type != 0040000;
}

// Reads every byte of the entry (checking the CRC libzip verifies at the
// end); `sink` gets the data when it is not null. False on any read error.
bool ReadMember(const ZipFunctions& zip, zip_t* archive, zip_uint64_t index, std::uint64_t expected,
                const ZipSink& sink) {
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
    if (sink && !sink(buffer, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  ok = zip.fclose(file) == 0 && ok && total == expected;
  return ok;
}

namespace {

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
                   std::vector<ZipMember>& members, std::string* error) {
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

// Passes 1 to 3 on an opened archive, which it discards.
Unpacked UnpackOpened(const ZipFunctions& zip, zip_t* archive, const std::string& destinationFolder,
                      bool durable, std::string* error, std::uint64_t maxUnpackedBytes) {
  struct Closer {
    const ZipFunctions& zip;
    zip_t* a;
    ~Closer() { zip.discard(a); }
  } closer{zip, archive};
  std::vector<ZipMember> members;
  if (!ChooseMembers(zip, archive, maxUnpackedBytes, members, error)) return Unpacked::BadArchive;
  // Pass 2: read every chosen file completely; a bad CRC, a short or long
  // entry or broken compressed data rejects the whole archive.
  for (const ZipMember& m : members)
    if (!m.folder && !ReadMember(zip, archive, m.index, m.size, nullptr)) {
      Fail(error, "the archive is damaged");
      return Unpacked::BadArchive;
    }
  return WriteMembers(zip, archive, members, destinationFolder, durable, error);
}

}  // namespace

Unpacked UnpackArchiveInto(const std::string& archivePath, const std::string& destinationFolder,
                           std::string* error, std::uint64_t maxUnpackedBytes) {
  const ZipFunctions* library = Zip();
  if (!library) {
    Fail(error, kNoZipLibrary);
    return Unpacked::BadArchive;
  }
  zip_t* archive = OpenArchive(*library, archivePath, error);
  if (!archive) return Unpacked::BadArchive;
  return UnpackOpened(*library, archive, destinationFolder, true, error, maxUnpackedBytes);
}

bool UnpackArchive(const std::string& archivePath, const std::string& destinationFolder,
                   std::string* error, std::uint64_t maxUnpackedBytes) {
  return UnpackArchiveInto(archivePath, destinationFolder, error, maxUnpackedBytes) ==
         Unpacked::Done;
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
  // A preview's files live for one request: nothing to flush.
  return UnpackOpened(zip, archive, destinationFolder, false, error, maxUnpackedBytes) ==
         Unpacked::Done;
}

}  // namespace skindb
