/*
 * Writes bytes straight to the descriptor, going on after partial writes until all are out or one
 * fails.
 */
#include "os/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace os {

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool WriteToStandardOutput(std::span<const std::uint8_t> bytes, std::string* why) {
  std::signal(SIGPIPE, SIG_IGN);
  // Otherwise text held by stdio would come out after the bytes.
  std::fflush(stdout);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 sets no errno, so EIO stands in.
      const int error = n < 0 ? errno : EIO;
      *why = error == EPIPE ? std::string("the reader closed the pipe") : std::strerror(error);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace os
