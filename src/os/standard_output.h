#pragma once
// Binary results written to standard output ("-o -"), as a pipe's reader
// expects: all bytes or a clear failure, never a death by SIGPIPE.
#include <cstdint>
#include <span>
#include <string>

namespace os {

// True when standard output is a terminal, where binary bytes do not belong.
bool StandardOutputIsTerminal();

// Writes `bytes` to standard output (file descriptor 1), after what stdio
// holds for it. A reader that closed the pipe is a failure (*why: "the
// reader closed the pipe"), not a signal: SIGPIPE is held back for the
// calling thread while it writes, and the process's handling of it is left
// as it was.
bool WriteToStandardOutput(std::span<const std::uint8_t> bytes, std::string* why);

}  // namespace os
