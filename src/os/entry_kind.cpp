#include "os/entry_kind.h"

#include <sys/stat.h>

namespace os {

namespace {

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISLNK(mode)) return EntryKind::kLink;
  return EntryKind::kOther;
}

}  // namespace

EntryKind KindOfEntry(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? KindOfMode(info.st_mode) : EntryKind::kMissing;
}

EntryKind KindOfTarget(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? KindOfMode(info.st_mode) : EntryKind::kMissing;
}

}  // namespace os
