// Unpacking a skin archive, the Windows way of writing it (the reading is
// zip_members.cpp). Every folder on the way is made or opened by its full
// path and refused when it is a link or junction (a reparse point), so no
// link that was there before the unpack redirects a write; every file is
// written under a temporary name and moved into place. Names Windows would
// read as something else are skipped: device names (CON, NUL, COM1, ...),
// names with ':' (a stream of another file), with characters Windows does
// not allow, or ending in a dot or a blank (Windows drops those).
#include <windows.h>

#include <random>

#include "os/wide_text.h"
#include "skindb/zip_members.h"
#include "text/text_case.h"

namespace skindb {

namespace {

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool IsWindowsSafeName(const std::string& name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos) return false;
  }
  // A device name stays a device with any extension ("nul.txt").
  const std::string stem = text::LowerAscii(name.substr(0, name.find('.')));
  for (const char* device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
    if (stem == device) return false;
  if (stem.size() == 4 && (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) &&
      stem[3] >= '0' && stem[3] <= '9')
    return false;
  return true;
}

// A folder that is there (made now or before) and is no link.
bool IsPlainFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool OpenSubfolder(std::wstring& folder, const std::string& name) {
  folder += L"\\" + os::Widen(name);
  ::CreateDirectoryW(folder.c_str(), nullptr);  // an existing one is checked below
  return IsPlainFolder(folder);
}

enum class Written { Done, Skipped, Failed };

Written ExtractFile(const ZipFunctions& zip, zip_t* archive, const ZipMember& m,
                    const std::wstring& folder) {
  const std::wstring target = folder + L"\\" + os::Widen(m.parts.back());
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes &
       (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
    return Written::Skipped;
  static thread_local std::mt19937 rng{std::random_device{}()};
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = folder + L"\\.unpack-" + std::to_wstring(rng() % 1000000000u) + L".tmp";
    file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
      return Written::Failed;
  }
  if (file == INVALID_HANDLE_VALUE) return Written::Failed;
  bool ok = ReadMember(zip, archive, m.index, m.size, [file](const char* data, std::size_t n) {
    DWORD written = 0;
    return ::WriteFile(file, data, static_cast<DWORD>(n), &written, nullptr) && written == n;
  });
  ok = ::CloseHandle(file) && ok;
  if (ok) ok = ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!ok) ::DeleteFileW(temp.c_str());
  return ok ? Written::Done : Written::Failed;
}

}  // namespace

bool WriteMembers(const ZipFunctions& zip, zip_t* archive, const std::vector<ZipMember>& members,
                  const std::string& destinationFolder, std::string* error) {
  std::wstring root = os::Widen(destinationFolder);
  while (root.size() > 3 && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
  if (!::CreateDirectoryW(root.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    return Fail(error, destinationFolder + ": cannot be created");
  // The destination itself must be a folder, not a link to one: unpacking
  // through it would write wherever it points.
  const DWORD attributes = ::GetFileAttributesW(root.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return Fail(error, destinationFolder + ": is a link; nothing is unpacked through it");
  if (!IsPlainFolder(root)) return Fail(error, destinationFolder + ": is not a folder");
  bool allWritten = true;
  for (const ZipMember& m : members) {
    bool safe = true;
    for (const std::string& part : m.parts) safe = safe && IsWindowsSafeName(part);
    if (!safe) continue;
    std::wstring folder = root;
    const std::size_t folders = m.folder ? m.parts.size() : m.parts.size() - 1;
    bool reached = true;
    for (std::size_t p = 0; p < folders && reached; ++p)
      reached = OpenSubfolder(folder, m.parts[p]);
    if (!reached) continue;  // a file or link stands where a folder should be: skipped
    if (!m.folder && ExtractFile(zip, archive, m, folder) == Written::Failed) allWritten = false;
  }
  if (!allWritten) return Fail(error, "some files could not be written");
  return true;
}

}  // namespace skindb
