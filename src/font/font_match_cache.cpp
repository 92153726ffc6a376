#include "font/font_match_cache.h"

#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "os/file_io.h"
#include "os/user_folders.h"
#include "text/fnv1a.h"

#ifndef TAVREL_FONTCONFIG_CONFDIR
#define TAVREL_FONTCONFIG_CONFDIR "/etc/fonts"
#endif
#ifndef TAVREL_FONTCONFIG_CACHEDIR
#define TAVREL_FONTCONFIG_CACHEDIR "/var/cache/fontconfig"
#endif

namespace font {

namespace {

constexpr std::string_view kHeader = "tavrel font matches 1\n";
constexpr std::size_t kMaxEntries = 64;  // the program asks for a handful

// What identifies a file's content without reading it: modification time to
// the nanosecond, size and inode (a file replaced by a rename gets a new
// one). "-" when there is nothing at the path.
std::string StatStamp(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return "-";
  char text[96];
  std::snprintf(text, sizeof text, "%lld.%09ld:%lld:%llu",
                static_cast<long long>(info.st_mtim.tv_sec),
                static_cast<long>(info.st_mtim.tv_nsec), static_cast<long long>(info.st_size),
                static_cast<unsigned long long>(info.st_ino));
  return text;
}

// A folder's own stamp, then each entry's, in name order: fontconfig reads
// every file of its conf.d folders, and a link there can be repointed
// without touching the folder.
void StampFolder(const std::string& folder, std::string& stamp) {
  stamp += folder + ' ' + StatStamp(folder) + '\n';
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const auto& name : names) stamp += ' ' + name + ' ' + StatStamp(folder + '/' + name) + '\n';
}

void StampPath(const std::string& path, std::string& stamp) {
  stamp += path + ' ' + StatStamp(path) + '\n';
}

// An environment variable that holds an absolute path, or `fallback`.
std::string AbsoluteVariable(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : fallback;
}

bool ParseInt(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits a line at tabs; `count` fields exactly, or nothing.
std::vector<std::string_view> Fields(std::string_view line, std::size_t count) {
  std::vector<std::string_view> fields;
  for (std::size_t begin = 0;;) {
    const std::size_t tab = line.find('\t', begin);
    fields.push_back(line.substr(begin, tab == std::string_view::npos ? tab : tab - begin));
    if (tab == std::string_view::npos) break;
    begin = tab + 1;
  }
  if (fields.size() != count) fields.clear();
  return fields;
}

bool Storable(std::string_view text) {
  return !text.empty() && text.find_first_of("\t\n\r") == std::string_view::npos;
}

}  // namespace

FontMatchCache::FontMatchCache(std::string file, std::string stamp)
    : file_(std::move(file)), stamp_(std::move(stamp)) {
  if (file_.empty() || stamp_.empty()) return;
  std::vector<std::uint8_t> bytes;
  if (!os::ReadWholeFile(file_, bytes, os::kMaxFontMatchCacheBytes)) return;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string stampLine = "stamp " + stamp_ + "\n";
  if (!text.starts_with(kHeader) || text.substr(kHeader.size(), stampLine.size()) != stampLine)
    return;
  std::map<FaceRequestKey, Entry> read;
  for (std::size_t pos = kHeader.size() + stampLine.size(); pos < text.size();) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) return;  // cut short: ignore the whole file
    const auto f = Fields(text.substr(pos, end - pos), 7);
    pos = end + 1;
    FaceRequestKey key;
    Entry entry;
    if (f.empty() || !Storable(f[0]) || (f[1] != "0" && f[1] != "1") ||
        !ParseInt(f[2], key.emPixels) || key.emPixels < 1 ||
        !ParseInt(f[3], entry.location.index) || entry.location.index < 0 ||
        (f[4] != "0" && f[4] != "1") || !Storable(f[5]) || !f[6].starts_with('/') ||
        !Storable(f[6]))
      return;
    key.family = f[0];
    key.bold = f[1] == "1";
    entry.location.embolden = f[4] == "1";
    entry.fileStamp = f[5];
    entry.location.path = f[6];
    read[key] = std::move(entry);
  }
  if (read.size() <= kMaxEntries) entries_ = std::move(read);
}

