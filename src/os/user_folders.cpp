#include "os/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace os {

namespace {

// The variable's value when it is an absolute path, without separators at
// its end ("/" stays "/").
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  std::string path = value;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string BaseFolder(const char* variable, const char* belowHome) {
  std::string folder = AbsoluteVariable(variable);
  if (!folder.empty()) return folder;
  const std::string home = AbsoluteVariable("HOME");
  if (home.empty()) return {};
  return (home == "/" ? std::string() : home) + belowHome;
}

}  // namespace

std::string UserCacheHome() { return BaseFolder("XDG_CACHE_HOME", "/.cache"); }

std::string UserDataHome() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }

bool MakePrivateFolders(const std::string& folder, std::string* error) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) {
    if (error) *error = "no folder was given";
    return false;
  }
  // Each step from the top: an existing one is taken as it is (a link to a
  // folder included), a missing one is made.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string step = path.substr(0, end);
    struct stat info {};
    bool present = ::stat(step.c_str(), &info) == 0;
    if (!present) {
      if (::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = step + ": " + std::strerror(errno);
        return false;
      }
      present = ::stat(step.c_str(), &info) == 0;
    }
    if (!present || !S_ISDIR(info.st_mode)) {
      if (error) *error = step + ": is not a folder";
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

}  // namespace os
