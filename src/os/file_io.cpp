#include "os/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "os/unique_fd.h"

namespace os {

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The constant false lets a caller set the message and leave in one statement; with a null `error`
// the text is dropped.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes,
                   std::string* error) {
  out.clear();
  // The type is checked before the open (opening some devices has effects of
  // its own) and again on the open descriptor (the name may have changed in
  // between). O_NONBLOCK keeps a FIFO's open from waiting for a writer.
  struct stat info;
  if (::stat(path.c_str(), &info) != 0)
    return Fail(error, Quoted(path) + " cannot be read: " + std::strerror(errno) + ".");
  if (!S_ISREG(info.st_mode)) return Fail(error, Quoted(path) + " is not a regular file.");
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) return Fail(error, Quoted(path) + " cannot be read: " + std::strerror(errno) + ".");
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    return Fail(error, Quoted(path) + " is not a regular file.");
  const auto tooLarge = [&] {
    out.clear();
    return Fail(error,
                Quoted(path) + " is larger than " + std::to_string(maxBytes >> 20) + " MiB.");
  };
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return tooLarge();
  // The size is a hint only: the file may grow or shrink while it is read.
  out.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      out.clear();
      return Fail(error, Quoted(path) + " cannot be read: " + std::strerror(e) + ".");
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
    out.insert(out.end(), buffer, buffer + n);
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view text, std::string* error) {
  return WriteFileAtomic(path,
                         std::span<const std::uint8_t>(
                             reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                         error);
}

bool FileExists(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return static_cast<bool>(
      UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)));
}

std::string FolderOf(const std::string& path) {
  auto pos = path.find_last_of(kPathSeparator);
  // "/a/b.png" gives "/a/", and "b.png" gives "".
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string FileNameOf(const std::string& path) {
  auto pos = path.find_last_of(kPathSeparator);
  // "/a/b.png" gives "b.png", and "/a/" gives "".
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string ProgramFolder(std::string* why) {
  char buffer[PATH_MAX];
  // readlink() adds no terminating zero and cuts a long path silently. A result that fills the
  // buffer may therefore be cut and counts as too long, and the string below is built from `n`.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  std::string reason;
  if (n < 0)
    reason = std::string("/proc/self/exe cannot be read: ") + std::strerror(errno);
  else if (static_cast<std::size_t>(n) >= sizeof buffer)
    reason =
        "/proc/self/exe names a path longer than " + std::to_string(sizeof buffer - 1) + " bytes";
  else if (n == 0 || buffer[0] != kPathSeparator)
    reason = "/proc/self/exe does not name an absolute path";
  if (!reason.empty()) {
    if (why) *why = "the program's own folder is unknown (" + reason + ")";
    return {};
  }
  return FolderOf(std::string(buffer, static_cast<std::size_t>(n)));
}

}  // namespace os
