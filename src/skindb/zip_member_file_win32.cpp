#include <windows.h>

#include "os/file_io.h"
#include "os/wide_text.h"
#include "skindb/zip_member_file.h"

namespace skindb {

bool ReadRegularFile(const std::string& path, std::int64_t cap, std::vector<std::uint8_t>& out,
                     std::time_t* mtime) {
  if (!os::ReadWholeFile(path, out, static_cast<std::size_t>(cap))) return false;
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (mtime && ::GetFileAttributesExW(os::Widen(path).c_str(), GetFileExInfoStandard, &info)) {
    // 100-nanosecond steps since 1601 to seconds since 1970.
    const std::int64_t ticks =
        (static_cast<std::int64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
        info.ftLastWriteTime.dwLowDateTime;
    *mtime = static_cast<std::time_t>(ticks / 10'000'000 - 11'644'473'600LL);
  }
  return true;
}

}  // namespace skindb
