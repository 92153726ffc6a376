#pragma once
// Making one new folder: it is made, or whatever holds the name (a file, a
// folder, a link, which is never followed) leaves it taken.
#include <string>

namespace os {

enum class MakeFolderResult { kMade, kTaken, kFailed };

// kFailed with *error (when given) saying why for anything but a taken name:
// the path, ": " and the system's reason. `mode` is the POSIX mode before
// the umask (Windows gives a new folder its parent's access list).
MakeFolderResult MakeFolder(const std::string& path, std::string* error = nullptr,
                            unsigned mode = 0755);

}  // namespace os
