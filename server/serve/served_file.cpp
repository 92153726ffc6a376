#include "server/serve/served_file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "server/serve/serve.h"

namespace skindbserver {

namespace {

// A small file read into memory for one response, and the count it adds to.
struct HeldFile {
  std::atomic<std::size_t>* held;
  std::size_t size;
  char* bytes;
};

void Release(void* cls) {
  auto* file = static_cast<HeldFile*>(cls);
  *file->held -= file->size;
  std::free(file->bytes);
  delete file;
}

// The whole file of fd in memory (nullptr on a read error or a file that
// changed size).
char* ReadWhole(int fd, std::size_t size) {
  char* bytes = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
  std::size_t got = 0;
  while (bytes && got < size) {
    const ssize_t n = pread(fd, bytes + got, size - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == size) return bytes;
  std::free(bytes);
  return nullptr;
}

MHD_Response* FromMemory(int fd, std::size_t size, std::atomic<std::size_t>* held) {
  if (held->fetch_add(size) + size > kHeldFileBudget) {
    *held -= size;
    return nullptr;
  }
  char* bytes = ReadWhole(fd, size);
  if (!bytes) {
    *held -= size;
    return nullptr;
  }
  auto* file = new HeldFile{held, size, bytes};
  MHD_Response* r =
      MHD_create_response_from_buffer_with_free_callback_cls(size, bytes, &Release, file);
  if (!r) Release(file);
  return r;
}

// Where the kernel has openat2 (and a sandbox lets it be called), a file in
// a folder opens in one call rather than three.
std::atomic<bool> openat2Missing{false};

// O_NONBLOCK: a FIFO in place of a file must not hold the server.
constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// FOLDER/NAME under outFd with no symbolic link on the way and nothing
// above outFd; -1 with errno ENOSYS when openat2 cannot be used.
int OpenBeneath(int outFd, const char* folder, const char* name) {
  if (openat2Missing.load(std::memory_order_relaxed)) {
    errno = ENOSYS;
    return -1;
  }
  const std::string path = std::string(folder) + "/" + name;
  open_how how{};
  how.flags = kOpenFlags;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
  const long fd = syscall(SYS_openat2, outFd, path.c_str(), &how, sizeof how);
  if (fd < 0 && (errno == ENOSYS || errno == EPERM)) {
    openat2Missing = true;
    errno = ENOSYS;
  }
  return static_cast<int>(fd);
}

// FOLDER/NAME under outFd opened a step at a time, none following a link.
int OpenByStep(int outFd, const char* folder, const char* name) {
  int dirFd = outFd;
  if (folder[0] != '\0') {
    dirFd = openat(outFd, folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return -1;
  }
  const int fd = openat(dirFd, name, kOpenFlags);
  if (dirFd != outFd) close(dirFd);
  return fd;
}

}  // namespace

int OpenInside(int outFd, const char* folder, const char* name, std::uint64_t* size) {
  int fd = folder[0] != '\0' ? OpenBeneath(outFd, folder, name) : -1;
  if (fd < 0 && (folder[0] == '\0' || errno == ENOSYS)) fd = OpenByStep(outFd, folder, name);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  *size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

MHD_Response* FileResponse(int fd, std::uint64_t size, std::atomic<std::size_t>* held) {
  if (size <= kSmallFileBytes) {
    if (MHD_Response* r = FromMemory(fd, static_cast<std::size_t>(size), held)) {
      close(fd);
      return r;
    }
  }
  // The response owns fd from here and sends it with sendfile.
  MHD_Response* r = MHD_create_response_from_fd64(size, fd);
  if (!r) close(fd);
  return r;
}

}  // namespace skindbserver
