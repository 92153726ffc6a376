#pragma once
// The skin database's cache folder, $XDG_CACHE_HOME/tavrel/skindb/
// (~/.cache/tavrel/skindb/): the catalogue and the screenshots and archives
// that were downloaded. Every name put under it is a bare file name (see
// IsBareFileName), so nothing is written outside it.
#include <string>

namespace skindb {

constexpr const char* kCatalogueFile = "skins.xml";
constexpr const char* kNormalisedCatalogueFile = "temp_skins.xml";

// The folder below the user's cache folder, as an absolute path ending with
// the separator; empty when the user has no cache folder (neither
// XDG_CACHE_HOME nor HOME an absolute path).
std::string DefaultCacheFolder();
// TheBrowser().cacheFolder, or the default when it was never set.
std::string CacheFolder();
// Creates the cache folder (and the folders above it) when it does not
// exist. False when it cannot be made (or a file of that name is in the
// way), or there is no cache folder.
bool EnsureCacheFolder();
// The path of a cached file; `name` must be a bare file name. Empty when
// there is no cache folder.
std::string CachedPath(const std::string& name);
// True when a regular file of that name is in the cache. The cache holds
// only files the program downloaded: a link, a folder or a special file of
// that name is not one of them and is moved aside (SetAside), so the
// download that follows writes neither through it nor over it.
bool IsCached(const std::string& name);
// Moves the file at `path` aside (os::MoveAside) with a note on stderr
// saying why; for files of the cache that are not ours.
void SetAside(const std::string& path, const std::string& why);

}  // namespace skindb
