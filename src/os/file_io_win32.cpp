#include <windows.h>

#include "os/file_io.h"
#include "os/wide_text.h"

namespace os {

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Opens a regular file for reading; INVALID_HANDLE_VALUE with *why set for
// anything else (a folder, a device, a pipe). Others may read, write and
// delete the file meanwhile, as editors expect of a previewer.
HANDLE OpenRegularFile(const std::string& path, std::string* why) {
  const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *why = "is not a regular file";
    return INVALID_HANDLE_VALUE;
  }
  HANDLE file = ::CreateFileW(Widen(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *why = "cannot be read: " + WindowsErrorText(::GetLastError());
    return file;
  }
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    *why = "is not a regular file";
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes,
                   std::string* error) {
  out.clear();
  std::string why;
  HANDLE file = OpenRegularFile(path, &why);
  if (file == INVALID_HANDLE_VALUE) return Fail(error, Quoted(path) + " " + why + ".");
  const auto tooLarge = [&] {
    ::CloseHandle(file);
    out.clear();
    return Fail(error,
                Quoted(path) + " is larger than " + std::to_string(maxBytes >> 20) + " MiB.");
  };
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(file, &size) && static_cast<std::uint64_t>(size.QuadPart) > maxBytes)
    return tooLarge();
  // The size is a hint only: the file may grow or shrink while it is read.
  out.reserve(static_cast<std::size_t>(size.QuadPart));
  std::uint8_t buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      const DWORD e = ::GetLastError();
      ::CloseHandle(file);
      out.clear();
      return Fail(error, Quoted(path) + " cannot be read: " + WindowsErrorText(e) + ".");
    }
    if (n == 0) break;
    if (out.size() + n > maxBytes) return tooLarge();
    out.insert(out.end(), buffer, buffer + n);
  }
  ::CloseHandle(file);
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view text, std::string* error) {
  return WriteFileAtomic(path,
                         std::span<const std::uint8_t>(
                             reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                         error);
}

bool FileExists(const std::string& path) {
  std::string why;
  HANDLE file = OpenRegularFile(path, &why);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  return true;
}

std::string FolderOf(const std::string& path) {
  auto pos = path.find_last_of("\\/");
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string FileNameOf(const std::string& path) {
  auto pos = path.find_last_of("\\/");
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ProgramFolder(std::string* why) {
  // The buffer grows until the whole path fits (paths past MAX_PATH exist).
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) {
      if (why)
        *why = "the program's own folder is unknown (" + WindowsErrorText(::GetLastError()) + ")";
      return {};
    }
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    if (buffer.size() >= 32768) {
      if (why) *why = "the program's own folder is unknown (its path is too long)";
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
  return FolderOf(Narrow(buffer));
}

}  // namespace os
