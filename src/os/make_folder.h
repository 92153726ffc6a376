#pragma once
// Making one new folder: it is made, or whatever holds the name (a file, a
// folder, a link, which is never followed) leaves it taken.
#include <string>

namespace os {

enum class MakeFolderResult { kMade, kTaken, kFailed };

// kFailed with *error (when given) saying why for anything but a taken name.
MakeFolderResult MakeFolder(const std::string& path, std::string* error = nullptr);

}  // namespace os
