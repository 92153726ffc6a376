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
#include <vector>

#include "os/file_io.h"
#include "os/interrupts.h"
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

// Writes one file through a temporary name beside it, flushed (when
// `durable`) before it is moved into place. An existing folder or link at
// the name is left alone and the entry skipped. A failure sets *why to the
// system's reason.
Written ExtractFile(const ZipFunctions& zip, zip_t* archive, const ZipMember& m,
                    const std::wstring& folder, bool durable, std::string* why) {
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
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
      *why = os::WindowsErrorText(::GetLastError());
      return Written::Failed;
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    *why = os::WindowsErrorText(ERROR_FILE_EXISTS);
    return Written::Failed;
  }
  DWORD e = ERROR_SUCCESS;
  bool ok = ReadMember(zip, archive, m.index, m.size, [file, &e](const char* data, std::size_t n) {
    DWORD written = 0;
    if (::WriteFile(file, data, static_cast<DWORD>(n), &written, nullptr) && written == n)
      return true;
    e = written == n ? ::GetLastError() : ERROR_DISK_FULL;
    return false;
  });
  if (ok && durable && !::FlushFileBuffers(file)) ok = false, e = ::GetLastError();
  if (!::CloseHandle(file) && ok) ok = false, e = ::GetLastError();
  if (ok && !::MoveFileExW(temp.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0)))
    ok = false, e = ::GetLastError();
  if (!ok) {
    ::DeleteFileW(temp.c_str());
    *why = e != ERROR_SUCCESS ? os::WindowsErrorText(e) : "the archive's data could not be read";
  }
  return ok ? Written::Done : Written::Failed;
}

}  // namespace

Unpacked WriteMembers(const ZipFunctions& zip, zip_t* archive,
                      const std::vector<ZipMember>& members, const std::string& destinationFolder,
                      bool durable, std::string* error) {
  std::wstring root = os::Widen(destinationFolder);
  while (root.size() > 3 && (root.back() == L'\\' || root.back() == L'/')) root.pop_back();
  if (!::CreateDirectoryW(root.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    Fail(error,
         destinationFolder + ": cannot be created: " + os::WindowsErrorText(::GetLastError()));
    return Unpacked::WriteFailed;
  }
  // The destination itself must be a folder, not a link to one: unpacking
  // through it would write wherever it points.
  const DWORD attributes = ::GetFileAttributesW(root.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    Fail(error, destinationFolder + ": is a link; nothing is unpacked through it");
    return Unpacked::BadDestination;
  }
  if (!IsPlainFolder(root)) {
    Fail(error, destinationFolder + ": is not a folder");
    return Unpacked::BadDestination;
  }
  std::string base = destinationFolder;
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  Unpacked result = Unpacked::Done;
  std::vector<std::string> written;  // folders that got new names
  for (const ZipMember& m : members) {
    if (os::Interrupted()) {
      Fail(error, os::InterruptText());
      result = Unpacked::Interrupted;
      break;
    }
    bool safe = true;
    for (const std::string& part : m.parts) safe = safe && IsWindowsSafeName(part);
    if (!safe) continue;
    std::wstring folder = root;
    std::string path = base;
    const std::size_t folders = m.folder ? m.parts.size() : m.parts.size() - 1;
    bool reached = true;
    for (std::size_t p = 0; p < folders && reached; ++p) {
      reached = OpenSubfolder(folder, m.parts[p]);
      path += m.parts[p] + "\\";
    }
    if (!reached) continue;  // a file or link stands where a folder should be: skipped
    std::string why;
    if (!m.folder && ExtractFile(zip, archive, m, folder, durable, &why) == Written::Failed) {
      Fail(error, "\"" + path + m.parts.back() + "\" could not be written: " + why + ".");
      result = Unpacked::WriteFailed;
      break;
    }
    // The folder's new names reach the disk with the files.
    if (durable) os::SyncFolder(path);
  }
  if (durable) os::SyncFolder(base);
  return result;
}

}  // namespace skindb
