#pragma once
// Files of the served folder as responses of `tavrel-skindb serve`: opened
// without following a link at any step, and sent either from memory (small
// ones, header and body in one write) or from disk with sendfile.
#include <microhttpd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace skindbserver {

// Opens OUT_DIR/FOLDER/NAME (FOLDER may be empty; outFd is OUT_DIR) for
// reading without following a symbolic link at any step, so nothing outside
// OUT_DIR is reached; only a regular file counts, its size into *size. -1
// when there is none.
int OpenInside(int outFd, const char* folder, const char* name, std::uint64_t* size);

// The response for the file open on `fd` (`size` bytes); it owns fd from
// here (nullptr when the library has no memory for it, fd then closed).
// Files up to kSmallFileBytes are read into memory, so that the library
// sends header and body in one write (one TCP segment for most, where
// sendfile after the header takes two and more), while *held, the bytes so
// held by responses of the server not yet sent, stays within
// kHeldFileBudget; every other file is sent from disk.
MHD_Response* FileResponse(int fd, std::uint64_t size, std::atomic<std::size_t>* held);

}  // namespace skindbserver
