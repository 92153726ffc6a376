#pragma once
// The skin database's cache folder ("Tavrel SkinDB Temp/"): the catalogue,
// the screenshots and archives that were downloaded, and the folders the
// archives were unpacked into. Every name put under it is a bare file name
// (see IsBareFileName), so nothing is written outside it.
#include <string>

namespace skindb {

constexpr const char* kCacheFolderName = "Tavrel SkinDB Temp";
constexpr const char* kCatalogueFile = "skins.xml";
constexpr const char* kNormalisedCatalogueFile = "temp_skins.xml";

// The folder in the current working directory, as an absolute path ending
// with the separator.
std::string DefaultCacheFolder();
// TheBrowser().cacheFolder, or the default when it was never set.
std::string CacheFolder();
// Creates the cache folder when it does not exist. False when it cannot be
// made (or a file of that name is in the way).
bool EnsureCacheFolder();
// The path of a cached file; `name` must be a bare file name.
std::string CachedPath(const std::string& name);
// True when a regular file of that name is in the cache (after following
// links); a folder or a special file of that name does not count.
bool IsCached(const std::string& name);

}  // namespace skindb
