#pragma once
// What a path names in the file system, as one portable answer (stat and
// lstat on POSIX, the file attributes on Windows, with UTF-8 paths).
#include <string>

namespace os {

enum class EntryKind { kMissing, kFile, kFolder, kLink, kOther };

// The entry itself: a symbolic link (or, on Windows, any reparse point) is
// kLink, whatever it points to.
EntryKind KindOfEntry(const std::string& path);
// Links followed: what the final target is (kMissing for a dangling link).
EntryKind KindOfTarget(const std::string& path);

}  // namespace os
