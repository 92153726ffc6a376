#include <windows.h>

#include <cstdio>

#include "os/standard_output.h"
#include "os/wide_text.h"

namespace os {

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// Bytes as they are (no text-mode line-end translation): images written to
// a pipe stay intact.
bool WriteToStandardOutput(std::span<const std::uint8_t> bytes, std::string* why) {
  std::fflush(stdout);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!::WriteFile(out, bytes.data() + done, chunk, &n, nullptr) || n == 0) {
      const DWORD e = ::GetLastError();
      *why = e == ERROR_BROKEN_PIPE || e == ERROR_NO_DATA
                 ? std::string("the reader closed the pipe")
                 : WindowsErrorText(e);
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace os
