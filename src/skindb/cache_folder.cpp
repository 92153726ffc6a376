#include "skindb/cache_folder.h"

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
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(os::FsPath(path), ec);
}

}  // namespace skindb
