#include "skindb/cache_folder.h"

#include <filesystem>
#include <system_error>

#include "skindb/browser_state.h"

namespace skindb {

namespace fs = std::filesystem;

std::string DefaultCacheFolder() {
  std::error_code ec;
  fs::path base = fs::current_path(ec);
  if (ec) base = ".";
  return (base / kCacheFolderName).string() + "/";
}

std::string CacheFolder() {
  const std::string& folder = TheBrowser().cacheFolder;
  return folder.empty() ? DefaultCacheFolder() : folder;
}

bool EnsureCacheFolder() {
  std::error_code ec;
  const fs::path folder = CacheFolder();
  if (fs::is_directory(folder, ec)) return true;
  fs::create_directory(folder, ec);
  return fs::is_directory(folder, ec);
}

std::string CachedPath(const std::string& name) { return CacheFolder() + name; }

bool IsCached(const std::string& name) {
  std::error_code ec;
  return fs::is_regular_file(CachedPath(name), ec);
}

}  // namespace skindb
