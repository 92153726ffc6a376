#include "skin/skin_folder.h"

#include <filesystem>

#include "os/file_io.h"
#include "os/fs_path.h"

namespace skin {

std::string SkinXmlInFolder(const std::string& folder) {
  std::string top = folder + os::kPathSeparator + "skin.xml";
  if (os::FileExists(top)) return top;
  std::error_code ec;
  std::string only;
  int folders = 0;
  for (const auto& entry : std::filesystem::directory_iterator(os::FsPath(folder), ec))
    if (entry.is_directory(ec)) ++folders, only = os::Utf8Of(entry.path());
  if (folders != 1) return {};
  const std::string inner = only + os::kPathSeparator + "skin.xml";
  return os::FileExists(inner) ? inner : std::string();
}

}  // namespace skin
