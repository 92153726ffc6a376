#include "os/make_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace os {

MakeFolderResult MakeFolder(const std::string& path, std::string* error, unsigned mode) {
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return MakeFolderResult::kMade;
  if (errno == EEXIST) return MakeFolderResult::kTaken;
  if (error) *error = path + ": " + std::strerror(errno);
  return MakeFolderResult::kFailed;
}

}  // namespace os
