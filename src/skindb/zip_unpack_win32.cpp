// Windows: unpacking archives is not built yet (the POSIX form works below
// an open folder with openat and friends, which Windows has no match for;
// its form with handles and FILE_FLAG_OPEN_REPARSE_POINT replaces this file).
// Until then an unpack fails, says so and writes nothing.
#include "skindb/zip_archive.h"

namespace skindb {

bool UnpackArchive(const std::string& archivePath, const std::string& /*destinationFolder*/,
                   std::string* error, std::uint64_t /*maxUnpackedBytes*/) {
  if (error)
    *error = archivePath + ": unpacking archives is not available in the Windows program yet";
  return false;
}

}  // namespace skindb
