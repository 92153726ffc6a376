#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "modules/module_library.h"

namespace modules {

std::string LibraryFileProblem(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0)
    return std::string("cannot be read: ") + std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "is not a regular file";
  if (info.st_mode & S_IWOTH) return "is writable by every user";
  return {};
}

}  // namespace modules
