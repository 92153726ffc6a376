#include "skindb/cache_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "os/file_io.h"
#include "os/fs_path.h"
#include "os/user_folders.h"
#include "skindb/browser_state.h"

namespace skindb {

namespace fs = std::filesystem;

std::string DefaultCacheFolder() {
  const std::string cache = os::UserCacheHome();
  // A folder of its own beside the program's other caches (font-matches),
  // so no name from a catalogue can meet theirs.
  const char s = os::kPathSeparator;
  return cache.empty() ? std::string() : cache + s + "tavrel" + s + "skindb" + s;
}

std::string CacheFolder() {
  const std::string& folder = TheBrowser().cacheFolder;
  return folder.empty() ? DefaultCacheFolder() : folder;
}

bool EnsureCacheFolder() {
  const std::string folder = CacheFolder();
  return !folder.empty() && os::MakePrivateFolders(folder);
}

std::string CachedPath(const std::string& name) {
  const std::string folder = CacheFolder();
  return folder.empty() ? std::string() : folder + name;
}

bool IsCached(const std::string& name) {
  const std::string path = CachedPath(name);
  if (path.empty()) return false;
  std::error_code ec;
  const fs::file_type type = fs::symlink_status(os::FsPath(path), ec).type();
  if (type == fs::file_type::regular) return true;
  if (type == fs::file_type::not_found || type == fs::file_type::none) return false;
  SetAside(path, type == fs::file_type::symlink ? "it is a link" : "it is not a regular file");
  return false;
}

void SetAside(const std::string& path, const std::string& why) {
  std::string movedTo, error;
  if (os::MoveAside(path, &movedTo, &error))
    std::fprintf(stderr, "tavrel: \"%s\": %s, not a file of the cache; moved aside to \"%s\"\n",
                 path.c_str(), why.c_str(), movedTo.c_str());
  else
    std::fprintf(stderr, "tavrel: %s\n", error.c_str());
}

}  // namespace skindb
