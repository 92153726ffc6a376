#pragma once
#include <cstdint>
#include <string>

namespace os {

// What tells whether a file changed: identity, size and modification time
// (nanoseconds). A missing or unreadable file has exists == false.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

}  // namespace os
