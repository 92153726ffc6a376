#include "os/make_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace os {

MakeFolderResult MakeFolder(const std::string& path, std::string* error) {
  if (::mkdir(path.c_str(), 0755) == 0) return MakeFolderResult::kMade;
  if (errno == EEXIST) return MakeFolderResult::kTaken;
  if (error) *error = path + ": " + std::strerror(errno);
  return MakeFolderResult::kFailed;
}

}  // namespace os
