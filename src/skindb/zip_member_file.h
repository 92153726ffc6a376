#pragma once
// A file of a skin read whole to be packed into its archive, with the time
// it was last changed (the archive keeps it).
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace skindb {

// Reads a regular file (after following links) of at most `cap` bytes;
// false for anything else, a missing file or one past the cap.
bool ReadRegularFile(const std::string& path, std::int64_t cap, std::vector<std::uint8_t>& out,
                     std::time_t* mtime);

}  // namespace skindb