std::optional<FaceLocation> FontMatchCache::Find(const FaceRequestKey& key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end() || StatStamp(it->second.location.path) != it->second.fileStamp)
    return std::nullopt;
  return it->second.location;
}

bool FontMatchCache::Remember(const FaceRequestKey& key, const FaceLocation& location) {
  if (file_.empty() || stamp_.empty() || !Storable(key.family) || !Storable(location.path) ||
      location.path[0] != '/')
    return false;
  const std::string fileStamp = StatStamp(location.path);
  if (fileStamp == "-") return false;
  if (entries_.size() >= kMaxEntries && !entries_.contains(key)) return false;
  entries_[key] = {location, fileStamp};

  std::string text(kHeader);
  text += "stamp " + stamp_ + "\n";
  for (const auto& [k, e] : entries_) {
    text += k.family + '\t' + (k.bold ? '1' : '0') + '\t' + std::to_string(k.emPixels) + '\t' +
            std::to_string(e.location.index) + '\t' + (e.location.embolden ? '1' : '0') + '\t' +
            e.fileStamp + '\t' + e.location.path + '\n';
  }
  // The cache folder and the program's folder in it are private to the user,
  // as cache folders are meant to be.
  const std::string folder = os::FolderOf(file_);
  for (std::size_t slash = 1; (slash = folder.find('/', slash)) != std::string::npos; ++slash)
    ::mkdir(folder.substr(0, slash).c_str(), 0700);
  return os::WriteFileAtomic(file_, text);
}

std::string FontconfigStamp() {
  for (const char* redirect : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
    if (std::getenv(redirect)) return {};
  const std::string home = AbsoluteVariable("HOME", "");
  const std::string configHome = AbsoluteVariable("XDG_CONFIG_HOME", home + "/.config");
  const std::string cacheHome = AbsoluteVariable("XDG_CACHE_HOME", home + "/.cache");
  const std::string dataHome = AbsoluteVariable("XDG_DATA_HOME", home + "/.local/share");
  const std::string confdir = TAVREL_FONTCONFIG_CONFDIR;

  std::string stamp = "fontconfig " + std::to_string(FcGetVersion()) + '\n';
  // The configuration: the system's, its local additions and the user's.
  StampPath(confdir + "/fonts.conf", stamp);
  StampPath(confdir + "/local.conf", stamp);
  StampFolder(confdir + "/conf.d", stamp);
  StampPath(configHome + "/fontconfig/fonts.conf", stamp);
  StampFolder(configHome + "/fontconfig/conf.d", stamp);
  if (!home.empty()) {
    StampPath(home + "/.fonts.conf", stamp);
    StampFolder(home + "/.fonts.conf.d", stamp);
  }
  // The font caches, rewritten whenever the fonts of a folder change, and
  // the font folders themselves.
  StampFolder(TAVREL_FONTCONFIG_CACHEDIR, stamp);
  StampFolder(cacheHome + "/fontconfig", stamp);
  for (const std::string& fonts : {std::string("/usr/share/fonts"),
                                   std::string("/usr/local/share/fonts"), dataHome + "/fonts"})
    StampPath(fonts, stamp);
  if (!home.empty()) {
    StampFolder(home + "/.fontconfig", stamp);
    StampPath(home + "/.fonts", stamp);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(text::Fnv1a(stamp)));
  return hex;
}

std::string DefaultFontMatchCacheFile() {
  const std::string cacheHome = os::UserCacheHome();
  return cacheHome.empty() ? std::string() : cacheHome + "/tavrel/font-matches";
}

}  // namespace font
