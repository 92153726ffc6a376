// Atomic rewrites the Windows way: the data goes to a temporary file in the
// target's folder, is flushed, and replaces the target with ReplaceFileW
// (which keeps the target's attributes, security descriptor and creation
// time, as the POSIX form keeps mode and owner) or, for a new file,
// MoveFileExW. A read-only file is refused; a link is written through to
// its final target; a file with other hard links is rewritten in place.
// The temporary file is closed before ReplaceFileW (which must open it), so
// the sign of a killed write is its age with no process holding it open.
#include <windows.h>

#include <random>
#include <vector>

#include "os/file_io.h"
#include "os/wide_text.h"

namespace os {

namespace {

constexpr std::string_view kTempPrefix = ".tavrel-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr int kTempRandomChars = 8;
// No write of ours takes anywhere near this long between the temporary
// file's creation and its rename.
constexpr std::int64_t kStaleSeconds = 60;

bool IsOurTempName(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempRandomChars + kTempSuffix.size()) return false;
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return false;
  for (const char c : name.substr(kTempPrefix.size(), kTempRandomChars))
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::nullptr_t Refused(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return nullptr;
}

bool WriteAll(HANDLE file, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(file, data.data() + done, chunk, &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

// The final target of `path` when it is a link (a symbolic link or a
// junction on the way), else `path` itself.
std::string FinalPath(const std::string& path) {
  HANDLE file =
      ::CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring buffer(32768, L'\0');
  const DWORD n =
      ::GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
  ::CloseHandle(file);
  if (n == 0 || n >= buffer.size()) return path;
  buffer.resize(n);
  if (buffer.rfind(L"\\\\?\\UNC\\", 0) == 0)
    buffer = L"\\\\" + buffer.substr(8);
  else if (buffer.rfind(L"\\\\?\\", 0) == 0)
    buffer = buffer.substr(4);
  return Narrow(buffer);
}

bool RewriteInPlace(const std::string& target, std::span<const std::uint8_t> data,
                    std::string* error) {
  HANDLE file = ::CreateFileW(Widen(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return Fail(error, Quoted(target) +
                           " could not be written: " + WindowsErrorText(::GetLastError()) + ".");
  bool ok = WriteAll(file, data) && ::SetEndOfFile(file) && ::FlushFileBuffers(file);
  const DWORD e = ::GetLastError();
  ::CloseHandle(file);
  return ok || Fail(error, Quoted(target) + " could not be written: " + WindowsErrorText(e) + ".");
}

}  // namespace

std::unique_ptr<PreparedWrite> PreparedWrite::Prepare(const std::string& path,
                                                      std::span<const std::uint8_t> data,
                                                      std::string* error) {
  const std::string target = FinalPath(path);
  std::string folder = FolderOf(target);
  if (folder.empty()) folder = ".\\";
  WIN32_FILE_ATTRIBUTE_DATA old{};
  const bool exists =
      ::GetFileAttributesExW(Widen(target).c_str(), GetFileExInfoStandard, &old) != 0;
  DWORD links = 1;
  if (exists) {
    if (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      return Refused(error, Quoted(path) + " is not a regular file.");
    if (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
      return Refused(error, Quoted(path) + " is read-only.");
    HANDLE file = ::CreateFileW(Widen(target).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return Refused(
          error, Quoted(path) + " cannot be written: " + WindowsErrorText(::GetLastError()) + ".");
    if (::GetFileType(file) != FILE_TYPE_DISK) {
      ::CloseHandle(file);
      return Refused(error, Quoted(path) + " is not a regular file.");
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(file, &info)) links = info.nNumberOfLinks;
    ::CloseHandle(file);
  } else if (::GetLastError() == ERROR_PATH_NOT_FOUND) {
    return Refused(error, "The folder " + Quoted(folder) + " does not exist.");
  }

  auto write = std::unique_ptr<PreparedWrite>(new PreparedWrite);
  write->path_ = path;
  write->target_ = target;
  write->folder_ = folder;
  RemoveStaleTempFiles(folder);
  if (exists && links > 1) {
    write->inPlace_.assign(data.begin(), data.end());
    write->rewriteInPlace_ = true;
    return write;
  }

  static thread_local std::mt19937 rng{std::random_device{}()};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    std::string random;
    for (int i = 0; i < kTempRandomChars; ++i) random += kChars[rng() % (sizeof kChars - 1)];
    temp = folder + std::string(kTempPrefix) + random + std::string(kTempSuffix);
    file = ::CreateFileW(Widen(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
      return Refused(error, "The folder " + Quoted(folder) +
                                " cannot be written: " + WindowsErrorText(::GetLastError()) + ".");
  }
  if (file == INVALID_HANDLE_VALUE)
    return Refused(error, "The folder " + Quoted(folder) + " cannot be written.");
  const bool ok = WriteAll(file, data) && ::FlushFileBuffers(file);
  const DWORD e = ::GetLastError();
  ::CloseHandle(file);
  if (!ok) {
    ::DeleteFileW(Widen(temp).c_str());
    return Refused(error, Quoted(path) + " could not be written: " + WindowsErrorText(e) + ".");
  }
  write->temp_ = temp;
  return write;
}

bool PreparedWrite::Commit(std::string* error) {
  if (committed_) return true;
  if (rewriteInPlace_) {
    committed_ = RewriteInPlace(target_, inPlace_, error);
    return committed_;
  }
  const std::wstring target = Widen(target_), temp = Widen(temp_);
  // ReplaceFileW needs an existing target; a new file is moved into place.
  bool ok = ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                           nullptr, nullptr) != 0;
  if (!ok && ::GetLastError() == ERROR_FILE_NOT_FOUND)
    ok = ::MoveFileExW(temp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) {
    return Fail(error, Quoted(path_) +
                           " could not be written: " + WindowsErrorText(::GetLastError()) + ".");
  }
  committed_ = true;
  return true;
}

PreparedWrite::~PreparedWrite() {
  if (!committed_ && !temp_.empty()) ::DeleteFileW(Widen(temp_).c_str());
}

int RemoveStaleTempFiles(const std::string& folder) {
  const std::string base = folder.empty() ? std::string(".\\") : folder;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(Widen(base + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  std::vector<std::string> names;
  FILETIME nowFile{};
  ::GetSystemTimeAsFileTime(&nowFile);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  const std::int64_t oldest = ticks(nowFile) - kStaleSeconds * 10'000'000;
  do {
    const std::string name = Narrow(found.cFileName);
    // Regular files only, never a link.
    if (!IsOurTempName(name) ||
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        ticks(found.ftLastWriteTime) > oldest)
      continue;
    names.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  int removed = 0;
  for (const std::string& name : names) {
    // Opened sharing nothing, which fails while any process has it open,
    // and removed when this handle closes.
    HANDLE file = ::CreateFileW(Widen(base + name).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    ::CloseHandle(file);
    ++removed;
  }
  return removed;
}

bool MoveAside(const std::string& path, std::string* movedTo, std::string* error) {
  for (int n = 1; n <= 99; ++n) {
    const std::string to = path + ".unreadable" + (n == 1 ? "" : "-" + std::to_string(n));
    // Without MOVEFILE_REPLACE_EXISTING nothing is written over; a link is
    // moved itself, not what it leads to.
    if (::MoveFileExW(Widen(path).c_str(), Widen(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
      if (movedTo) *movedTo = to;
      return true;
    }
    const DWORD e = ::GetLastError();
    if (e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS) continue;
    return Fail(error, Quoted(path) + " cannot be moved aside: " + WindowsErrorText(e) + ".");
  }
  return Fail(error, Quoted(path) + " cannot be moved aside: every name is taken.");
}

bool SyncFolder(const std::string& folder) {
  // A folder is flushed through a handle to it (FILE_FLAG_BACKUP_SEMANTICS),
  // which needs write access; file systems that cannot flush a folder say
  // so, and there is then nothing to do.
  const std::string path = folder.empty() ? std::string(".") : folder;
  HANDLE dir = ::CreateFileW(Widen(path).c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return false;
  const bool ok = ::FlushFileBuffers(dir) || ::GetLastError() == ERROR_INVALID_FUNCTION;
  ::CloseHandle(dir);
  return ok;
}

bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data,
                     std::string* error) {
  const std::unique_ptr<PreparedWrite> write = PreparedWrite::Prepare(path, data, error);
  return write && write->Commit(error);
}

}  // namespace os
